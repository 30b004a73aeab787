/*
 * Implements the player dialog, whose only source of what to play is the main window's selected
 * row. The constructor lays out a track label and four buttons and wires each to its click
 * handler. Showing the window calls FormShow, which plays the selected row, and every close passes
 * through done(), which calls FormClose to close MediaPlayer1. Previous and Next move the main
 * window's selection and then replay through playSelectedRow.
 */
#include "burner/Tplay.h"

#include "burner/Tmain.h"
#include "desktop/DesktopServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace burner {

Tplay::Tplay(Tmain& mainWindow, QWidget* parent) : QDialog(parent), m_main(mainWindow)
{
    setWindowTitle(QStringLiteral("Player"));
    setModal(true);
    label_track = new QLabel(this);
    label_track->setMinimumWidth(320);
    play_begin = new QPushButton(QStringLiteral("Play"), this);
    play_stop = new QPushButton(QStringLiteral("Stop"), this);
    previous = new QPushButton(QStringLiteral("Previous"), this);
    next = new QPushButton(QStringLiteral("Next"), this);
    // Without auto-default, Enter does not click whichever of these buttons has the focus.
    for (QPushButton* b : {play_begin, play_stop, previous, next})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {play_begin, play_stop, previous, next})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_track);
    layout->addLayout(buttons);

    connect(play_begin, &QPushButton::clicked, this, &Tplay::play_beginClick);
    connect(play_stop, &QPushButton::clicked, this, &Tplay::play_stopClick);
    connect(previous, &QPushButton::clicked, this, &Tplay::previousClick);
    connect(next, &QPushButton::clicked, this, &Tplay::nextClick);
}

void Tplay::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // There is no spontaneous-event check, so every show event starts the selected row again.
    FormShow();
}

void Tplay::done(int result)
{
    // The player is closed before the base class hides the window and ends exec().
    FormClose();
    QDialog::done(result);
}

void Tplay::FormShow() { playSelectedRow(); }

void Tplay::FormClose() { MediaPlayer1.close(); }

void Tplay::reportFailure()
{
    desktop::showMessage(MediaPlayer1.error(), QStringLiteral("Player"), desktop::MessageIcon::Error);
}

void Tplay::playSelectedRow()
{
    const int row = m_main.selectedRow();
    // With no selection (-1), the label and the player are left as they were.
    if (row < 0)
        return;
    label_track->setText(m_main.rowText(row, Tmain::ColumnNumber) + QStringLiteral("  ")
                         + m_main.rowText(row, Tmain::ColumnTitle));
    // Play is not tried when opening fails, and either failure reports the player's own error
    // text.
    if (!MediaPlayer1.openFile(m_main.rowText(row, Tmain::ColumnFileName)) || !MediaPlayer1.play())
        reportFailure();
}

void Tplay::play_beginClick()
{
    if (MediaPlayer1.isOpen() && !MediaPlayer1.play())
        reportFailure();
}

void Tplay::play_stopClick() { MediaPlayer1.stop(); }

void Tplay::previousClick()
{
    if (m_main.rowCount() == 0)
        return;
    // With no selection (-1) this gives max(0, -2) = 0; on row 0 it stays on row 0.
    m_main.selectRow(std::max(0, m_main.selectedRow() - 1));
    playSelectedRow();
}

void Tplay::nextClick()
{
    const int rows = m_main.rowCount();
    if (rows == 0)
        return;
    // With 5 rows, row 4 gives min(4, 5) = 4; no selection (-1) gives row 0.
    m_main.selectRow(std::min(rows - 1, m_main.selectedRow() + 1));
    playSelectedRow();
}

} // namespace burner
