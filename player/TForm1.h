#pragma once

// TForm1: the player's single window. A fixed-size, dark skinned window with the playlist,
// the transport, the position slider and volume knob, the state and format labels, the
// spectrum, the ten equalizer sliders and the effect boxes. It creates the engine when it is
// first shown and plays everything through it; the playlist survives between runs in
// oggplayer.ini (read at creation, replaced atomically at close). When a track ends the next
// entry plays; the last one ends in "Stopped". A next entry of the same rate and channel count
// is joined to the playing one without a gap (TBASSPlayer): once it is heard, it becomes the
// playing and selected entry, as if Next had been pressed at the end.
//
// Failures: the engine reports its failures and the window shows them as message boxes
// (EngineFailureBox.h); a playlist file that is missing or damaged gives the entries that
// could be read, without a message.
// Threads: user-interface thread only. Handlers are public so a test can call them in order.
//
//   TForm1 window(commandLineFile);    // reads the playlist
//   window.show();                     // FormShow: engine, plug-ins, the command-line file

#include "common/IniFile.h"
#include "player/PlayerTypes.h"
#include "player/Playlist.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include <array>
#include <memory>

class SpectrumBox;
class TBASSPlayer;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // programFolder holds the sound libraries and Plugins/ (default: the program's folder).
    explicit TForm1(const QString& commandLineFile = {}, const QString& programFolder = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    void FormCreate();
    void FormShow();
    void FormClose();

    void button6Click();
    void Add1Click() { button6Click(); }
    void SpeedButton1Click();
    void SpeedButton4Click();
    void Remove1Click() { SpeedButton4Click(); }
    void ClearAll1Click();
    void spSkinButton1Click();
    void spSkinButton2Click();
    void infomemoDblClick() { spSkinButton2Click(); }
    void spSkinButton3Click();
    void spSkinButton4Click();
    void spSkinButton5Click();
    void SpeedButton5Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void VolumeKnobChange();
    void PosSliderStartTracking();
    void PosSliderStopTracking();
    // Moves the playing file to `ms` (the position slider and the desktop's seeks).
    void SeekTo(std::uint32_t ms);
    void Timer_StatTimer();
    void PluginStartPlay(TBASSPlayer* sender, std::uint16_t channels, std::uint32_t sampleRate);
    void PlayEnd(TBASSPlayer* sender);
    // The engine's questions and news about a gapless join.
    QString NextFileToJoin(TBASSPlayer* sender);
    void JoinedEntryPlays();
    void EQSliderChange(int band);
    void cbEqualizerClick();
    void cbFlangerClick();
    void cbEchoClick();
    void cbReverbClick();
    void DisplayFFTBand(TBASSPlayer* sender, const TBandOut& bandOut);
    // Space: pause while playing, else play.
    void TogglePlayPause();
    // Drops and the like: files are added, folders add their playable files.
    void AddPaths(const QStringList& paths);

    TBASSPlayer* Player() const { return m_player.get(); }
    const player::Playlist& PlaylistModel() const { return m_playlist; }
    const QString& PlaylistPath() const { return m_ini.path(); }
    int SelectedIndex() const;
    void SelectEntry(int index);
    // The entry's number, path, song name and time, as the list shows them.
    QStringList EntryTexts(int index) const;
    int EntryCount() const;

    QTreeWidget* infomemo;
    QMenu* PopupMenu1;
    QAction* Add1;
    QAction* Remove1;
    QAction* ClearAll1;
    QToolButton* button6;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* spSkinButton1;
    QToolButton* spSkinButton2;
    QToolButton* spSkinButton3;
    QToolButton* spSkinButton4;
    QToolButton* spSkinButton5;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QSlider* PosSlider;
    QSlider* VolumeKnob;
    QLabel* label_State;
    QLabel* samplerate;
    QLabel* channels;
    QLabel* TitleText;
    QTimer* Timer_Stat;
    SpectrumBox* GaugePaintBox;
    std::array<QSlider*, 10> Sliders{};
    QCheckBox* cbEqualizer;
    QCheckBox* cbFlanger;
    QCheckBox* cbEcho;
    QCheckBox* cbReverb;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildWindow();
    void addEntry(const QString& path);
    void appendRow(int index);
    void showPlaylist();
    void showFormat();
    void switchEffect(QCheckBox* box, std::uint8_t bit);
    void updateTitle();

    QString m_commandLineFile;
    QString m_programFolder;
    common::IniFile m_ini;
    player::Playlist m_playlist;
    std::unique_ptr<TBASSPlayer> m_player;
    std::array<float, 10> m_gains{};
    std::uint32_t m_sampleRate = 0;
    // The entry given to the engine to join, as the playlist stood then; -1 for none.
    int m_joinIndex = -1;
    bool m_tracking = false;
    bool m_shownOnce = false;
    bool m_closed = false;
    QPoint m_dragOffset;
};
