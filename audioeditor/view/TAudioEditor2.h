#pragma once

// TAudioEditor2: the editing control as the editor's window holds it: the widget that fills the
// wave pane. It owns the engine (document, undo, edits, Position, Markers) and draws it with
// WaveformPainter; its sub-objects (Colors, ScaleX, ScaleY, Channels) forward to the drawing
// style, and the engine's calls are reached through engine().
//
//   TAudioEditor2 editor;
//   editor.engine().NewFile(44100, 2);
//   editor.Colors().setBackground(0);
//   editor.ZoomIn();
//   connect(&editor, &TAudioEditor2::OnChangePosition, window, &TfrmMain::SetPosition);
//   if (!editor.SaveWaveImage(path)) show(editor.lastError());
//
// The view: ViewStart/ViewEnd of Position are the visible range (ZoomIn halves it about its
// centre, ZoomOut doubles it, ZoomFull shows the whole document; at most 32 pixels per
// sample). SetVerticalZoom is in percent (100: full scale fills a lane; 0 … 1000). TypeView 0
// draws the waveform, 1 the spectrogram, whose tiles a worker computes and the view draws as
// they arrive.
//
// Mouse: a click in the wave area puts the cursor there (an empty selection), a drag selects,
// Shift+click extends the selection to the click; the wheel scrolls by an eighth of the view,
// Ctrl+wheel zooms about the pointer; a click on a scale raises OnScaleXClick/OnScaleYClick, a
// click on a marker in the marker bar selects its region (GoToMarker).
//
// Recording: the take shows as it arrives, drawn from where it goes; the view's length is then
// the document's or the take's end, whichever is further (viewTotal()), and a view that reaches
// the end follows it. The document itself changes at Stop, in one undo step.
//
// Failure: SaveWaveImage returns false and lastError() says why; a scratch file that cannot be
// read while drawing leaves the pane empty with the reason written in it. Owner thread only
// (the user-interface thread); events arrive on it.

#include "audioeditor/EditorEngine.h"
#include "audioeditor/view/AudioEditorChannels.h"
#include "audioeditor/view/AudioEditorColors.h"
#include "audioeditor/view/AudioEditorScale.h"
#include "audioeditor/view/SpectrogramTileCache.h"
#include "audioeditor/view/WaveformPainter.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace audioeditor {

class TAudioEditor2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxVerticalZoom = 1000;
    // ScaleX: samples, milliseconds; ScaleY: samples, normal value, dB.
    static constexpr int kScaleXTypes = 2;
    static constexpr int kScaleYTypes = 3;

    explicit TAudioEditor2(QWidget* parent = nullptr);
    ~TAudioEditor2() override;

    EditorEngine& engine() { return m_engine; }
    const EditorEngine& engine() const { return m_engine; }
    audioeditor::Position& position() { return m_engine.position(); }
    audioeditor::Markers& markers() { return m_engine.markers(); }

    AudioEditorColors& Colors() { return m_colors; }
    AudioEditorScale& ScaleX() { return m_scaleX; }
    AudioEditorScale& ScaleY() { return m_scaleY; }
    AudioEditorChannels& Channels() { return m_channels; }

    int TypeView() const { return m_typeView; }
    void setTypeView(int type);
    bool MarkerBarEnabled() const { return m_style.markerBar; }
    void setMarkerBarEnabled(bool enabled);
    // The transport shows the play cursor at Position's PlayPosition while it plays.
    void setPlayCursorVisible(bool visible);

    // Transport, forwarded to the engine (its contract says what each does); the play cursor
    // shows from Play until OnEndPlay. Errors: engine().lastError().
    bool Play(int mode);
    bool Record(int mode) { return m_engine.Record(mode); }
    void Stop() { m_engine.Stop(); }
    bool Pause() { return m_engine.Pause(); }
    bool Continue() { return m_engine.Continue(); }
    int State() const { return m_engine.State(); }
    AudioDevice& InputDevice() { return m_engine.InputDevice(); }
    AudioDevice& OutputDevice() { return m_engine.OutputDevice(); }

    void ZoomIn();
    void ZoomOut();
    void ZoomFull();
    void SetVerticalZoom(int percent);
    int VerticalZoom() const { return m_verticalZoom; }

    // The current view as a picture file: PNG when the name ends in ".png", BMP otherwise.
    bool SaveWaveImage(const QString& fileName);
    const QString& lastError() const { return m_lastError; }

    // What the pane shows, for pictures and tests: the painter's input and its layout.
    ViewContent viewContent();
    // The length the view spans: Position's Total, or while recording the end of the take if it
    // lies further.
    std::int64_t viewTotal() const;
    ViewGeometry viewGeometry();
    // The current view at the widget's size, spectral tiles computed on the spot.
    QImage renderView();

signals:
    void OnChangePosition();
    void OnChangePlayPosition();
    void OnMeter(int levelLeft, int levelRight);
    void OnEndPlay();
    void OnScaleXClick();
    void OnScaleYClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    FrameRange currentRange();
    void showRange(std::int64_t start, std::int64_t length);
    std::int64_t leastVisibleFrames();
    std::int64_t frameAt(int x);
    std::uint64_t contentGeneration();

    EditorEngine m_engine;
    ViewStyle m_style;
    AudioEditorColors m_colors;
    AudioEditorScale m_scaleX;
    AudioEditorScale m_scaleY;
    AudioEditorChannels m_channels;
    int m_typeView = 0;
    int m_verticalZoom = 100;
    bool m_playCursor = false;
    QString m_lastError;

    SpectrogramTileCache m_tiles;
    QImage m_frame;

    bool m_dragging = false;
    std::int64_t m_anchor = 0;

    // The content the spectrogram tiles were made from: a new generation when it changes.
    const Document* m_seenDocument = nullptr;
    std::uint64_t m_seenSerial = 0;
    const SampleBlock* m_seenBlock = nullptr;
    std::uint64_t m_generation = 1;
};

} // namespace audioeditor
