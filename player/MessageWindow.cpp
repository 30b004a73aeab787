/*
 * Hands plug-ins a C record whose post entry queues a Qt event on this object, so messages from
 * any thread reach the handler on the object's own thread in order. The record carries the owner
 * and a magic value, and fromHandle() accepts a handle only while that value matches, which the
 * destructor ends by clearing it.
 */
#include "player/MessageWindow.h"

#include "desktop/DesktopServices.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

constexpr std::uint32_t HandleMagic = 0x4f574d57;  // marks handles this class gave out

const QEvent::Type PostedMessageType = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessage final : public QEvent {
public:
    PostedMessage(unsigned message, intptr_t wParam, intptr_t lParam)
        : QEvent(PostedMessageType), message(message), wParam(wParam), lParam(lParam)
    {
    }
    unsigned message;
    intptr_t wParam;
    intptr_t lParam;
};

} // namespace

MessageWindow::MessageWindow(Handler handler, QObject* parent)
    : QObject(parent), m_handle{{&MessageWindow::postThunk, &MessageWindow::messageBoxThunk}, this, HandleMagic},
      m_handler(std::move(handler))
{
}

MessageWindow::~MessageWindow()
{
    m_handle.magic = 0;
}

bool MessageWindow::post(unsigned message, intptr_t wParam, intptr_t lParam)
{
    // Qt takes the event and deletes it after delivery, or together with the object if the object
    // is destroyed first.
    QCoreApplication::postEvent(this, new PostedMessage(message, wParam, lParam));
    return true;
}

MessageWindow* MessageWindow::fromHandle(WinampWindow* handle)
{
    if (!handle)
        return nullptr;
    // This works because window is the first member of Handle, so handle() returns the record's
    // own address.
    auto* full = reinterpret_cast<Handle*>(handle);
    return full->magic == HandleMagic ? full->owner : nullptr;
}

bool MessageWindow::event(QEvent* event)
{
    if (event->type() != PostedMessageType)
        return QObject::event(event);
    const auto* posted = static_cast<PostedMessage*>(event);
    // With an empty handler the message is dropped, yet it is still reported as handled.
    if (m_handler)
        m_handler(posted->message, posted->wParam, posted->lParam);
    return true;
}

int MessageWindow::postThunk(WinampWindow* window, unsigned message, intptr_t wParam, intptr_t lParam)
{
    MessageWindow* owner = fromHandle(window);
    return owner && owner->post(message, wParam, lParam) ? 1 : 0;
}

void MessageWindow::messageBoxThunk(WinampWindow*, const char* text, const char* caption)
{
    desktop::showMessage(QString::fromUtf8(text ? text : ""), QString::fromUtf8(caption ? caption : ""),
                         desktop::MessageIcon::None, desktop::MessageButtons::Ok);
}
