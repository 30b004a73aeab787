/*
 * A widget that shows an EditorEngine's document and turns mouse and wheel input into selection
 * and view changes on its Position. viewContent() gathers the style, visible channels, zoom, play
 * and recording state, and the visible range. paintEvent and renderView pass that content to
 * WaveformPainter. paintEvent draws through the asynchronous tile cache, keyed by
 * contentGeneration(), while renderView computes every tile at once for SaveWaveImage. Engine
 * signals and settings changes trigger update().
 */
#include "audioeditor/view/TAudioEditor2.h"

#include "audioeditor/view/ImmediateSpectrogramTiles.h"
#include "audioeditor/view/WaveImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace audioeditor {

TAudioEditor2::TAudioEditor2(QWidget* parent)
    : QWidget(parent), m_colors(m_style.colors, [this] { update(); }),
      m_scaleX(m_style.scaleX, kScaleXTypes, [this] { update(); }),
      m_scaleY(m_style.scaleY, kScaleYTypes, [this] { update(); }),
      m_channels([this] { update(); })
{
    // paintEvent covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events arrive only while a button is held, which is all that dragging needs.
    setMouseTracking(false);
    setMinimumSize(120, 60);
    connect(&m_engine, &EditorEngine::OnChangePosition, this, [this] {
        update();
        emit OnChangePosition();
    });
    connect(&m_engine, &EditorEngine::viewChanged, this, qOverload<>(&QWidget::update));
    connect(&m_engine, &EditorEngine::OnChangePlayPosition, this, &TAudioEditor2::OnChangePlayPosition);
    connect(&m_engine, &EditorEngine::OnMeter, this, &TAudioEditor2::OnMeter);
    connect(&m_engine, &EditorEngine::OnEndPlay, this, [this] {
        setPlayCursorVisible(false);
        emit OnEndPlay();
    });
    connect(&m_engine, &EditorEngine::recordingGrew, this, qOverload<>(&QWidget::update));
    connect(&m_tiles, &SpectrogramTileCache::tileArrived, this, qOverload<>(&QWidget::update));
}

TAudioEditor2::~TAudioEditor2() = default;

void TAudioEditor2::setTypeView(int type)
{
    // Any value other than 1 becomes 0.
    m_typeView = type == 1 ? 1 : 0;
    update();
}

void TAudioEditor2::setMarkerBarEnabled(bool enabled)
{
    m_style.markerBar = enabled;
    update();
}

void TAudioEditor2::setPlayCursorVisible(bool visible)
{
    m_playCursor = visible;
    update();
}

bool TAudioEditor2::Play(int mode)
{
    if (!m_engine.Play(mode))
        return false;
    setPlayCursorVisible(true);
    return true;
}

FrameRange TAudioEditor2::currentRange()
{
    return viewContent().range;
}

std::int64_t TAudioEditor2::leastVisibleFrames()
{
    // As the painter widens a short range: at most kMaxPixelsPerFrame pixels a frame.
    const int wave = viewGeometry().waveRect().width();
    // Rounds up, so the wave width is covered without exceeding kMaxPixelsPerFrame pixels per
    // frame.
    return (wave + WaveformPainter::kMaxPixelsPerFrame - 1) / WaveformPainter::kMaxPixelsPerFrame;
}

void TAudioEditor2::showRange(std::int64_t start, std::int64_t length)
{
    const std::int64_t total = m_engine.position().Total();
    // Keeps the length between the least visible length (or the whole document, if that is
    // shorter) and the whole document, then keeps the range inside the document.
    length = std::clamp<std::int64_t>(length, std::min(total, leastVisibleFrames()), total);
    start = std::clamp<std::int64_t>(start, 0, total - length);
    m_engine.position().setViewStart(start);
    m_engine.position().setViewEnd(start + length);
}

void TAudioEditor2::ZoomIn()
{
    if (!m_engine.hasDocument())
        return;
    const FrameRange r = currentRange();
    // Halves the length around the centre. For example, start 1000 and length 800 become start
    // 1200 and length 400.
    const std::int64_t length = std::max(leastVisibleFrames(), r.length() / 2);
    showRange(r.start + (r.length() - length) / 2, length);
}

void TAudioEditor2::ZoomOut()
{
    if (!m_engine.hasDocument())
        return;
    const FrameRange r = currentRange();
    const std::int64_t length = r.length() * 2;
    // Doubles the length around the centre: start 1000 and length 800 become start 600 and length
    // 1600, then showRange clamps the result.
    showRange(r.start - (length - r.length()) / 2, length);
}

void TAudioEditor2::ZoomFull()
{
    if (!m_engine.hasDocument())
        return;
    showRange(0, m_engine.position().Total());
}

void TAudioEditor2::SetVerticalZoom(int percent)
{
    m_verticalZoom = std::clamp(percent, 0, kMaxVerticalZoom);
    update();
}

std::uint64_t TAudioEditor2::contentGeneration()
{
    const Document* doc = m_engine.document();
    const std::uint64_t serial = doc ? doc->serial() : 0;
    const SampleBlock* block = nullptr;
    if (doc && !doc->state().channels.empty() && !doc->state().channels[0].blocks().empty())
        block = doc->state().channels[0].blocks().front().get();
    // The number changes when the document object, its serial or the first block of channel 0
    // changes. Tile keys carry it, so setGeneration() drops tiles made from the old content.
    if (doc != m_seenDocument || serial != m_seenSerial || block != m_seenBlock) {
        m_seenDocument = doc;
        m_seenSerial = serial;
        m_seenBlock = block;
        ++m_generation;
    }
    return m_generation;
}

ViewContent TAudioEditor2::viewContent()
{
    ViewContent content;
    content.state = m_engine.hasDocument() ? &m_engine.document()->state() : nullptr;
    content.style = m_style;
    content.channelVisible = m_channels.flags();
    content.verticalZoom = m_verticalZoom;
    content.typeView = m_typeView;
    content.showPlayCursor = m_playCursor;
    content.playPosition = m_engine.position().PlayPosition();
    content.generation = contentGeneration();
    // In engine state 2 the recording take and its start are passed along for the painter.
    if (m_engine.State() == 2) {
        content.take = m_engine.transport().take();
        content.takeStart = m_engine.recordingStart();
    }
    // The range in the width the wave area will really have.
    const ViewGeometry probe = WaveformPainter::geometry(content, size());
    const Position& p = m_engine.position();
    const std::int64_t total = viewTotal();
    // A view that reaches the document's end follows a take growing past it.
    const std::int64_t end = p.ViewEnd() >= p.Total() ? total : p.ViewEnd();
    content.range = WaveformPainter::visibleRange(p.ViewStart(), end, total, probe.waveRect().width());
    return content;
}

std::int64_t TAudioEditor2::viewTotal() const
{
    const std::int64_t total = m_engine.position().Total();
    const RecordedTake* take = m_engine.State() == 2 ? m_engine.transport().take() : nullptr;
    // While recording, the total stretches to the end of the take if that lies past the document's
    // end.
    return take ? std::max(total, m_engine.recordingStart() + take->frames()) : total;
}

ViewGeometry TAudioEditor2::viewGeometry()
{
    return WaveformPainter::geometry(viewContent(), size());
}

QImage TAudioEditor2::renderView()
{
    // These tiles live only for this call and are all computed synchronously.
    ImmediateSpectrogramTiles tiles;
    return WaveformPainter::paint(viewContent(), size(), &tiles);
}

bool TAudioEditor2::SaveWaveImage(const QString& fileName)
{
    QImage image;
    try {
        // renderView can throw BlockStoreError while reading audio. It is turned into m_lastError
        // and a false result.
        image = renderView();
    } catch (const BlockStoreError& e) {
        m_lastError = QStringLiteral("Cannot read the document's audio: %1").arg(QString::fromLocal8Bit(e.what()));
        return false;
    }
    return WaveImage::save(image, fileName, &m_lastError);
}

void TAudioEditor2::paintEvent(QPaintEvent*)
{
    // The frame buffer is reused until the widget's size changes.
    if (m_frame.size() != size())
        m_frame = QImage(size(), QImage::Format_RGB32);
    const ViewContent content = viewContent();
    // The generation is updated before beginFrame, so tiles made from old content are dropped
    // before this paint asks for new ones.
    m_tiles.setGeneration(content.generation);
    m_tiles.beginFrame();
    try {
        WaveformPainter::paint(content, m_frame, &m_tiles);
    } catch (const BlockStoreError& e) {
        // If the audio cannot be read, an error message is painted in place of the waveform.
        m_frame.fill(ViewStyle::toColor(m_style.colors.background));
        QPainter p(&m_frame);
        p.setPen(ViewStyle::toColor(m_style.colors.digitalWaveform));
        p.drawText(m_frame.rect(), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("Cannot read the document's audio: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    QPainter(this).drawImage(0, 0, m_frame);
}

std::int64_t TAudioEditor2::frameAt(int x)
{
    // Clamped to 0…Total, so clicks beyond the document's ends select its ends.
    return std::clamp<std::int64_t>(viewGeometry().frameAtX(x), 0, m_engine.position().Total());
}

void TAudioEditor2::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_engine.hasDocument())
        return;
    const ViewGeometry g = viewGeometry();
    const QPoint at = event->position().toPoint();
    if (g.scaleXRect().contains(at)) {
        emit OnScaleXClick();
        return;
    }
    if (g.scaleYRect().contains(at)) {
        emit OnScaleYClick();
        return;
    }
    if (g.markerBarRect().contains(at)) {
        const auto& markers = m_engine.document()->state().markers;
        // Markers are searched from last to first, so where markers overlap the later one wins.
        // GoToMarker takes a 1-based index.
        for (std::size_t i = markers.size(); i-- > 0;) {
            const int x0 = g.columnOf(markers[i].start);
            // A marker narrower than one column still gets a one-pixel target.
            const int x1 = std::max(x0, g.columnOf(markers[i].start + markers[i].length) - 1);
            if (at.x() >= x0 && at.x() <= x1) {
                m_engine.position().GoToMarker(int(i) + 1);
                return;
            }
        }
        return;
    }
    const std::int64_t frame = frameAt(at.x());
    Position& p = m_engine.position();
    if (event->modifiers() & Qt::ShiftModifier) {
        // Extend from the far end of the selection (or from the cursor).
        m_anchor = frame < p.SelStart() ? p.SelEnd() : p.SelStart();
        p.setSelection(std::min(m_anchor, frame), std::max(m_anchor, frame));
    } else {
        m_anchor = frame;
        p.setSelection(frame, frame);
    }
    m_dragging = true;
}

void TAudioEditor2::mouseMoveEvent(QMouseEvent* event)
{
    // Only drags that began with a press in the wave area change the selection.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton) || !m_engine.hasDocument())
        return;
    const std::int64_t frame = frameAt(event->position().toPoint().x());
    m_engine.position().setSelection(std::min(m_anchor, frame), std::max(m_anchor, frame));
}

void TAudioEditor2::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void TAudioEditor2::wheelEvent(QWheelEvent* event)
{
    if (!m_engine.hasDocument())
        return;
    const QPoint delta = event->angleDelta();
    // One notch is 120 units. Vertical wheel movement is used first, horizontal only when there is
    // none.
    const double steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
    if (steps == 0)
        return;
    const FrameRange r = currentRange();
    if (event->modifiers() & Qt::ControlModifier) {
        // Zoom about the frame under the pointer: it stays where it is.
        const std::int64_t pivot = frameAt(int(event->position().x()));
        // Each notch away from the user halves the length, and each notch toward the user doubles
        // it.
        const double factor = std::pow(0.5, steps);
        const std::int64_t total = m_engine.position().Total();
        const std::int64_t length = std::clamp<std::int64_t>(std::int64_t(std::llround(double(r.length()) * factor)),
                                                             std::min(total, leastVisibleFrames()), total);
        // Keeps the pivot at the same fraction of the view. With start 1000, length 800 and pivot
        // 1400, a new length of 400 gives start 1400 − 200 = 1200.
        const std::int64_t start = pivot - std::int64_t(std::llround(double(pivot - r.start) * length / double(r.length())));
        showRange(start, length);
    } else {
        // Scrolls by an eighth of the view per notch, at least one frame. Turning the wheel away
        // from the user moves toward the start.
        const std::int64_t shift = std::int64_t(std::llround(-steps * double(r.length()) / 8));
        showRange(r.start + (shift == 0 ? (steps > 0 ? -1 : 1) : shift), r.length());
    }
    event->accept();
}

} // namespace audioeditor
