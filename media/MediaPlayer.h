#pragma once

// MediaPlayer: the programs' media-player device. It is bound to one thing at a time: a sound
// file (WAV, MP3, Ogg Vorbis and the other formats of the sound core), or the CD audio of a
// drive of the CD layer's drive list (a real drive or a CD image). A file plays and stops; a
// CD plays from the start of a track to the end of the disc. Both pause and resume, and report
// their mode. Playback runs off the calling thread (the sound device's thread, and for a CD a
// reader thread); what happens there (the end of the sound) reaches the owner thread only as
// queued notices.
//
//   media::MediaPlayer player;
//   player.openCdAudio(driveIndex);
//   if (player.mode() != media::Mode::NotReady) player.playTrack(4);   // tracks 4, 5, ... to the end
//   player.pause(); player.resume(); player.stop();
//   player.openFile("/music/a.mp3"); player.play();   // the previous binding is closed
//   connect(&player, &media::MediaPlayer::ended, ...);  // played to the end
//
// Failure: a call that cannot do what is asked returns false, sets error() and leaves the
// player stopped (or as it was, for pause and resume); nothing throws. A CD read that fails
// mid-disc ends playback there, as the end of the disc would.
//
// Design note (threads). The object and every call belong to the thread that created it (the
// user-interface thread). The sound device's thread runs the mixer and posts "ended" with the
// number of the playback it belongs to; a notice whose number is no longer current (the user
// stopped or started something else meanwhile) is dropped. A CD source's reader thread is
// cancelled before the device is closed, so closing never waits on a drive.

#include "media/Playback.h"

#include <QObject>
#include <QString>

#include <atomic>

namespace media {

class CdAudioSource;

enum class Mode { NotReady, Stopped, Playing, Paused };

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    explicit MediaPlayer(QObject* parent = nullptr);
    ~MediaPlayer() override;

    // Binds the player to a file, stopped at its start. False when no decoder reads it.
    bool openFile(const QString& path);
    // Binds the player to the CD audio of drive `driveIndex`. False when there is no such drive.
    bool openCdAudio(int driveIndex);
    // Stops and unbinds; the mode is NotReady until the next open.
    void close();
    bool isOpen() const { return m_kind != Kind::None; }
    bool isCdAudio() const { return m_kind == Kind::CdAudio; }
    int drive() const { return m_drive; }
    const QString& fileName() const { return m_file; }

    // A file plays from where it stopped (from its start once it had ended); a CD from its
    // first track, or on from where it was paused.
    bool play();
    // CD audio only: plays from the start of `track` to the end of the disc.
    bool playTrack(int track);
    bool pause();
    bool resume();
    bool stop();

    // NotReady when nothing is open, or for a CD when the drive holds no readable disc.
    Mode mode() const;
    QString error() const { return m_error; }

signals:
    void modeChanged(media::Mode mode);
    // The sound played to its end (a CD: to the end of the disc or to a failed read).
    void ended();

private:
    enum class Kind { None, File, CdAudio };
    void stopPlayback();
    void endReached(unsigned generation);
    bool fail(const QString& text);
    void changed();

    Playback m_playback;
    Kind m_kind = Kind::None;
    QString m_file;
    int m_drive = -1;
    CdAudioSource* m_cd = nullptr;  // owned by the playback's channel while loaded
    std::atomic<unsigned> m_generation{0};
    QString m_error;
    Mode m_lastMode = Mode::NotReady;
};

} // namespace media
