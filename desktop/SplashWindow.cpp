/*
 * Draws the splash picture in code: a diagonal gradient of the program's colour, a translucent
 * disc on the left, the title in large bold white text and a small "Loading..." line, all inside a
 * thin dark border. The window is frameless, stays on top and is centred on the primary screen.
 */
#include "desktop/SplashWindow.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace desktop {

SplashWindow::SplashWindow(const QString& title, const QColor& colour)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_title(title)
    , m_colour(colour)
{
    // Closing must not free the window, because runWithSplash deletes it itself right after close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(420, 220);
    // The window's own centre is subtracted from the centre of the screen's available area, which
    // keeps it clear of task bars; with no primary screen it stays where Qt places it.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::showAndPaint()
{
    show();
    // No event loop runs yet, so repaint paints at once and processEvents lets the window system
    // put the picture on screen.
    repaint();
    QApplication::processEvents();
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, m_colour.lighter(150));
    gradient.setColorAt(1, m_colour.darker(160));
    painter.fillRect(rect(), gradient);

    // A disc: the suite's mark.
    const QPointF centre(80, height() / 2.0);
    painter.setPen(QPen(QColor(255, 255, 255, 180), 2));
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawEllipse(centre, 52, 52);
    painter.setBrush(m_colour.darker(130));
    painter.drawEllipse(centre, 12, 12);

    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(18);
    font.setBold(true);
    painter.setFont(font);
    // The title fills the area right of the disc, from x 150 to 10 pixels short of the right edge,
    // wrapped and vertically centred.
    painter.drawText(QRect(150, 0, width() - 160, height()), Qt::AlignVCenter | Qt::TextWordWrap, m_title);
    font.setPointSize(9);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(150, height() - 40, width() - 160, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Loading..."));
    painter.setPen(QPen(QColor(0, 0, 0, 120), 1));
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one pixel keeps the right and bottom border lines inside the widget, since a
    // 1-pixel pen outline is drawn one pixel wider and taller than the rectangle.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace desktop
