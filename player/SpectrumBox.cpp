/*
 * Draws a spectrum from band values. CreateBasicImage must run first: until the images exist,
 * ShowBackground and DisplayFFTBand do nothing and the widget paints black. Each frame,
 * DisplayFFTBand copies the background, draws for each bar a slice of a vertical colour gradient,
 * adds falling peak markers, and hands the image to paintEvent.
 */
#include "player/SpectrumBox.h"

#include <QPainter>

SpectrumBox::SpectrumBox(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(BoxWidth, BoxHeight);
    // paintEvent covers the whole widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SpectrumBox::CreateBasicImage()
{
    m_background = QImage(BoxWidth, BoxHeight, QImage::Format_RGB32);
    m_background.fill(Qt::black);
    {
        QPainter painter(&m_background);
        QPen dotted(QColor(0, 0, 255), 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.drawLine(0, 0, 0, BoxHeight - 1);
        painter.drawLine(0, BarHeight, BoxWidth - 1, BarHeight);
    }
    m_work = m_background.copy();

    m_gradient = QImage(8, BarHeight, QImage::Format_RGB32);
    int red = 255;
    int green = 0;
    for (int row = 0; row < BarHeight; ++row) {
        // Row 0 is the top: green climbs by 17 per row to 255 at row 14, so the top fades from red
        // to yellow; below row 22 red falls by 5 per row towards green.
        if (row > 22)
            red = std::max(red - 5, 0);
        else
            green = std::min(green + 17, 255);
        for (int x = 0; x < 8; ++x)
            m_gradient.setPixel(x, row, qRgb(red, green, 0));
    }
    m_shown = m_background.copy();
}

void SpectrumBox::ClearPeaks()
{
    m_peaks.fill(0.0f);
    m_holds.fill(0);
}

void SpectrumBox::ShowBackground()
{
    if (m_background.isNull())
        return;
    m_shown = m_background;
    update();
}

void SpectrumBox::DisplayFFTBand(const TBandOut& bandOut)
{
    if (m_background.isNull())
        return;
    m_work = m_background.copy();
    QPainter painter(&m_work);
    painter.setPen(QColor(192, 192, 192));
    for (int band = 0; band < SpectrumBandCount; ++band) {
        // Each band is 9 pixels wide, an 8-pixel bar plus a gap, starting at x 2 to clear the
        // dotted line at x 0.
        const int x = band * 9 + 2;
        const int v = std::min<int>(bandOut[size_t(band)], BarHeight);
        if (v > 0)
            painter.drawImage(QPoint(x, BarHeight - v), m_gradient, QRect(0, BarHeight - v, 8, v));
        float& p = m_peaks[size_t(band)];
        int& c = m_holds[size_t(band)];
        // A peak marker rests while its hold count `c` is 0 to 8, then falls faster each frame:
        // 0.3 pixels at c 9, 0.6 at c 10.
        const int t = int(p);
        if (v >= t) {
            // The 0.01 keeps int(p) equal to v, so a bar that stays at its peak keeps resetting
            // the hold.
            p = float(v) + 0.01f;
            c = 0;
        } else if (t > 0) {
            painter.drawLine(x, BarHeight - t, x + 7, BarHeight - t);
            if (c >= 8)
                p -= float(c - 8) * 0.3f;
            if (p < 0.0f)
                p = 0.0f;
            else
                ++c;
        }
    }
    painter.end();
    // The next frame replaces m_work with a fresh copy, so m_shown keeps this frame's pixels.
    m_shown = m_work;
    update();
}

void SpectrumBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_shown.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, m_shown);
}
