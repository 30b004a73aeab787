#pragma once

// MessageWindow: a hidden window of the player that other threads post numbered messages to,
// in the manner of a Windows message window. It is the WinampWindow a plug-in sees as
// hMainWindow (and as the parent of Config and About), and the engine's and the output
// emulator's notice targets.
//
// Threads: the object lives on the user-interface thread and runs its handler there. post()
// may be called from any thread; messages posted to one window arrive in the order they were
// posted. Messages still queued when the window is destroyed are dropped with it, so no
// handler ever runs for a window that is gone. A poster on another thread must stop posting
// before the window is destroyed (the host stops every plug-in and stream first).
//
//   MessageWindow window([](unsigned message, intptr_t w, intptr_t l) { ... });
//   winampPostMessage(window.handle(), WINAMP_MSG_EOF, 0, 0);   // from any thread

#include "winamp/WinampPlugin.h"

#include <QObject>
#include <cstdint>
#include <functional>

class MessageWindow : public QObject {
public:
    using Handler = std::function<void(unsigned message, intptr_t wParam, intptr_t lParam)>;

    explicit MessageWindow(Handler handler = {}, QObject* parent = nullptr);
    ~MessageWindow() override;
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Any thread: queues the message for the handler. Always true.
    bool post(unsigned message, intptr_t wParam, intptr_t lParam);

    // The plug-in's view of this window.
    WinampWindow* handle() { return &m_handle.window; }
    // The window behind a handle this class gave out, or nullptr for any other handle.
    static MessageWindow* fromHandle(WinampWindow* handle);

protected:
    bool event(QEvent* event) override;

private:
    // The C record plug-ins get, with a way back to this object.
    struct Handle {
        WinampWindow window;
        MessageWindow* owner;
        std::uint32_t magic;
    };
    static int postThunk(WinampWindow* window, unsigned message, intptr_t wParam, intptr_t lParam);
    static void messageBoxThunk(WinampWindow* window, const char* text, const char* caption);

    Handle m_handle;
    Handler m_handler;
};
