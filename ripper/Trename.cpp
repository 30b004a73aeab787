/*
 * Runs the rename window over the main form's track list. Each showing fixes the first selected
 * row and puts its file name, without the extension, in the edit. OK hands the typed name for that
 * row to the main form's session, refreshes the names shown and closes the window. Cancel closes
 * it with nothing changed.
 */
#include "ripper/Trename.h"

#include "ripper/TrenameButtons.h"
#include "ripper/TMainForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

int selectedTrackRow(const QTreeWidget* list)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            return i;
    return -1;
}

Trename::Trename(TMainForm& mainForm, QWidget* parent)
    : QDialog(parent)
    , m_main(mainForm)
{
    setWindowTitle(QStringLiteral("Rename "));
    auto* layout = new QVBoxLayout(this);
    filename = new QLineEdit(this);
    filename->setMinimumWidth(320);
    layout->addWidget(filename);
    ripper::addOkCancel(this, layout, Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, &Trename::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Trename::Button2Click);
}

void Trename::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void Trename::FormShow()
{
    m_row = selectedTrackRow(m_main.ListView1);
    QString name;
    if (m_row >= 0) {
        name = m_main.ListView1->topLevelItem(m_row)->text(TMainForm::ColumnSaveAs);
        // Four characters are a dot and three letters, as in ".mp3", ".wav" and ".ogg".
        name.chop(4);  // the extension and its dot
    }
    filename->setText(name);
    filename->selectAll();
    filename->setFocus();
}

void Trename::Button1Click()
{
    // The list may have been read again while the window was up; a row that is gone is left alone.
    m_main.takeEdits();
    // The row fixed when the window was shown, which is -1 when nothing was selected then.
    m_main.session.renameRow(m_row, filename->text());
    m_main.showRowNames();
    accept();
}

void Trename::Button2Click()
{
    reject();
}
