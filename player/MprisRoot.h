#pragma once

// MprisRoot: the org.mpris.MediaPlayer2 interface of the player's MPRIS service: who we are
// (Identity, DesktopEntry), what we open (the MIME types of the desktop entry) and what we
// cannot do (no track list, no full screen, no raise, no quit from the desktop panel).
// Exported by MprisService on /org/mpris/MediaPlayer2.
//
// Threads: user-interface thread (Qt D-Bus delivers calls there).

#include <QDBusAbstractAdaptor>
#include <QStringList>

class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    explicit MprisRoot(QObject* service);

    bool CanQuit() const { return false; }
    bool CanRaise() const { return false; }
    bool HasTrackList() const { return false; }
    QString Identity() const;
    QString DesktopEntry() const;
    QStringList SupportedUriSchemes() const;
    QStringList SupportedMimeTypes() const;

public slots:
    void Raise() {}
    void Quit() {}
};
