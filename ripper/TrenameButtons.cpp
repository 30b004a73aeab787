/*
 * Adds a right-aligned OK and Cancel row below a window's contents and fixes the window's size to
 * its layout.
 */
#include "ripper/TrenameButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ripper {

void addOkCancel(QDialog* window, QVBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel)
{
    auto* row = new QHBoxLayout;
    ok = new QPushButton(QStringLiteral("OK"), window);
    cancel = new QPushButton(QStringLiteral("Cancel"), window);
    // Enter presses OK.
    ok->setDefault(true);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace ripper
