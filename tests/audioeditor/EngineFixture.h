#pragma once

// An editing engine over a small document for the editor's tests, and the wait they share:
// the owner thread's events run until a condition holds.

#include "DocumentFixture.h"

#include "audioeditor/EditorEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace editortest {

// Runs the owner thread's events until `done` holds or `ms` pass; whether it holds.
inline bool spinUntil(const std::function<bool()>& done, int ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// An engine holding `model` (16-bit), its scratch file in a temporary folder.
struct EngineWith {
    StoreFolder folder;
    audioeditor::EditorEngine engine;
    explicit EngineWith(const Channels& model)
    {
        engine.setTempDirectory(folder.path());
        engine.adopt(folder.int16Document(model), QStringLiteral("/music/a.wav"));
    }
    Channels samples() const { return readAll(engine.document()->state()); }
};

} // namespace editortest
