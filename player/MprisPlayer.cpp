/*
 * Answers the MPRIS Player interface from the window's state: properties read the engine and
 * playlist through the window, and methods call the window's button handlers and then
 * publishChanges(). snapshot() gathers every published property except Position, and
 * publishChanges() compares it with the last one kept in m_shown. The constructor's snapshot keeps
 * the first timer tick from resending unchanged values. Positions and lengths go out as the
 * engine's values times 1000, in microseconds.
 */
#include "player/MprisPlayer.h"

#include "player/TBASSPlayer.h"
#include "player/TForm1.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

const QString NoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// True while the player is playing or paused; a null player counts as not sounding.
bool sounding(const TBASSPlayer* player)
{
    return player && (player->Mode() == TPlayerState::Playing || player->Mode() == TPlayerState::Paused);
}

} // namespace

MprisPlayer::MprisPlayer(QObject* service, TForm1& window) : QDBusAbstractAdaptor(service), m_window(window)
{
    m_shown = snapshot();
}

QString MprisPlayer::PlaybackStatus() const
{
    const TBASSPlayer* player = m_window.Player();
    if (player && player->Mode() == TPlayerState::Playing)
        return QStringLiteral("Playing");
    if (player && player->Mode() == TPlayerState::Paused)
        return QStringLiteral("Paused");
    return QStringLiteral("Stopped");
}

QDBusObjectPath MprisPlayer::trackId() const
{
    if (!sounding(m_window.Player()))
        return QDBusObjectPath(NoTrack);
    // Object paths take no minus sign: an entry that left the list is track 0.
    const int index = m_window.PlaylistModel().playing();
    // Index 4 gives track/5, and an entry that left the list (index -1) gives track/0.
    return QDBusObjectPath(QStringLiteral("/org/orvane/TessalyOggPlayer/track/%1").arg(index + 1));
}

QVariantMap MprisPlayer::Metadata() const
{
    QVariantMap metadata;
    // The track id is always present, and without a sounding track it is the only entry.
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId()));
    TBASSPlayer* player = m_window.Player();
    if (!sounding(player))
        return metadata;
    const TStreamInfo& info = player->StreamInfo();
    const int index = m_window.PlaylistModel().playing();
    // The title the window shows for the entry; once it left the list, the file's own.
    const QString title = index >= 0 ? m_window.PlaylistModel().at(index).songName
                                     : (info.Title.isEmpty() ? info.FileName : info.Title);
    metadata.insert(QStringLiteral("xesam:title"), title);
    if (!info.Artist.isEmpty())
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{info.Artist});
    if (!info.Album.isEmpty())
        metadata.insert(QStringLiteral("xesam:album"), info.Album);
    // The engine's length times 1000; for example, 215000 becomes 215000000 microseconds.
    metadata.insert(QStringLiteral("mpris:length"), qlonglong(player->GetLength()) * 1000);
    if (!player->StreamFileName().isEmpty())
        metadata.insert(QStringLiteral("xesam:url"),
                        QUrl::fromLocalFile(QFileInfo(player->StreamFileName()).absoluteFilePath()).toString());
    return metadata;
}

double MprisPlayer::Volume() const
{
    return m_window.VolumeKnob->value() / 100.0;
}

// For example, 0.456 gives 45.6 + 0.5 and is stored as 46, while 1.7 clamps to 1.0 and gives 100.
void MprisPlayer::setVolume(double volume)
{
    // The knob's own change handler sets the engine's volume.
    m_window.VolumeKnob->setValue(int(std::clamp(volume, 0.0, 1.0) * 100.0 + 0.5));
    publishChanges();
}

qlonglong MprisPlayer::Position() const
{
    TBASSPlayer* player = m_window.Player();
    // Reports 0 while stopped, so an idle player shows no position.
    return sounding(player) ? qlonglong(player->GetPosition()) * 1000 : 0;
}

bool MprisPlayer::CanGoNext() const
{
    return m_window.PlaylistModel().next() >= 0;
}

bool MprisPlayer::CanGoPrevious() const
{
    return m_window.PlaylistModel().previous() >= 0;
}

bool MprisPlayer::CanPlay() const
{
    // Needs a ready engine and a non-empty playlist, and CanPause reports the same.
    return m_window.Player() && m_window.Player()->IsReady() && !m_window.PlaylistModel().isEmpty();
}

bool MprisPlayer::CanPause() const
{
    return CanPlay();
}

bool MprisPlayer::CanSeek() const
{
    TBASSPlayer* player = m_window.Player();
    return sounding(player) && player->GetLength() > 0;
}

QVariantMap MprisPlayer::snapshot() const
{
    // Position is left out, so its steady change never triggers PropertiesChanged.
    return {{QStringLiteral("PlaybackStatus"), PlaybackStatus()},
            {QStringLiteral("Metadata"), Metadata()},
            {QStringLiteral("Volume"), Volume()},
            {QStringLiteral("CanGoNext"), CanGoNext()},
            {QStringLiteral("CanGoPrevious"), CanGoPrevious()},
            {QStringLiteral("CanPlay"), CanPlay()},
            {QStringLiteral("CanPause"), CanPause()},
            {QStringLiteral("CanSeek"), CanSeek()}};
}

void MprisPlayer::publishChanges()
{
    const QVariantMap now = snapshot();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (m_shown.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    // Updated before the empty check, so the next call compares against the values just gathered.
    m_shown = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(ObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments are the interface name, the changed values and an empty list of invalidated
    // properties.
    signal << PlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

void MprisPlayer::Play()
{
    // Play while playing changes nothing; from pause it resumes, as the Play button does.
    if (PlaybackStatus() != QLatin1String("Playing"))
        m_window.spSkinButton2Click();
    publishChanges();
}

void MprisPlayer::Pause()
{
    // Only a playing player is passed to the Pause button's handler; a paused or stopped one is
    // left as it is.
    if (PlaybackStatus() == QLatin1String("Playing"))
        m_window.spSkinButton3Click();
    publishChanges();
}

void MprisPlayer::PlayPause()
{
    m_window.TogglePlayPause();
    publishChanges();
}

void MprisPlayer::Stop()
{
    m_window.spSkinButton4Click();
    publishChanges();
}

void MprisPlayer::Next()
{
    m_window.spSkinButton5Click();
    publishChanges();
}

void MprisPlayer::Previous()
{
    m_window.spSkinButton1Click();
    publishChanges();
}

void MprisPlayer::seekTo(qlonglong positionUs)
{
    // Converts microseconds to the window's milliseconds; Seeked then carries the position read
    // back after the jump.
    m_window.SeekTo(std::uint32_t(positionUs / 1000));
    emit Seeked(Position());
}

void MprisPlayer::Seek(qlonglong offsetUs)
{
    if (!CanSeek())
        return;
    // For example, at 10000000 with an offset of -15000000 the target clamps to 0, the start of
    // the track.
    const qlonglong target = std::max<qlonglong>(0, Position() + offsetUs);
    // Beyond the end is the next track.
    if (target > qlonglong(m_window.Player()->GetLength()) * 1000)
        Next();
    else
        seekTo(target);
}

void MprisPlayer::SetPosition(const QDBusObjectPath& track, qlonglong positionUs)
{
    // A position meant for another track, or outside this one, is ignored.
    if (!CanSeek() || track.path() != trackId().path() || positionUs < 0
        || positionUs > qlonglong(m_window.Player()->GetLength()) * 1000)
        return;
    seekTo(positionUs);
}

void MprisPlayer::OpenUri(const QString& uri)
{
    const QUrl url(uri);
    if (!url.isLocalFile())
        return;
    // Comparing the counts tells whether AddPaths added anything. Only then is the new last entry
    // selected, stopped and played, so playback starts at that entry.
    const int before = m_window.EntryCount();
    m_window.AddPaths({url.toLocalFile()});
    if (m_window.EntryCount() > before) {
        m_window.SelectEntry(m_window.EntryCount() - 1);
        m_window.spSkinButton4Click();
        m_window.spSkinButton2Click();
    }
    publishChanges();
}
