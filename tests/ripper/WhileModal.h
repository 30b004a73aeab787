#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

namespace rippertest {

// Runs `command`, which may show `window` modally. Once the window is up, `whileShown` runs and
// the window is closed if it is still open. Returns whether the window came up.
inline bool whileModal(QDialog& window, const std::function<void()>& command,
                       const std::function<void()>& whileShown = {})
{
    bool shown = false;
    QTimer poke;
    poke.setSingleShot(true);
    QObject::connect(&poke, &QTimer::timeout, &window, [&] {
        shown = window.isVisible();
        if (shown && whileShown)
            whileShown();
        if (window.isVisible())
            window.reject();
    });
    poke.start(0);
    command();
    poke.stop();
    return shown;
}

} // namespace rippertest
