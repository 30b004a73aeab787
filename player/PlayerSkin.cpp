/*
 * Draws the player's button glyphs as filled vector paths and pen strokes, scaled from one size
 * value. Each glyph is rendered three times into pixmaps at twice the logical resolution, and the
 * three pixmaps are bundled into one QIcon for the normal, hovered and disabled states. A single
 * proxy style is shared by every slider that asks for it, and it is created on the first call. The
 * style sheet text is handed back as one literal, and its accent green matches the hovered glyph
 * colour.
 */
#include "player/PlayerSkin.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProxyStyle>

namespace PlayerSkin {

namespace {

// The normal tint, also darkened for the Disabled icon; GlyphActive is the same accent green
// (#4ce09a) that the style sheet uses.
const QColor GlyphColour(0xe6, 0xf0, 0xea);
const QColor GlyphActive(0x4c, 0xe0, 0x9a);

// Every coordinate is a fraction of s inside an s by s box. Filled shapes collect in one path that
// is drawn with the painter's brush and no pen. Plugins and Close also stroke lines with a
// round-capped pen whose width is 0.12 s.
void drawGlyph(QPainter& p, Glyph which, qreal s)
{
    QPainterPath path;
    // With right set, the tip is at x1 pointing right; otherwise the tip is at x0 pointing left.
    // Play at s = 16 spans x 4.48 to 13.12, with its tip at (13.12, 8).
    const auto triangle = [&](qreal x0, qreal x1, bool right) {
        const qreal top = s * 0.2, bottom = s * 0.8, mid = s * 0.5;
        if (right) {
            path.moveTo(x0, top);
            path.lineTo(x1, mid);
            path.lineTo(x0, bottom);
        } else {
            path.moveTo(x1, top);
            path.lineTo(x0, mid);
            path.lineTo(x1, bottom);
        }
        path.closeSubpath();
    };
    // Bars span the same height as the triangles, 0.2 s to 0.8 s, so they line up in Previous and
    // Next.
    const auto bar = [&](qreal x, qreal w) { path.addRect(QRectF(x, s * 0.2, w, s * 0.6)); };
    // The pen takes the brush colour, so the caller must set the brush before calling.
    QPen line(p.brush().color(), s * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (which) {
    case Glyph::Previous:
        bar(s * 0.18, s * 0.12);
        // The bar ends at 0.30 s, and the left-pointing triangle starts just after it at 0.32 s.
        triangle(s * 0.32, s * 0.82, false);
        break;
    case Glyph::Play:
        triangle(s * 0.28, s * 0.82, true);
        break;
    case Glyph::Pause:
        bar(s * 0.25, s * 0.18);
        bar(s * 0.57, s * 0.18);
        break;
    case Glyph::Stop:
        path.addRoundedRect(QRectF(s * 0.24, s * 0.24, s * 0.52, s * 0.52), s * 0.06, s * 0.06);
        break;
    case Glyph::Next:
        // Mirrors Previous: the triangle ends at 0.68 s and the bar begins at 0.70 s.
        triangle(s * 0.18, s * 0.68, true);
        bar(s * 0.7, s * 0.12);
        break;
    case Glyph::AddFile:
    // Both share the horizontal bar; AddFile adds a vertical bar to make a plus, and Remove stays
    // a minus.
    case Glyph::Remove:
        path.addRect(QRectF(s * 0.2, s * 0.44, s * 0.6, s * 0.12));
        if (which == Glyph::AddFile)
            path.addRect(QRectF(s * 0.44, s * 0.2, s * 0.12, s * 0.6));
        break;
    case Glyph::AddFolder:
        path.moveTo(s * 0.12, s * 0.25);
        path.lineTo(s * 0.4, s * 0.25);
        path.lineTo(s * 0.48, s * 0.35);
        path.lineTo(s * 0.88, s * 0.35);
        path.lineTo(s * 0.88, s * 0.8);
        path.lineTo(s * 0.12, s * 0.8);
        path.closeSubpath();
        break;
    case Glyph::Plugins: {
        // Three sliders of a mixing desk: the plug-ins' settings.
        p.setPen(line);
        // The slider lines at 0.25, 0.5 and 0.75 s are stroked at once; the knobs join the path at
        // different heights and are filled afterwards.
        for (int i = 0; i < 3; ++i) {
            const qreal x = s * (0.25 + 0.25 * i);
            p.drawLine(QPointF(x, s * 0.18), QPointF(x, s * 0.82));
        }
        p.setPen(Qt::NoPen);
        const qreal knobs[3] = {0.35, 0.62, 0.45};
        for (int i = 0; i < 3; ++i)
            path.addEllipse(QPointF(s * (0.25 + 0.25 * i), s * knobs[i]), s * 0.11, s * 0.11);
        break;
    }
    case Glyph::Minimise:
        path.addRect(QRectF(s * 0.25, s * 0.62, s * 0.5, s * 0.1));
        break;
    case Glyph::Close:
        p.setPen(line);
        p.drawLine(QPointF(s * 0.28, s * 0.28), QPointF(s * 0.72, s * 0.72));
        p.drawLine(QPointF(s * 0.72, s * 0.28), QPointF(s * 0.28, s * 0.72));
        // Close has no filled shape, so it returns before the path is drawn.
        return;
    }
    p.setPen(Qt::NoPen);
    p.drawPath(path);
}

// The pixmap has twice the physical pixels and a device pixel ratio of 2. Size 16 gives 32×32
// pixels laid out as 16×16, so drawGlyph works in logical units. The transparent fill leaves only
// the glyph visible.
QPixmap render(Glyph which, int size, const QColor& colour)
{
    constexpr qreal Scale = 2.0;
    QPixmap pixmap(int(size * Scale), int(size * Scale));
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(Scale);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    drawGlyph(painter, which, size);
    return pixmap;
}

// Answers LeftButton for SH_Slider_AbsoluteSetButtons, so a left click moves the handle straight
// to the click point instead of stepping a page. Every other hint goes to the base style.
class JumpingSliderStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// Qt picks the Active pixmap on hover. darker(180) divides the brightness by 1.8 for the Disabled
// state.
QIcon glyph(Glyph which, int size)
{
    QIcon icon;
    icon.addPixmap(render(which, size, GlyphColour), QIcon::Normal);
    icon.addPixmap(render(which, size, GlyphActive), QIcon::Active);
    icon.addPixmap(render(which, size, GlyphColour.darker(180)), QIcon::Disabled);
    return icon;
}

QStyle* sliderStyle()
{
    // Built once on the first call, so every caller gets the same pointer. It is parented to qApp,
    // which deletes it; a QApplication must therefore exist before the first call.
    static JumpingSliderStyle* style = [] {
        auto* s = new JumpingSliderStyle;
        s->setParent(qApp);
        return s;
    }();
    return style;
}

QString styleSheet()
{
    // Rules keyed by object name (#Display, #infomemo, ...) reach only widgets given exactly those
    // names.
    return QStringLiteral(R"(
QWidget#TForm1Body { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #23272e, stop:1 #16191e); }
QWidget { color: #d5dde3; font-size: 11px; }
QWidget#TitleBar { background: #101317; border-bottom: 1px solid #2c333b; }
QLabel#TitleText { color: #9fb0bd; font-weight: 600; letter-spacing: 1px; }
QFrame#Display { background: #07090b; border: 1px solid #2f3a44; border-radius: 6px; }
QLabel#label_State { color: #4ce09a; font-size: 13px; font-weight: 600; }
QLabel#samplerate, QLabel#channels { color: #7f93a3; }
QToolButton { background: #2b3139; border: 1px solid #3a424c; border-radius: 5px; padding: 2px; }
QToolButton:hover { background: #343c46; border-color: #4ce09a; }
QToolButton:pressed { background: #1c2127; }
QToolButton#spSkinButton2 { background: #2f6f52; border-color: #4ce09a; }
QToolButton#SpeedButton2, QToolButton#SpeedButton3 { background: transparent; border: none; }
QToolButton#SpeedButton3:hover { background: #b3363d; }
QSlider::groove:horizontal { height: 4px; background: #38404a; border-radius: 2px; }
QSlider::sub-page:horizontal { background: #4ce09a; border-radius: 2px; }
QSlider::handle:horizontal { background: #e6f0ea; width: 10px; margin: -4px 0; border-radius: 5px; }
QSlider::groove:vertical { width: 4px; background: #38404a; border-radius: 2px; }
QSlider::add-page:vertical { background: #3b8f6a; border-radius: 2px; }
QSlider::handle:vertical { background: #e6f0ea; height: 8px; margin: 0 -4px; border-radius: 4px; }
QCheckBox { spacing: 4px; color: #b9c6cf; }
QCheckBox::indicator { width: 10px; height: 10px; border: 1px solid #56616d; border-radius: 2px; background: #15181c; }
QCheckBox::indicator:checked { background: #4ce09a; border-color: #4ce09a; }
QTreeWidget#infomemo { background: #000000; color: #00ff00; border: 1px solid #2f3a44; border-radius: 4px;
    selection-background-color: #1f5e42; selection-color: #eaffef; outline: 0; }
QScrollBar:vertical { background: #0c0f12; width: 8px; }
QScrollBar::handle:vertical { background: #3a424c; border-radius: 4px; min-height: 20px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; }
QToolTip { color: #e6f0ea; background: #23272e; border: 1px solid #4ce09a; padding: 2px; }
)");
}

} // namespace PlayerSkin
