// The MPRIS service without a session bus: it stays off, says nothing, and the window works
// as before. (With a bus, tests/player/mpris-proof.sh drives the real program through gdbus.)

#include "PlayerTestKit.h"

#include "player/MprisService.h"
#include "player/TBASSPlayer.h"
#include "player/TForm1.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

QStringList logged;

void keep(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logged << message;
}

TEST(Mpris, WithoutASessionBusTheServiceStaysOffQuietlyAndThePlayerPlays)
{
    testsupport::TempSettings settings;
    testsupport::ScriptedDesktop desktop;
    QTemporaryDir files;
    const QString tone = makeTone(files.path(), QStringLiteral("tone.wav"), 440, 2);
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvane-no-bus");
    const QtMessageHandler previous = qInstallMessageHandler(&keep);
    {
        TForm1 window({}, programFolder());
        MprisService mpris(window);
        EXPECT_FALSE(mpris.isRegistered());
        window.FormShow();
        window.AddPaths({tone});
        window.spSkinButton2Click();
        EXPECT_TRUE(waitUntil([&] { return window.Player()->Mode() == TPlayerState::Playing; }));
        window.FormClose();
    }
    qInstallMessageHandler(previous);
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_TRUE(logged.filter(QStringLiteral("bus"), Qt::CaseInsensitive).isEmpty()) << logged.join('\n').toStdString();
    EXPECT_TRUE(desktop.boxes.empty());
}

} // namespace
