/*
 * Registers the root and Player adaptors on the session bus, plus a timer that has the Player
 * publish changes. Any failure leaves the bus name empty, which isRegistered() reports.
 */
#include "player/MprisService.h"

#include "player/MprisPlayer.h"
#include "player/MprisRoot.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace {

const QString ServiceName = QStringLiteral("org.mpris.MediaPlayer2.TessalyOggPlayer");
// How often a change the engine made by itself (a track end) is looked for.
constexpr int ChangePollMs = 100;

} // namespace

MprisService::MprisService(TForm1& window)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The adaptors are children of this object and must exist before registerObject exports them.
    new MprisRoot(this);
    m_player = new MprisPlayer(this, window);
    if (!bus.registerObject(QString::fromLatin1(MprisPlayer::ObjectPath), this, QDBusConnection::ExportAdaptors))
        return;
    QString name = ServiceName;
    if (!bus.registerService(name)) {
        // For example, with pid 4242 the fallback is the base name plus .instance4242.
        name += QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        if (!bus.registerService(name)) {
            // Neither name could be taken, so the object is withdrawn and no timer runs.
            bus.unregisterObject(QString::fromLatin1(MprisPlayer::ObjectPath));
            return;
        }
    }
    m_busName = name;
    m_changes.setInterval(ChangePollMs);
    connect(&m_changes, &QTimer::timeout, m_player, &MprisPlayer::publishChanges);
    m_changes.start();
}

MprisService::~MprisService()
{
    m_changes.stop();
    if (!isRegistered())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(m_busName);
    bus.unregisterObject(QString::fromLatin1(MprisPlayer::ObjectPath));
}
