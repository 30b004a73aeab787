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
    desktop::showMessage(failure.message + QStringLiteral("\r\n(error code: ") + QString::number(failure.code) +
                             QLatin1Char(')'),
                         QStringLiteral("Error"), desktop::MessageIcon::Error, desktop::MessageButtons::Ok);
}

void showEngineFailures(TBASSPlayer& player)
{
    if (const auto failure = player.StartupFailure())
        showEngineFailure(*failure);
    QObject::connect(&player, &TBASSPlayer::failed, &player, &showEngineFailure);
}
