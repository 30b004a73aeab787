#pragma once

#include <QWidget>

namespace desktop {

// The borderless window with the program's picture shown while the windows are created.
// The picture is drawn, so the suite ships no artwork: the program's name on its colour.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    SplashWindow(const QString& title, const QColor& colour);

    // Shows the window and paints it at once, before the event loop runs.
    void showAndPaint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QColor m_colour;
};

} // namespace desktop
