#include "editor/EditorControl.h"

#include "tags/Genres.h"

namespace editor {

namespace {
QString args(std::initializer_list<double> values)
{
    QStringList texts;
    for (double value : values)
        texts << EditorControl::number(value);
    return texts.join(QLatin1Char(','));
}
} // namespace

EditorControl::EditorControl(QObject* parent)
    : QObject(parent)
{
    connect(&m_engine, &audioeditor::EditorEngine::OnBlockOperation, this, &EditorControl::OnBlockOperation);
    connect(&m_engine, &audioeditor::EditorEngine::OnEndOperation, this, &EditorControl::OnEndOperation);
    connect(&m_engine, &audioeditor::EditorEngine::OnChangePosition, this, &EditorControl::OnChangePosition);
    connect(&m_engine, &audioeditor::EditorEngine::operationFailed, this,
            [this](const QString& message) { m_lastError = message; });
}

EditorControl::~EditorControl() = default;

bool EditorControl::notAvailable(const QString& call)
{
    record(call);
    m_lastError = QStringLiteral("%1 is not available yet.").arg(call.section(QLatin1Char('('), 0, 0));
    return false;
}

bool EditorControl::forward(const QString& call, bool result)
{
    record(call);
    if (!result)
        m_lastError = m_engine.lastError();
    return result;
}

void EditorControl::setTypeView(int type)
{
    record(QStringLiteral("TypeView=%1").arg(type));
    m_typeView = type;
}

void EditorControl::setFileBufferSize(int kib)
{
    record(QStringLiteral("FileBufferSize=%1").arg(kib));
    m_engine.setFileBufferSize(kib);
}

bool EditorControl::isModified() const
{
    return m_engine.document() && m_engine.document()->isModified();
}

bool EditorControl::Open(const QString& fileName, int flags)
{
    return notAvailable(QStringLiteral("Open(%1,%2)").arg(fileName).arg(flags));
}

bool EditorControl::NewFile(int sampleRate, int channels)
{
    FileInfo.clear();
    return forward(QStringLiteral("NewFile(%1,%2)").arg(sampleRate).arg(channels),
                   m_engine.NewFile(sampleRate, channels));
}

bool EditorControl::Save(const QString& fileName, bool selectionOnly, int flags)
{
    return notAvailable(QStringLiteral("Save(%1,%2,%3)").arg(fileName).arg(selectionOnly ? 1 : 0).arg(flags));
}

bool EditorControl::SaveWaveImage(const QString& fileName)
{
    return notAvailable(QStringLiteral("SaveWaveImage(%1)").arg(fileName));
}

bool EditorControl::Play(int mode) { return notAvailable(QStringLiteral("Play(%1)").arg(mode)); }
bool EditorControl::Record(int mode) { return notAvailable(QStringLiteral("Record(%1)").arg(mode)); }

bool EditorControl::Stop()
{
    // Nothing plays or records yet, so stopping always succeeds; a running operation is not
    // the transport's to stop.
    record(QStringLiteral("Stop()"));
    m_state = 0;
    return true;
}

bool EditorControl::Pause() { return notAvailable(QStringLiteral("Pause()")); }
bool EditorControl::Continue() { return notAvailable(QStringLiteral("Continue()")); }
bool EditorControl::ZoomIn() { return notAvailable(QStringLiteral("ZoomIn()")); }
bool EditorControl::ZoomOut() { return notAvailable(QStringLiteral("ZoomOut()")); }

bool EditorControl::ZoomFull()
{
    record(QStringLiteral("ZoomFull()"));
    m_engine.position().showAll();
    return true;
}

bool EditorControl::SetVerticalZoom(int percent)
{
    record(QStringLiteral("SetVerticalZoom(%1)").arg(percent));
    return true;
}

bool EditorControl::Undo() { return forward(QStringLiteral("Undo()"), m_engine.Undo()); }
bool EditorControl::Redo() { return forward(QStringLiteral("Redo()"), m_engine.Redo()); }
bool EditorControl::Copy() { return forward(QStringLiteral("Copy()"), m_engine.Copy()); }
bool EditorControl::Cut() { return forward(QStringLiteral("Cut()"), m_engine.Cut()); }
bool EditorControl::Paste() { return forward(QStringLiteral("Paste()"), m_engine.Paste()); }
bool EditorControl::Delete() { return forward(QStringLiteral("Delete()"), m_engine.Delete()); }

bool EditorControl::PasteFromFile(const QString& fileName)
{
    return notAvailable(QStringLiteral("PasteFromFile(%1)").arg(fileName));
}

bool EditorControl::Mix(double documentPercent, double clipPercent)
{
    return forward(QStringLiteral("Mix(%1)").arg(args({documentPercent, clipPercent})),
                   m_engine.Mix(documentPercent, clipPercent));
}

bool EditorControl::MixFromFile(const QString& fileName, double documentPercent, double clipPercent)
{
    return notAvailable(QStringLiteral("MixFromFile(%1,%2)").arg(fileName, args({documentPercent, clipPercent})));
}

bool EditorControl::CopyToClipboard() { return notAvailable(QStringLiteral("CopyToClipboard()")); }
bool EditorControl::PasteFromClipboard() { return notAvailable(QStringLiteral("PasteFromClipboard()")); }

// FileInfo

std::uint32_t EditorControl::FileInfoObject::SampleRate() const
{
    const auto* document = m_control.engine().document();
    return document ? std::uint32_t(document->state().sampleRate) : 0;
}

QString EditorControl::FileInfoObject::Description() const
{
    const auto* document = m_control.engine().document();
    if (!document)
        return {};
    const auto& state = document->state();
    const int channels = state.channelCount();
    const QString layout = channels == 1   ? QStringLiteral("Mono")
                           : channels == 2 ? QStringLiteral("Stereo")
                                           : QStringLiteral("%1 channels").arg(channels);
    return QStringLiteral("%1 Hz; 16 Bit; %2").arg(state.sampleRate).arg(layout);
}

void EditorControl::FileInfoObject::clear()
{
    for (QString* text : {&Title, &Artist, &Album, &Copyright, &URL, &Composer, &EncodedBy, &Comment})
        text->clear();
    Genre = -1;
    Year = 0;
    Track = 0;
}

QString EditorControl::FileInfoObject::GenreName(int index) const
{
    return ID3GenreName(index);
}

// FileFormat

bool EditorControl::FileFormatObject::ChooseWaveFormat()
{
    return m_control.notAvailable(QStringLiteral("FileFormat.ChooseWaveFormat()"));
}

bool EditorControl::FileFormatObject::SetMp3Format(int frequency, int bitrate, int channels)
{
    return m_control.notAvailable(
        QStringLiteral("FileFormat.SetMp3Format(%1,%2,%3)").arg(frequency).arg(bitrate).arg(channels));
}

bool EditorControl::FileFormatObject::SetOggFormat(int frequency, int channels, int bitrate, int a, int b, int c)
{
    return m_control.notAvailable(QStringLiteral("FileFormat.SetOggFormat(%1)")
                                      .arg(args({double(frequency), double(channels), double(bitrate), double(a),
                                                 double(b), double(c)})));
}

bool EditorControl::FileFormatObject::SetWmaProfile(int number)
{
    return m_control.notAvailable(QStringLiteral("FileFormat.SetWmaProfile(%1)").arg(number));
}

bool EditorControl::FileFormatObject::SetVoxRate(int frequency)
{
    return m_control.notAvailable(QStringLiteral("FileFormat.SetVoxRate(%1)").arg(frequency));
}

bool EditorControl::FileFormatObject::SetRawFormat(int compression, int frequency, int channels, int bits)
{
    return m_control.notAvailable(QStringLiteral("FileFormat.SetRawFormat(%1)")
                                      .arg(args({double(compression), double(frequency), double(channels),
                                                 double(bits)})));
}

// Effects

#define ORVANE_EFFECT_UNAVAILABLE(name, ...) \
    m_control.notAvailable(QStringLiteral("Effects." name "(%1)").arg(args({__VA_ARGS__})))

bool EditorControl::EffectsObject::InsertSilence(std::int32_t milliseconds)
{
    return m_control.forward(QStringLiteral("Effects.InsertSilence(%1)").arg(milliseconds),
                             m_control.engine().InsertSilence(milliseconds));
}

bool EditorControl::EffectsObject::Reverse()
{
    return m_control.forward(QStringLiteral("Effects.Reverse()"), m_control.engine().Reverse());
}

bool EditorControl::EffectsObject::DeleteSilence()
{
    return m_control.notAvailable(QStringLiteral("Effects.DeleteSilence()"));
}
bool EditorControl::EffectsObject::Amplify(float percent) { return ORVANE_EFFECT_UNAVAILABLE("Amplify", percent); }
bool EditorControl::EffectsObject::Fade(float from, float to) { return ORVANE_EFFECT_UNAVAILABLE("Fade", from, to); }
bool EditorControl::EffectsObject::Stretch(float percent) { return ORVANE_EFFECT_UNAVAILABLE("Stretch", percent); }
bool EditorControl::EffectsObject::Normalize(float percent, std::int16_t flag)
{
    return ORVANE_EFFECT_UNAVAILABLE("Normalize", percent, double(flag));
}
bool EditorControl::EffectsObject::Invert() { return m_control.notAvailable(QStringLiteral("Effects.Invert()")); }
bool EditorControl::EffectsObject::Flanger(float a, float b, float c, float d, float e, float f)
{
    return ORVANE_EFFECT_UNAVAILABLE("Flanger", a, b, c, d, e, f);
}
bool EditorControl::EffectsObject::Delay(float a, float b, float c) { return ORVANE_EFFECT_UNAVAILABLE("Delay", a, b, c); }
bool EditorControl::EffectsObject::Vibrato(float a, float b, float c)
{
    return ORVANE_EFFECT_UNAVAILABLE("Vibrato", a, b, c);
}
bool EditorControl::EffectsObject::Reverb(float a, float b, float c, float d, float e, std::int32_t f)
{
    return ORVANE_EFFECT_UNAVAILABLE("Reverb", a, b, c, d, e, double(f));
}
bool EditorControl::EffectsObject::Compressor(float a, float b, float c)
{
    return ORVANE_EFFECT_UNAVAILABLE("Compressor", a, b, c);
}
bool EditorControl::EffectsObject::Phaser(float a, float b, float c) { return ORVANE_EFFECT_UNAVAILABLE("Phaser", a, b, c); }
bool EditorControl::EffectsObject::Chorus(float a, float b, float c, float d, float e, float f)
{
    return ORVANE_EFFECT_UNAVAILABLE("Chorus", a, b, c, d, e, f);
}
bool EditorControl::EffectsObject::Notch(float frequency, float depth)
{
    return ORVANE_EFFECT_UNAVAILABLE("Notch", frequency, depth);
}
bool EditorControl::EffectsObject::BandPass(float frequency, float depth)
{
    return ORVANE_EFFECT_UNAVAILABLE("BandPass", frequency, depth);
}
bool EditorControl::EffectsObject::HighPass(float frequency, float depth)
{
    return ORVANE_EFFECT_UNAVAILABLE("HighPass", frequency, depth);
}
bool EditorControl::EffectsObject::LowPass(float frequency, float depth)
{
    return ORVANE_EFFECT_UNAVAILABLE("LowPass", frequency, depth);
}
bool EditorControl::EffectsObject::HighShelf(float frequency, float gain, float depth)
{
    return ORVANE_EFFECT_UNAVAILABLE("HighShelf", frequency, gain, depth);
}
bool EditorControl::EffectsObject::LowShelf(float frequency, float gain, float depth)
{
    return ORVANE_EFFECT_UNAVAILABLE("LowShelf", frequency, gain, depth);
}
bool EditorControl::EffectsObject::FFTFilter(const std::vector<float>& gains)
{
    return m_control.notAvailable(QStringLiteral("Effects.FFTFilter(%1 gains)").arg(gains.size()));
}
bool EditorControl::EffectsObject::MixChannels(float left, float leftAndRight, float rightAndLeft, float right)
{
    return ORVANE_EFFECT_UNAVAILABLE("MixChannels", left, leftAndRight, rightAndLeft, right);
}

#undef ORVANE_EFFECT_UNAVAILABLE

// Devices and mixers: no sound device is driven yet, so the lists are empty and the levels are
// kept as set.

void EditorControl::MixerObject::Select(int line)
{
    m_control.record(QStringLiteral("Mixer.Select(%1)").arg(line));
    m_current = line;
}

QString EditorControl::MixerObject::Name() const
{
    return m_current >= 1 && m_current <= int(m_lines.size()) ? m_lines[size_t(m_current - 1)].name : QString();
}

bool EditorControl::MixerObject::Selected() const { return m_current >= 1 && m_current == m_selected; }

void EditorControl::MixerObject::setSelected(bool selected)
{
    m_control.record(QStringLiteral("Mixer.Selected=%1").arg(selected ? 1 : 0));
    if (selected)
        m_selected = m_current;
}

int EditorControl::MixerObject::Volume() const
{
    return m_current >= 1 && m_current <= int(m_lines.size()) ? m_lines[size_t(m_current - 1)].volume : m_volume;
}

void EditorControl::MixerObject::setVolume(int volume)
{
    m_control.record(QStringLiteral("Mixer.Volume=%1").arg(volume));
    if (m_current >= 1 && m_current <= int(m_lines.size()))
        m_lines[size_t(m_current - 1)].volume = volume;
    else
        m_volume = volume;
}

void EditorControl::MixerObject::setBalance(std::int16_t balance)
{
    m_control.record(QStringLiteral("Mixer.Balance=%1").arg(balance));
    m_balance = balance;
}

void EditorControl::DeviceObject::Select(int index)
{
    m_control.record(QStringLiteral("%1.Select(%2)").arg(m_name).arg(index));
    m_current = index;
}

QString EditorControl::DeviceObject::Name() const
{
    return m_current >= 0 && m_current < m_devices.size() ? m_devices[m_current] : QString();
}

void EditorControl::ChannelsObject::Select(int channel)
{
    m_control.record(QStringLiteral("Channels.Select(%1)").arg(channel));
    m_selected = channel;
}

bool EditorControl::ChannelsObject::Visible() const
{
    return m_selected >= 1 && m_selected <= 2 ? m_visible[size_t(m_selected - 1)] : false;
}

void EditorControl::ChannelsObject::setVisible(bool visible)
{
    m_control.record(QStringLiteral("Channels.Visible=%1").arg(visible ? 1 : 0));
    if (m_selected >= 1 && m_selected <= 2)
        m_visible[size_t(m_selected - 1)] = visible;
}

} // namespace editor
