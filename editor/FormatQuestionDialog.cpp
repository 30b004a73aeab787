/*
 * Builds the shared frame; a subclass adds its widgets to body() and implements giveFormat, which
 * OK calls.
 */
#include "editor/FormatQuestionDialog.h"

#include "editor/ControlError.h"

#include <QHBoxLayout>

namespace editor {

FormatQuestionDialog::FormatQuestionDialog(EditorControl& control, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_control(control)
{
    setWindowTitle(caption);
    // The subclass's body sits above the right-aligned button row.
    auto* layout = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &FormatQuestionDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &FormatQuestionDialog::CancelBtnClick);
}

void FormatQuestionDialog::OKBtnClick()
{
    // A failed giveFormat shows the control's error, yet the dialog is still accepted and closes.
    if (!giveFormat())
        showControlError(m_control);
    accept();
}

void FormatQuestionDialog::CancelBtnClick() { reject(); }

} // namespace editor
