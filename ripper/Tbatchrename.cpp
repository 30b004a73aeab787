/*
 * A dialog that applies one name stem to every track row of the main form. OK commits the main
 * form's edits, renames all rows through the session, redisplays the names and accepts. Cancel
 * only rejects.
 */
#include "ripper/Tbatchrename.h"

#include "ripper/TrenameButtons.h"
#include "ripper/TMainForm.h"

#include <QLineEdit>
#include <QPushButton>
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
    // This fills Button1 and Button2 by reference, so it must come before the connects that use
    // them.
    ripper::addOkCancel(this, layout, Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, &Tbatchrename::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tbatchrename::Button2Click);
}

void Tbatchrename::Button1Click()
{
    // Every row, checked or not, numbered from 1 in list order.
    m_main.takeEdits();
    m_main.session.renameAllRows(filename->text());
    m_main.showRowNames();
    accept();
}

void Tbatchrename::Button2Click()
{
    reject();
}
