#pragma once

// What the plug-in tests share: a plug-ins folder of their own, a recorder for the engine's
// notices, waiting with the event loop running, and sound files made by the reference tools.

#include "player/MessageWindow.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <vector>

// A temporary plug-ins folder holding copies of the built plug-ins and test fixtures.
class PluginFolder {
public:
    PluginFolder();
    QString path() const { return m_dir.path(); }
    // Copies Plugins/<name> of the build (or a fixture) under `as` (default: the same name).
    void addPlugin(const QString& name, const QString& as = {}) const;
    void addFixture(const QString& name, const QString& as = {}) const;
    void addFile(const QString& name, const QByteArray& contents) const;

private:
    QTemporaryDir m_dir;
};

// The engine window's side: every notice forwarded to it, in order.
struct Notice {
    unsigned message;
    intptr_t wParam;
    intptr_t lParam;
};
class NoticeRecorder {
public:
    NoticeRecorder();
    MessageWindow window;
    std::vector<Notice> notices;
    int count(unsigned message) const;
};

// Runs the event loop until `done` or the time is up; the result of the last `done`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// A 16-bit stereo WAV of `seconds` seconds (a sweep with noise, so no stretch repeats),
// made by ffmpeg; its PCM without header in `pcm`.
QString makeTestWav(const QString& folder, int seconds, int sampleRate, QByteArray* pcm);
