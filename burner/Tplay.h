#pragma once
// The burner's play window: plays the file of the row selected in the main window's
// compilation list as soon as it is shown, with a label giving the row's number and title.
// Play and Stop play and stop that file (Play goes on from where Stop left it); Previous and
// Next move the main list's selection one row (staying on the first or the last row) and play
// that row's file. Closing the window stops and closes the player. A file the player cannot
// open or play is reported in a message box and the window stays open.
//
//   burner::Tplay play(mainWindow, &mainWindow);
//   play.exec();   // the selected row's file plays at once
//
// User-interface thread only; the sound itself is made off it by the media player.
#include "media/MediaPlayer.h"

#include <QDialog>

class QLabel;
class QPushButton;
class Tmain;

namespace burner {

class Tplay : public QDialog {
    Q_OBJECT
public:
    explicit Tplay(Tmain& mainWindow, QWidget* parent = nullptr);

    void FormShow();
    void FormClose();
    // Every way the window closes ends here, so the player is closed with it.
    void done(int result) override;
    void play_beginClick();
    void play_stopClick();
    void previousClick();
    void nextClick();
    // Opens the main list's selected row in the player, plays it and shows it in the label.
    void playSelectedRow();

    media::MediaPlayer MediaPlayer1;
    QLabel* label_track = nullptr;
    QPushButton* play_begin = nullptr;
    QPushButton* play_stop = nullptr;
    QPushButton* previous = nullptr;
    QPushButton* next = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reportFailure();

    Tmain& m_main;
};

} // namespace burner
