/*
 * Turns engine failures into desktop message boxes: the kind picks the box, and LibraryError is
 * the fall-through case that shows the message with its code.
 */
#include "player/EngineFailureBox.h"

#include "desktop/DesktopServices.h"
#include "player/TBASSPlayer.h"

void showEngineFailure(const EngineFailure& failure)
{
    if (failure.kind == EngineFailure::Kind::NotReady) {
        desktop::showMessage(QStringLiteral("Player is not ready !"), QStringLiteral("Confirm"),
                             desktop::MessageIcon::Warning, desktop::MessageButtons::Ok);
        return;
    }
    if (failure.kind == EngineFailure::Kind::PluginsRefused) {
        desktop::showMessage(QStringLiteral("These plug-ins could not be loaded and were removed from the plug-ins "
                                            "loaded at start:\r\n") + failure.message,
                             QStringLiteral("Plug-ins"), desktop::MessageIcon::Warning, desktop::MessageButtons::Ok);
        return;
    }
    desktop::showMessage(failure.message + QStringLiteral("\r\n(error code: ") + QString::number(failure.code) +
                             QLatin1Char(')'),
                         QStringLiteral("Error"), desktop::MessageIcon::Error, desktop::MessageButtons::Ok);
}

void showEngineFailures(TBASSPlayer& player)
{
    // A failure met during construction came before any connection existed, so it is shown here
    // first.
    if (const auto failure = player.StartupFailure())
        showEngineFailure(*failure);
    // The player is the context object, so the connection ends when the player is destroyed.
    QObject::connect(&player, &TBASSPlayer::failed, &player, &showEngineFailure);
}
