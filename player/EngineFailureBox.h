#pragma once

// The message boxes of the engine's failures: "Player is not ready !" with the caption
// "Confirm" and a warning icon, and every library error as the given message, a line break
// (CR LF) and "(error code: N)" with the caption "Error" and an error icon; both with an OK
// button, shown through the desktop services. Plug-ins refused at start are named in one box
// (caption "Plug-ins", warning icon), one a line.
//
// showEngineFailures() shows a failure the engine met while it was created, then every
// failure it reports from now on, as it reports it.
// Threads: user-interface thread.
//
//   auto player = std::make_unique<TBASSPlayer>(this);
//   showEngineFailures(*player);

#include "player/EngineFailure.h"

class TBASSPlayer;

void showEngineFailure(const EngineFailure& failure);
void showEngineFailures(TBASSPlayer& player);
