/*
 * The constructor styles the label as a link, and the two event handlers run the stored action on
 * a click or a key.
 */
#include "ripper/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& text, std::function<void()> action, QWidget* parent)
    : QLabel(text, parent)
    , m_action(std::move(action))
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setStyleSheet(QStringLiteral("color: palette(link); text-decoration: underline;"));
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Runs only when the left button is released inside the label, so dragging off it cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_action();
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        m_action();
    else
        QLabel::keyPressEvent(event);
}
