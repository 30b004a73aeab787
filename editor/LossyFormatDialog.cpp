/*
 * Builds the three lists under the convert dialog's body and reads the frequency and bitrate back
 * by parsing the chosen item's text.
 */
#include "editor/LossyFormatDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>

namespace editor {

namespace {
// Puts the list, stretched, in a margin-free row with an optional unit label beside it; an empty
// unit adds no label.
QWidget* withUnit(QComboBox* list, const QString& unit, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list, 1);
    if (!unit.isEmpty())
        layout->addWidget(new QLabel(unit, row));
    return row;
}

// The blank item " " fails toInt and gives nothing, while bitrate "0" is a number and gives 0.
std::optional<int> numberOf(const QComboBox& list)
{
    bool ok = false;
    const int value = list.currentText().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
} // namespace

LossyFormatDialog::LossyFormatDialog(EditorControl& control, const QString& title, const QStringList& frequencies,
                                     QWidget* parent)
    : ConvertDialog(control, title, parent)
{
    cmbFrequency = new QComboBox(this);
    cmbFrequency->addItems(frequencies);
    cmbFrequency->addItem(QStringLiteral(" "));
    // If the given frequencies lack "44100", findText returns -1 and the list starts with no
    // selection, so frequency() gives nothing.
    cmbFrequency->setCurrentIndex(cmbFrequency->findText(QStringLiteral("44100")));
    cmbBitrate = new QComboBox(this);
    for (int rate : {350, 320, 256, 224, 192, 160, 128, 112, 96, 80, 64, 56, 48, 40, 32, 24, 16, 8, 0})
        cmbBitrate->addItem(QString::number(rate));
    cmbBitrate->setCurrentIndex(cmbBitrate->findText(QStringLiteral("128")));
    cmbChannels = new QComboBox(this);
    cmbChannels->addItems({QStringLiteral("MONO"), QStringLiteral("STEREO")});
    // Index 1 is STEREO; channels() maps index 0 to 1 and any other index to 2.
    cmbChannels->setCurrentIndex(1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Frequency"), withUnit(cmbFrequency, QStringLiteral("HZ"), this));
    form->addRow(QStringLiteral("Bitrate"), withUnit(cmbBitrate, QStringLiteral("KBPS"), this));
    form->addRow(QStringLiteral("Channels"), withUnit(cmbChannels, QString(), this));
    body()->addLayout(form);
}

std::optional<int> LossyFormatDialog::frequency() const { return numberOf(*cmbFrequency); }
std::optional<int> LossyFormatDialog::bitrate() const { return numberOf(*cmbBitrate); }

} // namespace editor
