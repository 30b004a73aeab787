/*
 * Turns each call from the editor's windows into a call on the widget or engine that the control
 * owns. It records the call as text in calls() and, on failure, stores the reason for lastError().
 * The constructor relays the engine's and widget's signals as the control's own. FileInfo copies
 * tag fields out of the engine after a successful Open, empties them after NewFile and copies them
 * back in before each Save. FileFormat, Effects, the devices and their mixers log and forward in
 * the same way, and the style values are converted onto the widget's colour and scale objects.
 */
#include "editor/EditorControl.h"

#include "audioeditor/clipboard/EditorClipboard.h"
#include "tags/Genres.h"

namespace editor {

namespace {
// Joins the numbers with commas, each written by number() with up to ten significant digits: {150,
// 50} gives "150,50". Float arguments are widened to double first, so 0.1f is logged as
// "0.1000000015".
QString args(std::initializer_list<double> values)
{
    QStringList texts;
    for (double value : values)
        texts << EditorControl::number(value);
    return texts.join(QLatin1Char(','));
}
} // namespace

// The widget is created in the initializer, before the device sub-objects that the header declares
// after it take references into it.
EditorControl::EditorControl(QObject* parent)
    : QObject(parent), m_view(std::make_unique<audioeditor::TAudioEditor2>())
{
    // The engine belongs to the widget, so this pointer stays valid for as long as m_view holds
    // the widget.
    auto* engine = &m_view->engine();
    connect(engine, &audioeditor::EditorEngine::OnBlockOperation, this, &EditorControl::OnBlockOperation);
    connect(engine, &audioeditor::EditorEngine::OnEndOperation, this, &EditorControl::OnEndOperation);
    connect(m_view.get(), &audioeditor::TAudioEditor2::OnChangePosition, this, [this] {
        // An empty document shows nothing; the first sound that arrives is shown whole, not
        // from an empty view that zoom could only widen step by step.
        auto& position = this->engine().position();
        // This test runs on every position change but only acts while the view range is empty, so
        // a zoom the user set is kept once a range exists.
        if (position.Total() > 0 && position.ViewEnd() <= position.ViewStart())
            position.showAll();
        emit OnChangePosition();
    });
    // The message is stored before the signal is emitted, so a slot that calls lastError() reads
    // this failure and not an earlier one.
    connect(engine, &audioeditor::EditorEngine::operationFailed, this,
            [this](const QString& message) {
                m_lastError = message;
                emit operationFailed();
            });
    connect(m_view.get(), &audioeditor::TAudioEditor2::OnChangePlayPosition, this,
            &EditorControl::OnChangePlayPosition);
    connect(m_view.get(), &audioeditor::TAudioEditor2::OnMeter, this, &EditorControl::OnMeter);
    connect(m_view.get(), &audioeditor::TAudioEditor2::OnEndPlay, this, &EditorControl::OnEndPlay);
    connect(m_view.get(), &audioeditor::TAudioEditor2::OnScaleXClick, this, &EditorControl::OnScaleXClick);
    connect(m_view.get(), &audioeditor::TAudioEditor2::OnScaleYClick, this, &EditorControl::OnScaleYClick);
    applyStyle();
}

// The widget usually sits in the window's pane by now; deleting it takes it out of there.
EditorControl::~EditorControl() = default;

// Always returns false, so a caller can set the message and fail in one return statement.
bool EditorControl::fail(const QString& message)
{
    m_lastError = message;
    return false;
}

// Every call is recorded whether it succeeds or fails. lastError() is overwritten only on failure
// and is never cleared on success, so it can still hold an older message.
bool EditorControl::forward(const QString& call, bool result)
{
    record(call);
    if (!result)
        m_lastError = engine().lastError();
    return result;
}

void EditorControl::setTypeView(int type)
{
    record(QStringLiteral("TypeView=%1").arg(type));
    m_view->setTypeView(type);
}

void EditorControl::setFileBufferSize(int kib)
{
    record(QStringLiteral("FileBufferSize=%1").arg(kib));
    engine().setFileBufferSize(kib);
}

// False when no document exists, for example before the first Open or NewFile.
bool EditorControl::isModified() const
{
    return engine().document() && engine().document()->isModified();
}

// flags appears only in the recorded text; the engine's Open receives the file name alone. Tags
// are pulled only after a successful open, so a failed Open leaves the previous tag fields in
// place.
bool EditorControl::Open(const QString& fileName, int flags)
{
    const bool opened = forward(QStringLiteral("Open(%1,%2)").arg(fileName).arg(flags), engine().Open(fileName));
    if (opened)
        FileInfo.pull();
    return opened;
}

// The tag fields are cleared even when NewFile fails.
bool EditorControl::NewFile(int sampleRate, int channels)
{
    const bool made = forward(QStringLiteral("NewFile(%1,%2)").arg(sampleRate).arg(channels),
                              engine().NewFile(sampleRate, channels));
    FileInfo.clear();
    return made;
}

// The tags are pushed before the engine saves, so the file gets the fields as the window last set
// them. The push happens even if the save then fails.
bool EditorControl::Save(const QString& fileName, bool selectionOnly, int flags)
{
    FileInfo.push();
    return forward(QStringLiteral("Save(%1,%2,%3)").arg(fileName).arg(selectionOnly ? 1 : 0).arg(flags),
                   engine().Save(fileName, selectionOnly));
}

// The picture is drawn by the widget, so its error text comes from the view and not the engine;
// this is why forward is not used here.
bool EditorControl::SaveWaveImage(const QString& fileName)
{
    record(QStringLiteral("SaveWaveImage(%1)").arg(fileName));
    if (m_view->SaveWaveImage(fileName))
        return true;
    m_lastError = m_view->lastError();
    return false;
}

// The result comes from the view, but on failure forward takes the message from the engine's
// lastError().
bool EditorControl::Play(int mode) { return forward(QStringLiteral("Play(%1)").arg(mode), m_view->Play(mode)); }
bool EditorControl::Record(int mode) { return forward(QStringLiteral("Record(%1)").arg(mode), m_view->Record(mode)); }

// Always answers true, whether or not anything was playing or recording.
bool EditorControl::Stop()
{
    // Stopping ends playback or a take; a running operation is not the transport's to stop.
    record(QStringLiteral("Stop()"));
    m_view->Stop();
    return true;
}

bool EditorControl::Pause() { return forward(QStringLiteral("Pause()"), m_view->Pause()); }
bool EditorControl::Continue() { return forward(QStringLiteral("Continue()"), m_view->Continue()); }

// The zoom calls have no failing case and answer true every time.
bool EditorControl::ZoomIn()
{
    record(QStringLiteral("ZoomIn()"));
    m_view->ZoomIn();
    return true;
}

bool EditorControl::ZoomOut()
{
    record(QStringLiteral("ZoomOut()"));
    m_view->ZoomOut();
    return true;
}

bool EditorControl::ZoomFull()
{
    record(QStringLiteral("ZoomFull()"));
    m_view->ZoomFull();
    return true;
}

bool EditorControl::SetVerticalZoom(int percent)
{
    record(QStringLiteral("SetVerticalZoom(%1)").arg(percent));
    m_view->SetVerticalZoom(percent);
    return true;
}

// Each colour is cast to uint32_t unchanged. A scale flag counts as set when nonzero, so the
// settings' -1 (16-bit true) becomes visible and 0 becomes hidden; with the defaults, both scales
// are visible without a grid.
void EditorControl::styleOnto(const ColorsObject& colours, const ScaleObject& scaleX, const ScaleObject& scaleY,
                              audioeditor::AudioEditorColors& toColours, audioeditor::AudioEditorScale& toScaleX,
                              audioeditor::AudioEditorScale& toScaleY)
{
    toColours.setDigitalWaveform(std::uint32_t(colours.DigitalWaveform));
    toColours.setBackground(std::uint32_t(colours.Background));
    toColours.setSelectDigitalWaveform(std::uint32_t(colours.SelectDigitalWaveform));
    toColours.setSelectBackground(std::uint32_t(colours.SelectBackground));
    toColours.setGrid(std::uint32_t(colours.Grid));
    toColours.setCursor(std::uint32_t(colours.Cursor));
    toColours.setPlayCursor(std::uint32_t(colours.PlayCursor));
    toColours.setBoundary(std::uint32_t(colours.Boundary));
    toColours.setScales(std::uint32_t(colours.Scales));
    auto applyScale = [](const ScaleObject& from, audioeditor::AudioEditorScale& to) {
        to.setVisible(from.Visible != 0);
        to.setGrid(from.Grid != 0);
        to.setType(from.Type); // a type outside the list keeps the one drawn
        to.setOrientation(from.Orientation);
    };
    applyScale(scaleX, toScaleX);
    applyScale(scaleY, toScaleY);
}

void EditorControl::applyStyle()
{
    // Writes through the widget's own colour and scale objects, so the widget receives the values
    // just as a bare style does in viewStyleOf.
    styleOnto(Colors, ScaleX, ScaleY, m_view->Colors(), m_view->ScaleX(), m_view->ScaleY());
}

// Builds the colour and scale objects over a bare ViewStyle with empty callbacks, so nothing is
// asked to redraw. The scale types are checked against the widget's own kScaleXTypes and
// kScaleYTypes lists, exactly as on a live widget.
audioeditor::ViewStyle EditorControl::viewStyleOf(const ColorsObject& colours, const ScaleObject& scaleX,
                                                  const ScaleObject& scaleY)
{
    audioeditor::ViewStyle style;
    audioeditor::AudioEditorColors toColours(style.colors, [] {});
    audioeditor::AudioEditorScale toScaleX(style.scaleX, audioeditor::TAudioEditor2::kScaleXTypes, [] {});
    audioeditor::AudioEditorScale toScaleY(style.scaleY, audioeditor::TAudioEditor2::kScaleYTypes, [] {});
    styleOnto(colours, scaleX, scaleY, toColours, toScaleX, toScaleY);
    return style;
}

// The editing calls pass the engine's result straight through forward, so each one is logged once
// and reports the engine's message when it fails.
bool EditorControl::Undo() { return forward(QStringLiteral("Undo()"), engine().Undo()); }
bool EditorControl::Redo() { return forward(QStringLiteral("Redo()"), engine().Redo()); }
bool EditorControl::Copy() { return forward(QStringLiteral("Copy()"), engine().Copy()); }
bool EditorControl::Cut() { return forward(QStringLiteral("Cut()"), engine().Cut()); }
bool EditorControl::Paste() { return forward(QStringLiteral("Paste()"), engine().Paste()); }
bool EditorControl::Delete() { return forward(QStringLiteral("Delete()"), engine().Delete()); }

bool EditorControl::PasteFromFile(const QString& fileName)
{
    return forward(QStringLiteral("PasteFromFile(%1)").arg(fileName), engine().PasteFromFile(fileName));
}

bool EditorControl::Mix(double documentPercent, double clipPercent)
{
    return forward(QStringLiteral("Mix(%1)").arg(args({documentPercent, clipPercent})),
                   engine().Mix(documentPercent, clipPercent));
}

bool EditorControl::MixFromFile(const QString& fileName, double documentPercent, double clipPercent)
{
    return forward(QStringLiteral("MixFromFile(%1,%2)").arg(fileName, args({documentPercent, clipPercent})),
                   engine().MixFromFile(fileName, documentPercent, clipPercent));
}

// A new EditorClipboard is made over the engine for each call; nothing of it is kept between
// calls.
bool EditorControl::CopyToClipboard()
{
    return forward(QStringLiteral("CopyToClipboard()"), audioeditor::EditorClipboard(engine()).CopyToClipboard());
}

bool EditorControl::PasteFromClipboard()
{
    return forward(QStringLiteral("PasteFromClipboard()"), audioeditor::EditorClipboard(engine()).PasteFromClipboard());
}

// FileInfo

std::uint32_t EditorControl::FileInfoObject::SampleRate() const
{
    // 0 when there is no document.
    const auto* document = m_control.engine().document();
    return document ? std::uint32_t(document->state().sampleRate) : 0;
}

QString EditorControl::FileInfoObject::Description() const
{
    const auto* document = m_control.engine().document();
    if (!document)
        return {};
    // A description recorded by the engine when the file was opened or saved takes precedence.
    // Otherwise one is built from the state, and it always says "16 Bit": 48000 Hz with 6 channels
    // gives "48000 Hz; 16 Bit; 6 channels".
    if (const QString& opened = m_control.engine().FileInfo().Description; !opened.isEmpty())
        return opened;
    const auto& state = document->state();
    const int channels = state.channelCount();
    const QString layout = channels == 1   ? QStringLiteral("Mono")
                           : channels == 2 ? QStringLiteral("Stereo")
                                           : QStringLiteral("%1 channels").arg(channels);
    return QStringLiteral("%1 Hz; 16 Bit; %2").arg(state.sampleRate).arg(layout);
}

// Resets the fields to the same values as the member initializers: empty texts, Genre -1, Year 0
// and Track 0.
void EditorControl::FileInfoObject::clear()
{
    for (QString* text : {&Title, &Artist, &Album, &Copyright, &URL, &Composer, &EncodedBy, &Comment})
        text->clear();
    Genre = -1;
    Year = 0;
    Track = 0;
}

// Genre and Track are narrowed to int16_t on the way in and widened back on push, so only values
// that fit in 16 bits make the round trip unchanged.
void EditorControl::FileInfoObject::pull()
{
    const auto& info = m_control.engine().FileInfo();
    Title = info.Title;
    Artist = info.Artist;
    Album = info.Album;
    Copyright = info.Copyright;
    URL = info.URL;
    Composer = info.Composer;
    EncodedBy = info.EncodedBy;
    Comment = info.Comment;
    Genre = std::int16_t(info.Genre);
    Year = info.Year;
    Track = std::int16_t(info.Track);
}

// This is const because it writes to the engine's FileInfo through m_control, not to this object's
// own fields.
void EditorControl::FileInfoObject::push() const
{
    auto& info = m_control.engine().FileInfo();
    info.Title = Title;
    info.Artist = Artist;
    info.Album = Album;
    info.Copyright = Copyright;
    info.URL = URL;
    info.Composer = Composer;
    info.EncodedBy = EncodedBy;
    info.Comment = Comment;
    info.Genre = Genre;
    info.Year = Year;
    info.Track = Track;
}

// Looks up any index in the ID3 genre list; it does not read this object's Genre.
QString EditorControl::FileInfoObject::GenreName(int index) const
{
    return ID3GenreName(index);
}

// FileFormat

// The engine's FileFormat keeps the choices for the next saves and headerless opens.

bool EditorControl::FileFormatObject::choose(const QString& call, bool accepted)
{
    // On refusal the message comes from the engine's FileFormat, not from engine().lastError().
    // fail's false is discarded and accepted is returned.
    m_control.record(call);
    if (!accepted)
        m_control.fail(m_control.engine().FileFormat().lastError());
    return accepted;
}

bool EditorControl::FileFormatObject::ChooseWaveFormat()
{
    // The document's own rate, channels and sample size: a conversion to WAV keeps them.
    return choose(QStringLiteral("FileFormat.ChooseWaveFormat()"), m_control.engine().FileFormat().ChooseWaveFormat());
}

bool EditorControl::FileFormatObject::SetMp3Format(int frequency, int bitrate, int channels)
{
    return choose(QStringLiteral("FileFormat.SetMp3Format(%1,%2,%3)").arg(frequency).arg(bitrate).arg(channels),
                  m_control.engine().FileFormat().SetMp3Format(frequency, bitrate, channels));
}

// All six numbers are logged as one comma-joined list: 44100, 2 and 128 with three zeros give
// "FileFormat.SetOggFormat(44100,2,128,0,0,0)".
bool EditorControl::FileFormatObject::SetOggFormat(int frequency, int channels, int bitrate, int a, int b, int c)
{
    return choose(QStringLiteral("FileFormat.SetOggFormat(%1)")
                      .arg(args({double(frequency), double(channels), double(bitrate), double(a), double(b),
                                 double(c)})),
                  m_control.engine().FileFormat().SetOggFormat(frequency, channels, bitrate, a, b, c));
}

bool EditorControl::FileFormatObject::SetWmaProfile(int number)
{
    return choose(QStringLiteral("FileFormat.SetWmaProfile(%1)").arg(number),
                  m_control.engine().FileFormat().SetWmaProfile(number));
}

bool EditorControl::FileFormatObject::SetVoxRate(int frequency)
{
    return choose(QStringLiteral("FileFormat.SetVoxRate(%1)").arg(frequency),
                  m_control.engine().FileFormat().SetVoxRate(frequency));
}

// compression is logged as a plain number, alongside the rate, channels and bits.
bool EditorControl::FileFormatObject::SetRawFormat(int compression, int frequency, int channels, int bits)
{
    return choose(QStringLiteral("FileFormat.SetRawFormat(%1)")
                      .arg(args({double(compression), double(frequency), double(channels), double(bits)})),
                  m_control.engine().FileFormat().SetRawFormat(compression, frequency, channels, bits));
}

// Effects

// Each call is logged with the arguments the window passed and forwarded to the engine's
// Effects; a long effect reports its own failure later through operationFailed.
#define ORVANE_EFFECT(name, call, ...) \
    m_control.forward(QStringLiteral("Effects." name "(%1)").arg(args({__VA_ARGS__})), \
                      m_control.engine().effects().call)

// The whole milliseconds value is logged directly, without going through args.
bool EditorControl::EffectsObject::InsertSilence(std::int32_t milliseconds)
{
    return m_control.forward(QStringLiteral("Effects.InsertSilence(%1)").arg(milliseconds),
                             m_control.engine().effects().InsertSilence(milliseconds));
}

bool EditorControl::EffectsObject::Reverse()
{
    return m_control.forward(QStringLiteral("Effects.Reverse()"), m_control.engine().effects().Reverse());
}

bool EditorControl::EffectsObject::DeleteSilence()
{
    return m_control.forward(QStringLiteral("Effects.DeleteSilence()"), m_control.engine().effects().DeleteSilence());
}
// The macro logs the given arguments and forwards the engine call: Amplify(150) records
// "Effects.Amplify(150)".
bool EditorControl::EffectsObject::Amplify(float percent) { return ORVANE_EFFECT("Amplify", Amplify(percent), percent); }
bool EditorControl::EffectsObject::Fade(float from, float to) { return ORVANE_EFFECT("Fade", Fade(from, to), from, to); }
bool EditorControl::EffectsObject::Stretch(float percent) { return ORVANE_EFFECT("Stretch", Stretch(percent), percent); }
// The engine receives flag as a bool, but the log keeps the number given: flag -1 is logged as
// "-1" and passed as true.
bool EditorControl::EffectsObject::Normalize(float percent, std::int16_t flag)
{
    return ORVANE_EFFECT("Normalize", Normalize(percent, flag != 0), percent, double(flag));
}
bool EditorControl::EffectsObject::Invert()
{
    return m_control.forward(QStringLiteral("Effects.Invert()"), m_control.engine().effects().Invert());
}
bool EditorControl::EffectsObject::Flanger(float a, float b, float c, float d, float e, float f)
{
    return ORVANE_EFFECT("Flanger", Flanger(a, b, c, d, e, f), a, b, c, d, e, f);
}
bool EditorControl::EffectsObject::Delay(float a, float b, float c) { return ORVANE_EFFECT("Delay", Delay(a, b, c), a, b, c); }
bool EditorControl::EffectsObject::Vibrato(float a, float b, float c)
{
    return ORVANE_EFFECT("Vibrato", Vibrato(a, b, c), a, b, c);
}
// The integer last argument is widened to double only for the log text.
bool EditorControl::EffectsObject::Reverb(float a, float b, float c, float d, float e, std::int32_t f)
{
    return ORVANE_EFFECT("Reverb", Reverb(a, b, c, d, e, f), a, b, c, d, e, double(f));
}
bool EditorControl::EffectsObject::Compressor(float a, float b, float c)
{
    return ORVANE_EFFECT("Compressor", Compressor(a, b, c), a, b, c);
}
bool EditorControl::EffectsObject::Phaser(float a, float b, float c) { return ORVANE_EFFECT("Phaser", Phaser(a, b, c), a, b, c); }
bool EditorControl::EffectsObject::Chorus(float a, float b, float c, float d, float e, float f)
{
    return ORVANE_EFFECT("Chorus", Chorus(a, b, c, d, e, f), a, b, c, d, e, f);
}
bool EditorControl::EffectsObject::Notch(float frequency, float depth)
{
    return ORVANE_EFFECT("Notch", Notch(frequency, depth), frequency, depth);
}
bool EditorControl::EffectsObject::BandPass(float frequency, float depth)
{
    return ORVANE_EFFECT("BandPass", BandPass(frequency, depth), frequency, depth);
}
bool EditorControl::EffectsObject::HighPass(float frequency, float depth)
{
    return ORVANE_EFFECT("HighPass", HighPass(frequency, depth), frequency, depth);
}
bool EditorControl::EffectsObject::LowPass(float frequency, float depth)
{
    return ORVANE_EFFECT("LowPass", LowPass(frequency, depth), frequency, depth);
}
bool EditorControl::EffectsObject::HighShelf(float frequency, float gain, float depth)
{
    return ORVANE_EFFECT("HighShelf", HighShelf(frequency, gain, depth), frequency, gain, depth);
}
bool EditorControl::EffectsObject::LowShelf(float frequency, float gain, float depth)
{
    return ORVANE_EFFECT("LowShelf", LowShelf(frequency, gain, depth), frequency, gain, depth);
}
// Only the number of gains is logged: 512 values record "Effects.FFTFilter(512 gains)".
bool EditorControl::EffectsObject::FFTFilter(const std::vector<float>& gains)
{
    return m_control.forward(QStringLiteral("Effects.FFTFilter(%1 gains)").arg(gains.size()),
                             m_control.engine().effects().FFTFilter(gains));
}
bool EditorControl::EffectsObject::MixChannels(float left, float leftAndRight, float rightAndLeft, float right)
{
    return ORVANE_EFFECT("MixChannels", MixChannels(left, leftAndRight, rightAndLeft, right), left, leftAndRight,
                         rightAndLeft, right);
}

#undef ORVANE_EFFECT

// Devices and mixers.

std::int16_t EditorControl::MixerObject::Count() const
{
    // 0 unless a device is chosen and the device's Current is at least 1; otherwise the mixer's
    // count is narrowed to int16_t.
    return m_deviceChosen && m_device.Current() >= 1 ? std::int16_t(m_device.Mixer().Count()) : std::int16_t(0);
}

// Current, Name and Selected read the mixer only when Count() is above 0; otherwise they answer 0,
// empty or false.
int EditorControl::MixerObject::Current() const { return Count() > 0 ? m_device.Mixer().Current() : 0; }

// Select and the setters are not gated by Count(). They reach the mixer even with no device
// chosen, as the levels still apply.
void EditorControl::MixerObject::Select(int line)
{
    m_control.record(QStringLiteral("Mixer.Select(%1)").arg(line));
    m_device.Mixer().Select(line);
}

QString EditorControl::MixerObject::Name() const { return Count() > 0 ? m_device.Mixer().Name() : QString(); }

bool EditorControl::MixerObject::Selected() const { return Count() > 0 && m_device.Mixer().Selected(); }

void EditorControl::MixerObject::setSelected(bool selected)
{
    m_control.record(QStringLiteral("Mixer.Selected=%1").arg(selected ? 1 : 0));
    m_device.Mixer().setSelected(selected);
}

void EditorControl::MixerObject::setVolume(int volume)
{
    m_control.record(QStringLiteral("Mixer.Volume=%1").arg(volume));
    m_device.Mixer().setVolume(volume);
}

void EditorControl::MixerObject::setBalance(std::int16_t balance)
{
    m_control.record(QStringLiteral("Mixer.Balance=%1").arg(balance));
    m_device.Mixer().setBalance(balance);
}

// Adds 1 to turn the window's 0-based position into the device's 1-based index, so Select(0)
// selects device 1. m_chosen takes the result, and the mixer reads it through its reference.
void EditorControl::DeviceObject::Select(int index)
{
    m_control.record(QStringLiteral("%1.Select(%2)").arg(m_name).arg(index));
    m_chosen = m_device.Select(index + 1);
}

// Channel selection and visibility belong to the widget, not the engine, so these calls go through
// widget().
void EditorControl::ChannelsObject::Select(int channel)
{
    m_control.record(QStringLiteral("Channels.Select(%1)").arg(channel));
    m_control.widget().Channels().Select(channel);
}

bool EditorControl::ChannelsObject::Visible() const { return m_control.widget().Channels().Visible(); }

void EditorControl::ChannelsObject::setVisible(bool visible)
{
    m_control.record(QStringLiteral("Channels.Visible=%1").arg(visible ? 1 : 0));
    m_control.widget().Channels().setVisible(visible);
}

} // namespace editor
