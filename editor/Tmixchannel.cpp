/*
 * Constructs a titled form of four percent lists, each placed in a row with a trailing % label. OK
 * passes the lists' values to Effects.MixChannels and Cancel rejects.
 */
#include "editor/Tmixchannel.h"

#include "editor/ChoiceLists.h"
#include "editor/ControlError.h"
#include "editor/EditorControl.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace editor {

namespace {
// Fills a list with the shared percent choices and selects the preset value among them.
QComboBox* percentList(int preset, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    fillPercentList(*list);
    selectNumber(*list, preset);
    return list;
}
// Wraps a list in a margin-free row where stretch factor 1 gives the list all spare width, keeping
// the % label at the right edge.
QWidget* withPercent(QComboBox* list, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list, 1);
    layout->addWidget(new QLabel(QStringLiteral("%"), row));
    return row;
}
} // namespace

Tmixchannel::Tmixchannel(EditorControl& control, QWidget* parent)
    : QDialog(parent)
    , m_control(control)
{
    setWindowTitle(QStringLiteral("Mix Stereo Channel"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Mix Stereo Channels"), this);
    // The title starts from the label's own font, then is made bold and four points larger.
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    title->setFont(big);
    layout->addWidget(title);
    auto* text = new QLabel(QStringLiteral("Mix stereo channels in the selected part of the audio file. Please set the "
                                           "Mix Options listed below at first, then click OK."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    cmbLeft = percentList(30, this);
    cmbRight = percentList(30, this);
    cmbLeftAndRight = percentList(40, this);
    cmbRightAndLeft = percentList(40, this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Left Channel Time"), withPercent(cmbLeft, this));
    form->addRow(QStringLiteral("Right Channel Time"), withPercent(cmbRight, this));
    form->addRow(QStringLiteral("Left And Right Channels Time"), withPercent(cmbLeftAndRight, this));
    form->addRow(QStringLiteral("Right And Left Channels Time"), withPercent(cmbRightAndLeft, this));
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Tmixchannel::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tmixchannel::Button2Click);
}

void Tmixchannel::Button1Click()
{
    // Reads each list's current text as a float; text that does not parse gives 0.
    auto value = [](const QComboBox* list) { return list->currentText().toFloat(); };
    // Arguments go as left, left-and-right, right-and-left, right, which is not the order the
    // fields are declared. A failed mix reports the control's error, and the dialog is accepted
    // either way.
    if (!m_control.Effects.MixChannels(value(cmbLeft), value(cmbLeftAndRight), value(cmbRightAndLeft), value(cmbRight)))
        showControlError(m_control);
    accept();
}

void Tmixchannel::Button2Click() { reject(); }

} // namespace editor
