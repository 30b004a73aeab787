#include "ripper/TId3Help.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TId3Help::TId3Help(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(this);
    for (const QString& text :
         {QStringLiteral(" When you play your MP3 files by Winamp or some other players, you can find out the Artist, "
                         "Title, Album or some other information with the MP3 files you are playing. These information "
                         "are ID3 tags and them can be embedded in MP3 files. They are different from the MP3 file "
                         "name."),
          QStringLiteral("There are two versions with ID3 Tag: V1 and V2. Currently V1 is more popular than V2.")}) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setFixedWidth(400);
        layout->addWidget(label);
    }
    auto* row = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    row->addStretch(1);
    row->addWidget(OKButton);
    row->addStretch(1);
    layout->addLayout(row);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    layout->setSpacing(10);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
