#pragma once
// EditorControl: the editing control as the editor's windows call it, with the control's own
// names and arguments (Open, Save, Play, Effects.Amplify (150), FileInfo.Title, Position ()…).
// It owns the control's widget (audioeditor::TAudioEditor2, which owns the engine) and forwards
// to it: NewFile, the edits, Undo/Redo, Effects.*, Position and Markers, the view (zoom,
// TypeView, visible channels, SaveWaveImage), the transport and the devices with their mixers,
// and the events, and the files: Open, Save, PasteFromFile, MixFromFile, the system clipboard,
// FileFormat and FileInfo. The window puts widget() into its wave pane. A failing call returns
// false with lastError() saying why, so the window's one error path shows it.
// Colours and scales are kept here as the settings store them (Windows RGB numbers, 16-bit
// true/false); applyStyle() hands them to the widget, which refuses a scale type outside its
// list and keeps drawing with the one it had.
//
//   EditorControl control;
//   control.NewFile(44100, 2);
//   if (!control.Effects.Amplify(150)) showError(control.lastError());
//   QString rate = QString::number(control.FileInfo.SampleRate());
//
// Open, Save and PasteFromFile answer with their result, as the window's steps need it; the
// work runs on the engine's worker meanwhile and the event loop goes on (the gauge, painting,
// Esc and closing, which may stop it: the engine's contract has the details).
//
// Every call is also appended to calls() as text ("Effects.Amplify(150)"), the order in which
// the window made them; tests and diagnostics read it.
//
// Owner thread only (the user-interface thread), like the engine; events arrive on that thread.
#include "audioeditor/EditorEngine.h"
#include "audioeditor/view/TAudioEditor2.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace editor {

class EditorControl;

// The sub-objects keep a reference to their control and report through it.
class ControlPart {
public:
    explicit ControlPart(EditorControl& control) : m_control(control) {}
protected:
    EditorControl& m_control;
};

class EditorControl : public QObject {
    Q_OBJECT
    // First member: the device sub-objects below refer into it.
    std::unique_ptr<audioeditor::TAudioEditor2> m_view;

public:
    explicit EditorControl(QObject* parent = nullptr);
    ~EditorControl() override;

    audioeditor::EditorEngine& engine() { return m_view->engine(); }
    const audioeditor::EditorEngine& engine() const { return m_view->engine(); }
    // The widget that draws the document; the window lays it out in its wave pane.
    audioeditor::TAudioEditor2& widget() { return *m_view; }

    // Properties.
    int TypeView() const { return m_view->TypeView(); }
    void setTypeView(int type);
    int FileBufferSize() const { return engine().FileBufferSize(); }
    void setFileBufferSize(int kib);
    bool CanUndo() const { return engine().CanUndo(); }
    bool CanRedo() const { return engine().CanRedo(); }
    // 0 idle, 1 playing (also paused), 2 recording.
    int State() const { return m_view->State(); }

    // Document.
    bool Open(const QString& fileName, int flags);
    bool NewFile(int sampleRate, int channels);
    bool Save(const QString& fileName, bool selectionOnly, int flags);
    bool SaveWaveImage(const QString& fileName);
    // Whether the document changed since it was opened, made or saved.
    bool isModified() const;

    // Transport.
    bool Play(int mode);
    bool Record(int mode);
    bool Stop();
    bool Pause();
    bool Continue();

    // View.
    bool ZoomIn();
    bool ZoomOut();
    bool ZoomFull();
    bool SetVerticalZoom(int percent);

    // Editing.
    bool Undo();
    bool Redo();
    bool Copy();
    bool Cut();
    bool Paste();
    bool Delete();
    bool PasteFromFile(const QString& fileName);
    bool Mix(double documentPercent, double clipPercent);
    bool MixFromFile(const QString& fileName, double documentPercent, double clipPercent);
    bool CopyToClipboard();
    bool PasteFromClipboard();

    audioeditor::Position& Position() { return engine().position(); }
    audioeditor::Markers& Markers() { return engine().markers(); }

    class FileInfoObject : public ControlPart {
    public:
        using ControlPart::ControlPart;
        QString Title, Artist, Album, Copyright, URL, Composer, EncodedBy, Comment;
        std::int16_t Genre = -1;
        std::int32_t Year = 0;
        std::int16_t Track = 0;
        std::uint32_t SampleRate() const;
        // The file's format as opened or saved ("MPEG Layer 3, 44100 Hz, 128 kbps, stereo");
        // for a new document "44100 Hz; 16 Bit; Stereo"; empty without a document.
        QString Description() const;
        QString GenreName(int index) const;
        // A new document carries no tag fields.
        void clear();
        // The tag fields from the engine (after Open, NewFile) and to it (before Save).
        void pull();
        void push() const;
    } FileInfo{*this};

    class FileFormatObject : public ControlPart {
    public:
        using ControlPart::ControlPart;
        bool ChooseWaveFormat();
        bool SetMp3Format(int frequency, int bitrate, int channels);
        bool SetOggFormat(int frequency, int channels, int bitrate, int a, int b, int c);
        bool SetWmaProfile(int number);
        bool SetVoxRate(int frequency);
        bool SetRawFormat(int compression, int frequency, int channels, int bits);
    private:
        bool choose(const QString& call, bool accepted);
    } FileFormat{*this};

    class EffectsObject : public ControlPart {
    public:
        using ControlPart::ControlPart;
        bool InsertSilence(std::int32_t milliseconds);
        bool DeleteSilence();
        bool Amplify(float percent);
        bool Fade(float from, float to);
        bool Stretch(float percent);
        bool Normalize(float percent, std::int16_t flag);
        bool Invert();
        bool Flanger(float a, float b, float c, float d, float e, float f);
        bool Delay(float a, float b, float c);
        bool Vibrato(float a, float b, float c);
        bool Reverb(float a, float b, float c, float d, float e, std::int32_t f);
        bool Reverse();
        bool Compressor(float a, float b, float c);
        bool Phaser(float a, float b, float c);
        bool Chorus(float a, float b, float c, float d, float e, float f);
        bool Notch(float frequency, float depth);
        bool BandPass(float frequency, float depth);
        bool HighPass(float frequency, float depth);
        bool LowPass(float frequency, float depth);
        bool HighShelf(float frequency, float gain, float depth);
        bool LowShelf(float frequency, float gain, float depth);
        bool FFTFilter(const std::vector<float>& gains);
        bool MixChannels(float left, float leftAndRight, float rightAndLeft, float right);
    } Effects{*this};

    // A device's mixer (the sound server's lines, or one software line "Master"; 1-based).
    // A device list with no device chosen has no lines: Count and Current are 0; the levels
    // still apply.
    class MixerObject : public ControlPart {
    public:
        MixerObject(EditorControl& control, audioeditor::AudioDevice& device, const bool& deviceChosen)
            : ControlPart(control), m_device(device), m_deviceChosen(deviceChosen) {}
        std::int16_t Count() const;
        int Current() const;
        void Select(int line);
        QString Name() const;
        bool Selected() const;
        void setSelected(bool selected);
        int Volume() const { return m_device.Mixer().Volume(); }
        void setVolume(int volume);
        std::int16_t Balance() const { return std::int16_t(m_device.Mixer().Balance()); }
        void setBalance(std::int16_t balance);
    private:
        audioeditor::AudioDevice& m_device;
        const bool& m_deviceChosen;
    };

    // A sound device list. Select takes the window's list position (from 0); Current answers
    // the chosen device counted from 1 (0: none), so Current − 1 is its list position. Select
    // of a position that names no device leaves no device chosen (Name empty, no mixer lines)
    // until a valid one is selected; the engine keeps using the last valid choice.
    class DeviceObject : public ControlPart {
    public:
        DeviceObject(EditorControl& control, audioeditor::AudioDevice& device, QString name)
            : ControlPart(control), Mixer(control, device, m_chosen), m_device(device), m_name(std::move(name)) {}
        int Count() const { return m_device.Count(); }
        int Current() const { return m_chosen ? m_device.Current() : 0; }
        void Select(int index);
        QString Name() const { return m_chosen ? m_device.Name() : QString(); }
        bool chosen() const { return m_chosen; }
        MixerObject Mixer;
    private:
        audioeditor::AudioDevice& m_device;
        QString m_name;
        bool m_chosen = true;
    };
    DeviceObject InputDevice{*this, m_view->InputDevice(), QStringLiteral("InputDevice")};
    DeviceObject OutputDevice{*this, m_view->OutputDevice(), QStringLiteral("OutputDevice")};

    class ChannelsObject : public ControlPart {
    public:
        using ControlPart::ControlPart;
        void Select(int channel);
        bool Visible() const;
        void setVisible(bool visible);
    } Channels{*this};

    struct ScaleObject {
        std::int16_t Visible = -1;
        std::int16_t Grid = 0;
        int Type = 1;
        int Orientation = 1;
    };
    ScaleObject ScaleX{-1, 0, 2, 1};
    ScaleObject ScaleY{-1, 0, 1, 1};

    struct ColorsObject {
        int DigitalWaveform = 16115416;
        int Background = 7290906;
        int SelectDigitalWaveform = 6309664;
        int SelectBackground = 16777215;
        int Grid = 5188612;
        int Cursor = 6975487;
        int PlayCursor = 8299342;
        int Boundary = 10454895;
        int Scales = 15000544;
    } Colors;

    // Hands Colors, ScaleX and ScaleY to the widget (after the settings or the style dialog
    // changed them).
    void applyStyle();
    // The drawing style those values give, as the widget takes them (for pictures without a
    // window).
    static audioeditor::ViewStyle viewStyleOf(const ColorsObject& colours, const ScaleObject& scaleX,
                                              const ScaleObject& scaleY);
    // The same values onto a widget's (or a bare style's) colour and scale objects.
    static void styleOnto(const ColorsObject& colours, const ScaleObject& scaleX, const ScaleObject& scaleY,
                          audioeditor::AudioEditorColors& toColours, audioeditor::AudioEditorScale& toScaleX,
                          audioeditor::AudioEditorScale& toScaleY);

    // Why the last failing call failed, in words for the user.
    QString lastError() const { return m_lastError; }
    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    // For the sub-objects: records a call; fails with a message.
    void record(const QString& call) { m_calls << call; }
    bool fail(const QString& message);
    bool forward(const QString& call, bool result);
    static QString number(double value) { return QString::number(value, 'g', 10); }

signals:
    void OnMeter(int levelLeft, int levelRight);
    void OnBlockOperation(qint16 percent);
    void OnEndOperation();
    void OnChangePosition();
    void OnChangePlayPosition();
    void OnEndPlay();
    void OnScaleXClick();
    void OnScaleYClick();
    // A long operation or a recording failed after its call had returned true; lastError()
    // says why. Comes before that operation's OnEndOperation.
    void operationFailed();

private:
    QString m_lastError;
    QStringList m_calls;
};

} // namespace editor
