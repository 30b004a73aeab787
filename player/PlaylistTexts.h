#pragma once

// The texts the player's playlist shows: a time as "mm:ss" ("h:mm:ss" from one hour on), a
// song name made of the stream's artist and title, and the open dialog's filter made from the
// engine's file types.
//
// Pure; any thread.
//
//   playerTimeText(125000)            -> "02:05"
//   playerTimeText(3725000)           -> "1:02:05"
//   songName(info)                    -> "Artist-Title", "Unknown Artist-Title" or the file name

#include "player/PlayerTypes.h"

#include <QString>
#include <cstdint>

QString playerTimeText(std::uint32_t ms);
QString songName(const TStreamInfo& info);

// The three filter lines "description|pattern|..." of the add-files dialog for the engine's
// native types N and the plug-ins' types P ("*.wav;*.mp3;").
QString playableFilesFilter(const QString& native, const QString& plugins);
// The same lines in the form a Qt file dialog takes ("Description (*.a *.b);;...").
QString qtFileDialogFilter(const QString& filter);
