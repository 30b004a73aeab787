#pragma once

// MprisPlayer: the org.mpris.MediaPlayer2.Player interface of the player's MPRIS service. The
// desktop's media panel and media keys drive the window through it: every method calls the
// same handler the window's button does (Play, Pause, Stop, Next, Previous, the position
// slider's seek, the volume knob), so there is no second way into the engine.
//
// publishChanges() compares what the interface shows with what it showed last time and sends
// org.freedesktop.DBus.Properties.PropertiesChanged with the values that changed (Position is
// never in it, as MPRIS wants: a jump sends Seeked instead). MprisService calls it after every
// call and on a short timer, so a change the engine makes by itself (the next track after an
// end) reaches the panel too.
//
// Threads: user-interface thread (Qt D-Bus delivers calls there).

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

class TForm1;

class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    static constexpr const char* ObjectPath = "/org/mpris/MediaPlayer2";

    MprisPlayer(QObject* service, TForm1& window);

    QString PlaybackStatus() const;
    double Rate() const { return 1.0; }
    void setRate(double) {}
    QVariantMap Metadata() const;
    double Volume() const;
    void setVolume(double volume);
    qlonglong Position() const;  // microseconds
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const;
    bool CanControl() const { return true; }

    // Sends PropertiesChanged for what changed since the last call.
    void publishChanges();

public slots:
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong offsetUs);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong positionUs);
    void OpenUri(const QString& uri);

signals:
    void Seeked(qlonglong positionUs);

private:
    QVariantMap snapshot() const;
    QDBusObjectPath trackId() const;
    void seekTo(qlonglong positionUs);

    TForm1& m_window;
    QVariantMap m_shown;
};
