#include "ripper/Tbatchrename.h"

#include "common/AudioFileNames.h"
#include "ripper/TrenameButtons.h"
#include "ripper/TMainForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

Tbatchrename::Tbatchrename(TMainForm& mainForm, QWidget* parent)
    : QDialog(parent)
    , m_main(mainForm)
{
    setWindowTitle(QStringLiteral("Batch Rename"));
    auto* layout = new QVBoxLayout(this);
    filename = new QLineEdit(this);
    filename->setMinimumWidth(320);
    layout->addWidget(filename);
    ripper::addOkCancel(this, layout, Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, &Tbatchrename::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tbatchrename::Button2Click);
}

void Tbatchrename::Button1Click()
{
    // Every row, checked or not, numbered from 1 in list order.
    const QString stem = common::sanitizeFileName(filename->text());
    const QString extension = m_main.formatExtension();
    for (int i = 0; i < m_main.ListView1->topLevelItemCount(); ++i)
        m_main.ListView1->topLevelItem(i)->setText(TMainForm::ColumnSaveAs, stem + QString::number(i + 1) + extension);
    accept();
}

void Tbatchrename::Button2Click()
{
    reject();
}
