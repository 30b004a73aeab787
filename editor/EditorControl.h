#pragma once
// EditorControl: the editing control as the editor's windows call it, with the control's own
// names and arguments (Open, Save, Play, Effects.Amplify (150), FileInfo.Title, Position ()…).
// It forwards to the editing engine (audioeditor::EditorEngine) for what the engine does today:
// NewFile, the edits, Undo/Redo, InsertSilence and Reverse, Position and Markers, the long
// operation events. Parts of the control that are not in the engine yet (file formats,
// effects, transport, devices, drawing) answer as a failing call does: false, with
// lastError() saying "<call> is not available yet.", so the window's one error path shows it.
// Plain values the control only keeps (colours, scales, tag fields, visible channels) are kept
// here so they round-trip through the settings.
//
//   EditorControl control;
//   control.NewFile(44100, 2);
//   if (!control.Effects.Amplify(150)) showError(control.lastError());
//   QString rate = QString::number(control.FileInfo.SampleRate());
//
// Every call is also appended to calls() as text ("Effects.Amplify(150)"), the order in which
// the window made them; tests and diagnostics read it.
//
// Owner thread only (the user-interface thread), like the engine; events arrive on that thread.
#include "audioeditor/EditorEngine.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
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
public:
    explicit EditorControl(QObject* parent = nullptr);
    ~EditorControl() override;

    audioeditor::EditorEngine& engine() { return m_engine; }
    const audioeditor::EditorEngine& engine() const { return m_engine; }

    // Properties.
    int TypeView() const { return m_typeView; }
    void setTypeView(int type);
    int FileBufferSize() const { return m_engine.FileBufferSize(); }
    void setFileBufferSize(int kib);
    bool CanUndo() const { return m_engine.CanUndo(); }
    bool CanRedo() const { return m_engine.CanRedo(); }
    // 0 idle, 1 playing, 2 recording.
    int State() const { return m_state; }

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

    audioeditor::Position& Position() { return m_engine.position(); }
    audioeditor::Markers& Markers() { return m_engine.markers(); }

    class FileInfoObject : public ControlPart {
    public:
        using ControlPart::ControlPart;
        QString Title, Artist, Album, Copyright, URL, Composer, EncodedBy, Comment;
        std::int16_t Genre = -1;
        std::int32_t Year = 0;
        std::int16_t Track = 0;
        std::uint32_t SampleRate() const;
        // "44100 Hz; 16 Bit; Stereo"; empty without a document.
        QString Description() const;
        QString GenreName(int index) const;
        // A new document carries no tag fields.
        void clear();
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

    // A mixer: its lines (1-based) with names, the selected recording line and levels.
    class MixerObject : public ControlPart {
    public:
        using ControlPart::ControlPart;
        std::int16_t Count() const { return std::int16_t(m_lines.size()); }
        int Current() const { return m_current; }
        void Select(int line);
        QString Name() const;
        bool Selected() const;
        void setSelected(bool selected);
        int Volume() const;
        void setVolume(int volume);
        std::int16_t Balance() const { return m_balance; }
        void setBalance(std::int16_t balance);
        struct Line {
            QString name;
            int volume = 65535;
        };
        std::vector<Line> m_lines;
        int m_current = 0;
        int m_selected = 0;
        std::int16_t m_balance = 100;
        int m_volume = 65535;
    };

    // A sound device list (0-based indexes) and the mixer of the selected device.
    class DeviceObject : public ControlPart {
    public:
        DeviceObject(EditorControl& control, QString name) : ControlPart(control), m_name(std::move(name)) {}
        int Count() const { return int(m_devices.size()); }
        int Current() const { return m_current; }
        void Select(int index);
        QString Name() const;
        MixerObject Mixer{m_control};
        QStringList m_devices;
        int m_current = 0;
    private:
        QString m_name;
    };
    DeviceObject InputDevice{*this, QStringLiteral("InputDevice")};
    DeviceObject OutputDevice{*this, QStringLiteral("OutputDevice")};

    class ChannelsObject : public ControlPart {
    public:
        using ControlPart::ControlPart;
        void Select(int channel);
        bool Visible() const;
        void setVisible(bool visible);
    private:
        int m_selected = 1;
        std::array<bool, 2> m_visible{true, true};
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

    // Why the last failing call failed, in words for the user.
    QString lastError() const { return m_lastError; }
    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    // For the sub-objects: records a call; fails it as not available yet.
    void record(const QString& call) { m_calls << call; }
    bool notAvailable(const QString& call);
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

private:
    audioeditor::EditorEngine m_engine;
    int m_typeView = 0;
    int m_state = 0;
    QString m_lastError;
    QStringList m_calls;
};

} // namespace editor
