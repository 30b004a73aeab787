/*
 * Builds the shared convert dialog: a large bold title, an empty body layout that derived dialogs
 * fill with their format widgets, the note, and OK and Cancel. OK passes formatStep to the
 * re-encode callback from the main window, and the dialog closes only when the callback reports no
 * failure.
 */
#include "editor/ConvertDialog.h"

#include "desktop/DesktopServices.h"

#include <QHBoxLayout>

namespace editor {

ConvertDialog::ConvertDialog(EditorControl& control, const QString& title, QWidget* parent)
    : QDialog(parent)
    , m_control(control)
{
    setWindowTitle(QStringLiteral("Convert Sample Type"));
    auto* layout = new QVBoxLayout(this);
    lblTitle = new QLabel(title, this);
    QFont big = lblTitle->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    lblTitle->setFont(big);
    layout->addWidget(lblTitle);
    // m_body sits between the title and the note, so the widgets a derived dialog adds through
    // body() appear there.
    m_body = new QVBoxLayout;
    layout->addLayout(m_body);
    lblNote = new QLabel(QString::fromLatin1(kNote), this);
    lblNote->setWordWrap(true);
    layout->addWidget(lblNote);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button2 = new QPushButton(QStringLiteral("OK"), this);
    Button3 = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    layout->addLayout(buttons);
    connect(Button2, &QPushButton::clicked, this, &ConvertDialog::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &ConvertDialog::Button3Click);
}

void ConvertDialog::Button2Click()
{
    // The lambda hands formatStep to the callback, which runs it first; with no callback set, OK
    // fails at once with the fixed message.
    const auto failure = m_reencode ? m_reencode([this] { return formatStep(); })
                                    : std::optional<QString>(QStringLiteral("Can not convert sample type of this file!"));
    if (!failure) {
        accept();
        return;
    }
    // The error box has an empty caption, and the dialog stays open so the user can try again or
    // cancel.
    desktop::showMessage(*failure, QString(), desktop::MessageIcon::Error);
}

void ConvertDialog::Button3Click() { reject(); }

} // namespace editor
