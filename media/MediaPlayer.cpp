/*
 * Holds one binding (kind, file or drive) and a Playback. stopPlayback bumps m_generation, cancels
 * a CD reader and unloads. Each state-changing call ends in changed(), which emits modeChanged
 * only when mode() differs from the mode last reported. The end callback from the mixing thread
 * carries the generation current at that moment, and endReached on the owner thread drops it if a
 * stop or new play has bumped the counter since.
 */
#include "media/MediaPlayer.h"

#include "media/CdAudioSource.h"
#include "media/DiscSpan.h"
#include "sound/FileDecoders.h"

#include <QFile>
#include <QMetaObject>


namespace media {

MediaPlayer::MediaPlayer(QObject* parent)
    : QObject(parent), m_playback([this] {
          // Mixing thread: note which playback ended and let the owner thread act on it.
          const unsigned generation = m_generation;
          // Queued, so endReached runs on the object's own thread, never in the mixer.
          QMetaObject::invokeMethod(this, [this, generation] { endReached(generation); }, Qt::QueuedConnection);
      })
{
}

MediaPlayer::~MediaPlayer() { stopPlayback(); }

// Returns false so callers can return fail(...); changed() reports the stop the failing call may
// already have caused.
bool MediaPlayer::fail(const QString& text)
{
    m_error = text;
    changed();
    return false;
}

void MediaPlayer::changed()
{
    const Mode now = mode();
    if (now != m_lastMode) {
        m_lastMode = now;
        emit modeChanged(now);
    }
}

void MediaPlayer::stopPlayback()
{
    // Bumped first, so an end notice already queued for the old playback is dropped.
    ++m_generation;
    // Cancelling wakes a read() blocked in the mixing thread, so unload does not wait on the
    // drive; m_cd is cleared because its source went with the unloaded channel.
    if (m_cd)
        m_cd->cancel();
    m_playback.unload();
    m_cd = nullptr;
}

bool MediaPlayer::openFile(const QString& path)
{
    stopPlayback();
    m_kind = Kind::None;
    m_drive = -1;
    m_file = path;
    int error = 0;
    auto decoder = sound::openStreamDecoder(QFile::encodeName(path).toStdString(), error);
    // BASS_ERROR_FILEOPEN separates a file that cannot be opened from one no decoder reads.
    if (!decoder)
        return fail(error == BASS_ERROR_FILEOPEN ? QStringLiteral("Cannot open the file %1.").arg(path)
                                                 : QStringLiteral("The file %1 is not a sound file that can be played.").arg(path));
    m_playback.load(std::move(decoder));
    m_kind = Kind::File;
    m_error.clear();
    changed();
    return true;
}

bool MediaPlayer::openCdAudio(int driveIndex)
{
    stopPlayback();
    m_kind = Kind::None;
    m_file.clear();
    m_drive = -1;
    CDDriveList list{};
    list.capacity = CD_MAX_DRIVES;
    GetCDList(&list);
    // The drive list is fetched afresh; whether a disc is present is left to mode().
    if (driveIndex < 0 || driveIndex >= list.count)
        return fail(QStringLiteral("There is no CD drive %1.").arg(driveIndex));
    m_kind = Kind::CdAudio;
    m_drive = driveIndex;
    m_error.clear();
    changed();
    return true;
}

void MediaPlayer::close()
{
    stopPlayback();
    m_kind = Kind::None;
    m_file.clear();
    m_drive = -1;
    changed();
}

bool MediaPlayer::play()
{
    switch (m_kind) {
    case Kind::None:
        return fail(QStringLiteral("Nothing is open to play."));
    case Kind::CdAudio:
        // A stopped CD has no source loaded, so play starts again from track 1.
        if (m_playback.paused())
            return resume();
        return playTrack(1);
    case Kind::File:
        break;
    }
    // A new number makes any end notice from an earlier run stale.
    ++m_generation;
    if (!m_playback.play())
        return fail(QString::fromStdString(m_playback.error()));
    changed();
    return true;
}

bool MediaPlayer::playTrack(int track)
{
    if (m_kind != Kind::CdAudio)
        return fail(QStringLiteral("No CD audio is open."));
    stopPlayback();
    HCDROM handle = 0;
    const auto span = findDiscSpan(m_drive, track, handle);
    if (!span)
        return fail(QStringLiteral("There is no audio track %1 on the disc.").arg(track));
    auto source = std::make_unique<CdAudioSource>(handle, span->first, span->end);
    m_cd = source.get();
    m_playback.load(std::move(source));
    if (!m_playback.play()) {
        // The reason is taken before stopPlayback unloads the playback.
        const QString reason = QString::fromStdString(m_playback.error());
        stopPlayback();
        return fail(reason);
    }
    m_error.clear();
    changed();
    return true;
}

bool MediaPlayer::pause()
{
    if (!m_playback.pause())
        return false;
    changed();
    return true;
}

bool MediaPlayer::resume()
{
    if (!m_playback.resume())
        return false;
    changed();
    return true;
}

bool MediaPlayer::stop()
{
    if (m_kind == Kind::None)
        return false;
    // A CD stop discards its source entirely; a file keeps its decoder loaded.
    if (m_kind == Kind::CdAudio)
        stopPlayback();
    else {
        ++m_generation;
        m_playback.stop();
    }
    changed();
    return true;
}

Mode MediaPlayer::mode() const
{
    if (m_playback.playing())
        return Mode::Playing;
    if (m_playback.paused())
        return Mode::Paused;
    switch (m_kind) {
    case Kind::None:
        return Mode::NotReady;
    case Kind::File:
        return Mode::Stopped;
    case Kind::CdAudio:
        break;
    }
    // Each call opens the drive and reads its table of contents, so every changed() costs a drive
    // access.
    return discReady(m_drive) ? Mode::Stopped : Mode::NotReady;
}

void MediaPlayer::endReached(unsigned generation)
{
    // Stale: a stop, open or play happened after this end was posted.
    if (generation != m_generation)
        return;
    if (m_kind == Kind::CdAudio)
        stopPlayback();
    else
        m_playback.release();
    changed();
    emit ended();
}

} // namespace media
