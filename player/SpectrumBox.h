#pragma once

// SpectrumBox: the player's 25-bar spectrum (the window's GaugePaintBox). Each frame is
// composed on ready-made bitmaps: the background, one gradient strip per bar (a row's colour
// depends on its height, red at the top to green at the bottom) and a grey peak marker that
// holds for 8 frames and then falls ever faster.
//
// Threads: user-interface thread only.
//
//   SpectrumBox box(parent);
//   box.CreateBasicImage(); box.ClearPeaks(); box.ShowBackground();
//   player.OnNewFFTData = [&](TBASSPlayer*, const TBandOut& b) { box.DisplayFFTBand(b); };

#include "player/PlayerTypes.h"

#include <QImage>
#include <QWidget>

class SpectrumBox : public QWidget {
public:
    static constexpr int BoxWidth = 227;
    static constexpr int BoxHeight = 45;
    static constexpr int BarHeight = 44;

    explicit SpectrumBox(QWidget* parent = nullptr);

    void CreateBasicImage();
    void ShowBackground();
    void DisplayFFTBand(const TBandOut& bandOut);
    void ClearPeaks();

    const QImage& background() const { return m_background; }
    const QImage& gradient() const { return m_gradient; }
    // What the box shows now.
    const QImage& shown() const { return m_shown; }
    float peak(int band) const { return m_peaks[size_t(band)]; }
    int hold(int band) const { return m_holds[size_t(band)]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_background;
    QImage m_work;
    QImage m_gradient;
    QImage m_shown;
    std::array<float, SpectrumBandCount> m_peaks{};
    std::array<int, SpectrumBandCount> m_holds{};
};
