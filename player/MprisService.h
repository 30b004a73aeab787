#pragma once

// MprisService: the player on the desktop's session bus as an MPRIS media player
// (org.mpris.MediaPlayer2.TessalyOggPlayer, object /org/mpris/MediaPlayer2, the root and
// Player interfaces of MprisRoot.h and MprisPlayer.h), so media keys and the desktop's media
// panel drive the window. A second player on the same bus takes the name
// org.mpris.MediaPlayer2.TessalyOggPlayer.instance<pid>, as MPRIS asks.
//
// Failure: without a session bus (or when the name cannot be had) the service stays off and
// the player works as before; isRegistered() says which. Nothing is shown to the user.
// Threads: user-interface thread.
//
//   TForm1 window(file);
//   MprisService mpris(window);   // after the window, destroyed before it
//   window.show();

#include <QObject>
#include <QString>
#include <QTimer>

class MprisPlayer;
class TForm1;

class MprisService : public QObject {
    Q_OBJECT
public:
    explicit MprisService(TForm1& window);
    ~MprisService() override;

    bool isRegistered() const { return !m_busName.isEmpty(); }
    const QString& busName() const { return m_busName; }

private:
    MprisPlayer* m_player = nullptr;
    QTimer m_changes;
    QString m_busName;
};
