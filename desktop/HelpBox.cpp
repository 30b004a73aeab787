/*
 * Builds the help dialog as one word-wrapped label per paragraph, stacked with 10-pixel spacing,
 * above a centred default OK button that accepts the dialog.
 */
#include "desktop/HelpBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace desktop {

HelpBox::HelpBox(const QStringList& paragraphs, QWidget* parent)
    : QDialog(parent)
    , m_paragraphs(paragraphs)
{
    setWindowTitle(QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    for (const QString& text : paragraphs) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        // With plain text, characters such as < or & in a paragraph show as typed and are not read
        // as markup.
        label->setTextFormat(Qt::PlainText);
        // Wide enough for a short paragraph to keep to a few lines at any font size.
        label->setFixedWidth(label->fontMetrics().averageCharWidth() * 60);
        layout->addWidget(label);
    }
    auto* row = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    // Equal stretches on both sides keep the single button centred under the paragraphs.
    row->addStretch(1);
    row->addWidget(OKButton);
    row->addStretch(1);
    layout->addLayout(row);
    // SetFixedSize sizes the dialog to the layout's hint and stops resizing, so it fits the
    // fixed-width labels exactly.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace desktop
