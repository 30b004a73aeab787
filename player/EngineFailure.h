#pragma once

// EngineFailure: a failure the player engine reports (as its `failed` signal) instead of
// showing it: the engine says what went wrong, the window decides how the user sees it
// (EngineFailureBox).
//
// Plain value; any thread.

#include <QString>

struct EngineFailure {
    enum class Kind {
        NotReady,      // the engine has no working sound library
        LibraryError,  // an operation failed; `code` is the library's error code at that moment
        PluginsRefused,  // plug-ins loaded at start were refused; `message` names them, one a line
    };
    Kind kind = Kind::LibraryError;
    QString message;
    int code = 0;
};
