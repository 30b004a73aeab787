// The main window's command handlers: files, editing, view, transport, operations and
// filters, markers, tools, recording and the control's events.
#include "editor/TfrmMain.h"

#include "desktop/DesktopServices.h"
#include "editor/ControlError.h"
#include "editor/Tchange_style.h"
#include "editor/TfrmInfo.h"
#include "editor/TfrmRaw.h"
#include "editor/TfrmVox.h"
#include "editor/TimeText.h"
#include "editor/Tmixchannel.h"
#include "editor/Toptions.h"
#include "editor/Tsetformat_mp3.h"
#include "editor/Tsetformat_ogg.h"
#include "editor/Tsetformat_wma.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>

namespace editor {

namespace {

// The filters use Qt's file-dialog syntax, with ";;" between entries; the first entry repeats
// every extension of the later ones, so all supported types show under one choice.
const QString kOpenFilter = QStringLiteral(
    "Audio FIles (*.wav *.wave *.mp3 *.mp2 *.mpeg *.ogg *.wma *.cda *.avi *.aif *.aiff *.aifc *.au *.snd *.g721 "
    "*.g723 *.g726 *.vox *.raw *.pcm *.mpc *.dsp);;"
    "Wav Files (*.wav *.wave);;MPEG Files (*.mp3 *.mp2 *.mpeg);;OggVorbis Files (*.ogg);;WMA Files (*.wma);;"
    "CD Audio (*.cda);;AVI Files (*.avi);;Apple Audio Files (*.aif *.aiff *.aifc);;Unix Audio Files (*.au *.snd);;"
    "G.72x Files (*.g721 *.g723 *.g726);;VOX Files (*.vox);;RAW Files (*.raw *.pcm);;MPC Files (*.mpc);;"
    "DSP Files (*.dsp)");
// Save dialogs offer fewer types than the open filter; whichever entry is picked, a name typed
// without an extension gets ".wav" from withDefaultExtension.
const QString kSaveFilter = QStringLiteral(
    "Wav Files (*.wav);;MPEG Files (*.mp3 *.mp2 *.mpeg);;OggVorbis Files (*.ogg);;WMA Files (*.wma);;"
    "G.72x Files (*.g721 *.g723 *.g726);;VOX Files (*.vox);;RAW Files (*.raw *.pcm)");
// One entry only; a name typed without an extension gets ".bmp" from withDefaultExtension.
const QString kImageFilter = QStringLiteral("*.bmp (*.bmp)");

// Lower-cased text after the last dot, with the dot: "Take.MP3" gives ".mp3", "a.tar.gz" gives
// ".gz", and a name with no suffix gives an empty string, which matches none of the extension
// tests in openfile or mnuConvertSampleTypeClick.
QString extensionOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

// The save dialog's default extension: a name typed without one gets it.
QString withDefaultExtension(QString path, const QString& extension)
{
    // An empty path stays empty, so a cancelled dialog still reads as cancelled to the caller;
    // "take" becomes "take.wav", while "take.mp3" is kept as typed.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += extension;
    return path;
}

} // namespace

// Passes a control result straight through, showing the error box only on false, so handlers can
// write "if (call(...))" and still get the box.
bool TfrmMain::call(bool ok)
{
    if (!ok)
        showControlError(AudioEditor1);
    return ok;
}

// showModal must hold a target before any dialog opens: calling an empty std::function throws
// std::bad_function_call.
int TfrmMain::runModal(QDialog& dialog) { return showModal(dialog); }

QString TfrmMain::captionText() const
{
    // With no document the caption is just the program name; otherwise "name* - program", the star
    // only while the control reports changes and "Untitled" when no file name is set.
    const QString program = QStringLiteral("Orvane Audio Editor");
    if (!AudioEditor1.engine().hasDocument())
        return program;
    const QString name = m_fileName.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(m_fileName).fileName();
    return QStringLiteral("%1%2 - %3").arg(name, AudioEditor1.isModified() ? QStringLiteral("*") : QString(), program);
}

void TfrmMain::updateCaption() { setWindowTitle(captionText()); }

// True when nothing runs or the job has stopped; false only when the user answers anything but
// Yes, and callers then abandon their command.
bool TfrmMain::stopRunningOperation()
{
    if (!AudioEditor1.engine().isBusy())
        return true;
    const auto answer = desktop::showMessage(QStringLiteral("An operation is still running. Stop it?"), QString(),
                                             desktop::MessageIcon::Question, desktop::MessageButtons::YesNo);
    if (answer != desktop::MessageResult::Yes)
        return false;
    // The job stops at its next block; wait for its end so nothing it posts outlives the window.
    AudioEditor1.engine().cancelOperation();
    // WaitForMoreEvents lets each pass sleep up to 50 ms instead of spinning, while the worker's
    // posted events are still delivered and can end the busy state.
    while (AudioEditor1.engine().isBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Clears the progress the stopped job left on the gauge.
    Gauge1->setValue(0);
    return true;
}

void TfrmMain::escapePressed() { stopRunningOperation(); }

// True when nothing changed or the user chose No. Yes runs the normal Save, which opens Save As
// for an untitled document, and counts as success only if the control no longer reports changes,
// so a cancelled dialog or failed save returns false; Cancel or a dismissed box also returns
// false.
bool TfrmMain::confirmDiscard()
{
    if (!AudioEditor1.isModified())
        return true;
    const QString name = m_fileName.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(m_fileName).fileName();
    const auto answer = desktop::showMessage(QStringLiteral("Save changes to %1?").arg(name), QString(),
                                             desktop::MessageIcon::Question, desktop::MessageButtons::YesNoCancel);
    if (answer == desktop::MessageResult::No)
        return true;
    if (answer != desktop::MessageResult::Yes)
        return false;
    btnSaveClick();
    return !AudioEditor1.isModified();
}

// File

void TfrmMain::newDocument()
{
    // A blank document at 44100 Hz with 2 channels; the name is cleared and the flag set whether
    // or not NewFile succeeded.
    call(AudioEditor1.NewFile(44100, 2));
    m_fileName.clear();
    // record() reads this flag to decide whether a document must be made first.
    m_documentFlag = true;
    updateCaption();
}

void TfrmMain::btnNewClick()
{
    // The running job is dealt with before the unsaved-changes question; refusing either leaves
    // the current document untouched.
    if (!stopRunningOperation() || !confirmDiscard())
        return;
    newDocument();
}

void TfrmMain::btnOpenClick()
{
    if (!stopRunningOperation() || !confirmDiscard())
        return;
    // The dialog starts in the current file's folder; an empty result means the user cancelled.
    const QString path = desktop::services().openFileName(QStringLiteral("Open"), QFileInfo(m_fileName).path(), kOpenFilter);
    if (!path.isEmpty())
        openfile(path);
}

// Reached from the lambdas refreshRecent connects, with the same two guards as Open.
void TfrmMain::openRecent(const QString& path)
{
    if (!stopRunningOperation() || !confirmDiscard())
        return;
    openfile(path);
}

// VOX and RAW/PCM files first show their settings dialog; the open goes ahead whatever the dialog
// returns.
void TfrmMain::openfile(const QString& path)
{
    const QString extension = extensionOf(path);
    if (extension == QLatin1String(".vox") && m_dialogs.vox)
        runModal(*m_dialogs.vox);
    else if ((extension == QLatin1String(".raw") || extension == QLatin1String(".pcm")) && m_dialogs.raw)
        runModal(*m_dialogs.raw);
    // The old name is kept so it can be put back when the user stops the open.
    const QString previousName = m_fileName;
    m_fileName = path;
    if (AudioEditor1.Open(path, 0)) {
        // The recent list changes only on a successful open.
        m_settings.addRecentFile(path);
        refreshRecent();
    } else if (AudioEditor1.engine().wasStopped()) {
        // The user stopped it: the old document stays, under its own name, so a later Save
        // cannot write it over the file that was being opened.
        m_fileName = previousName;
    } else {
        desktop::showMessage(QStringLiteral("The file is invalid or the format is not supported!"),
                             QStringLiteral("Open Error"), desktop::MessageIcon::Error);
    }
    // Runs on every outcome, refreshing status texts, the view spin boxes and the time fields.
    SetParam();
    m_documentFlag = true;
}

// On failure the error box is shown and the current name stays as it was; on success the path
// becomes the current name, which is how Save As renames the document.
bool TfrmMain::savefile(const QString& path)
{
    if (!call(AudioEditor1.Save(path, false, 0)))
        return false;
    m_fileName = path;
    m_settings.addRecentFile(path);
    refreshRecent();
    SetParam();
    return true;
}

// Untitled documents go through the Save As dialog.
void TfrmMain::btnSaveClick()
{
    if (m_fileName.isEmpty())
        SaveAs1Click();
    else
        savefile(m_fileName);
}

// A cancelled dialog gives an empty path and nothing is saved.
void TfrmMain::SaveAs1Click()
{
    const QString path = withDefaultExtension(
        desktop::services().saveFileName(QStringLiteral("Save As"), QFileInfo(m_fileName).path(), kSaveFilter),
        QStringLiteral(".wav"));
    if (!path.isEmpty())
        savefile(path);
}

// Unlike Save As, this leaves the current file name and the recent list alone; only the status
// texts are refreshed.
void TfrmMain::mnuSaveSelectAsClick()
{
    const QString path = withDefaultExtension(
        desktop::services().saveFileName(QStringLiteral("Save Select As"), QFileInfo(m_fileName).path(), kSaveFilter),
        QStringLiteral(".wav"));
    if (path.isEmpty())
        return;
    call(AudioEditor1.Save(path, true, 0));
    SetParam();
}

// The image dialog starts without a folder of its own, unlike the document dialogs.
void TfrmMain::SaveWaveImage1Click()
{
    const QString path = withDefaultExtension(
        desktop::services().saveFileName(QStringLiteral("Save Wave Image"), QString(), kImageFilter),
        QStringLiteral(".bmp"));
    if (!path.isEmpty())
        call(AudioEditor1.SaveWaveImage(path));
}

void TfrmMain::ChangeStyle1Click()
{
    if (m_dialogs.changeStyle)
        runModal(*m_dialogs.changeStyle);
}

void TfrmMain::mnuwaveformsettingsClick()
{
    if (m_dialogs.options)
        runModal(*m_dialogs.options);
}

void TfrmMain::mnuExitClick() { close(); }

// Rebuilt from the settings each time; every lambda captures its path by value, so it stays valid
// after the list changes, and the submenu is disabled when the list is empty.
void TfrmMain::refreshRecent()
{
    mnuRecent->clear();
    const QStringList files = m_settings.recentFiles();
    for (const QString& path : files)
        connect(mnuRecent->addAction(path), &QAction::triggered, this, [this, path] { openRecent(path); });
    mnuRecent->setEnabled(!files.isEmpty());
}

// Edit

void TfrmMain::btnUndoClick()
{
    // Asking CanUndo first keeps an empty history from raising the error box.
    if (AudioEditor1.CanUndo())
        call(AudioEditor1.Undo());
}

void TfrmMain::btnRedoClick()
{
    if (AudioEditor1.CanRedo())
        call(AudioEditor1.Redo());
}

void TfrmMain::btndeleteClick() { call(AudioEditor1.Delete()); }
void TfrmMain::btnCopyClick() { call(AudioEditor1.Copy()); }
void TfrmMain::btnCutClick() { call(AudioEditor1.Cut()); }
void TfrmMain::btnPasteClick() { call(AudioEditor1.Paste()); }
void TfrmMain::btnPasteMixClick() { call(AudioEditor1.Mix(50, 50)); }

void TfrmMain::nmuPasteFromFileClick()
{
    const QString path = desktop::services().openFileName(QStringLiteral("Paste From File"), QString(), kOpenFilter);
    if (!path.isEmpty())
        call(AudioEditor1.PasteFromFile(path));
}

void TfrmMain::mnuMixFromFileClick()
{
    const QString path = desktop::services().openFileName(QStringLiteral("Mix From File"), QString(), kOpenFilter);
    if (!path.isEmpty())
        call(AudioEditor1.MixFromFile(path, 50, 50));
}

void TfrmMain::mnuCopytoWindowsClipboardClick() { call(AudioEditor1.CopyToClipboard()); }
void TfrmMain::mnuPastefromWindowsClipboardClick() { call(AudioEditor1.PasteFromClipboard()); }

// View and transport

void TfrmMain::btnZoomInClick()
{
    // SetParam runs only after a successful zoom and resets the spin boxes to start 0 %, end 100 %
    // and vertical 100.
    if (call(AudioEditor1.ZoomIn()))
        SetParam();
}

void TfrmMain::btnZoomOutClick()
{
    if (call(AudioEditor1.ZoomOut()))
        SetParam();
}

void TfrmMain::btnZoomFullClick()
{
    // Does nothing until a document has been made or opened.
    if (m_documentFlag)
        call(AudioEditor1.ZoomFull());
}

// Buttons and menu items change together, so a recording command cannot be reached one way while
// blocked the other.
void TfrmMain::setRecordButtons(bool enabled)
{
    for (QToolButton* button : {btnRecordClear, btnRecordMix})
        button->setEnabled(enabled);
    mnuRecordClear->setEnabled(enabled);
    mnuRecordMix->setEnabled(enabled);
}

// The record buttons go with the play buttons; btnStop is not in either list, so Stop stays
// usable.
void TfrmMain::setTransportButtons(bool enabled)
{
    setRecordButtons(enabled);
    for (QToolButton* button : {btnPlay, btnPause, btnContinue, btnPlayLoop})
        button->setEnabled(enabled);
}

// When State() reports 1 after the call, recording is blocked until AudioEditor1EndPlay or Stop
// enables it again.
void TfrmMain::btnPlayClick()
{
    if (!call(AudioEditor1.Play(1)))
        return;
    if (AudioEditor1.State() == 1)
        setRecordButtons(false);
}

// The looped variant, with the same record-button rule as btnPlayClick.
void TfrmMain::btnPlayLoopClick()
{
    if (!call(AudioEditor1.Play(3)))
        return;
    if (AudioEditor1.State() == 1)
        setRecordButtons(false);
}

void TfrmMain::btnPauseClick() { call(AudioEditor1.Pause()); }
void TfrmMain::btnContinueClick() { call(AudioEditor1.Continue()); }

// The transport is enabled again even when Stop itself reports a failure.
void TfrmMain::btnStopClick()
{
    call(AudioEditor1.Stop());
    setTransportButtons(true);
}

void TfrmMain::mnuWaveFormViewClick()
{
    AudioEditor1.setTypeView(0);
    mnuWaveFormView->setChecked(true);
}

void TfrmMain::mnuSpectralViewClick()
{
    AudioEditor1.setTypeView(1);
    mnuSpectralView->setChecked(true);
}

// Select picks the channel the next setVisible acts on, so each Select must come before its
// setVisible: channel 1 follows the L button, channel 2 the R button.
void TfrmMain::btnLChannelClick()
{
    AudioEditor1.Channels.Select(1);
    AudioEditor1.Channels.setVisible(btnLChannel->isChecked());
    AudioEditor1.Channels.Select(2);
    AudioEditor1.Channels.setVisible(btnRChannel->isChecked());
}

// SpinEdit1 is the view start in percent of the total: with Total 10,000,000 frames and 25, the
// view starts at frame 2,500,000; integer division drops any fraction.
void TfrmMain::SpinEdit1Change()
{
    // Total × v can pass 2^31 for long documents: the product is formed in 64 bits.
    AudioEditor1.Position().setViewStart(AudioEditor1.Position().Total() * std::int64_t(SpinEdit1->value()) / 100);
}

// SpinEdit2 is the view end in the same percent scale, so 100 reaches Total.
void TfrmMain::SpinEdit2Change()
{
    AudioEditor1.Position().setViewEnd(AudioEditor1.Position().Total() * std::int64_t(SpinEdit2->value()) / 100);
}

void TfrmMain::SpinEdit3Change() { call(AudioEditor1.SetVerticalZoom(SpinEdit3->value())); }

// Resets the view controls to the whole document: start 0 %, end 100 %, vertical 100.
void TfrmMain::SetParam()
{
    lblStatusFile->setText(m_fileName);
    lblStatusFormat->setText(AudioEditor1.FileInfo.Description());
    Gauge1->setValue(0);
    SpinEdit1->setValue(0);
    SpinEdit2->setValue(100);
    SpinEdit3->setValue(100);
    SetPosition();
}

// Frame counts go through SamplesToMs then timeText; lblTime shows the selection end until a play
// position replaces it.
void TfrmMain::SetPosition()
{
    auto& position = AudioEditor1.Position();
    edtTotal->setText(timeText(position.SamplesToMs(position.Total())));
    edtSelStart->setText(timeText(position.SamplesToMs(position.SelStart())));
    edtSelEnd->setText(timeText(position.SamplesToMs(position.SelEnd())));
    lblTime->setText(edtSelEnd->text());
    updateCaption();
}

// Moves the free end of the selection to `frames`, or collapses the selection there when `extend`
// is false.
void TfrmMain::moveCursor(std::int64_t frames, bool extend)
{
    auto& position = AudioEditor1.Position();
    // The keys move the selection's free end; the other end stays where the selection began.
    // A selection made some other way starts over from its own ends.
    if (position.SelStart() != std::min(m_anchor, m_focus) || position.SelEnd() != std::max(m_anchor, m_focus)) {
        // The selection no longer matches the stored ends, so the stored ends are taken from it
        // again.
        m_anchor = position.SelStart();
        m_focus = position.SelEnd();
    }
    // Clamped to 0..Total: with Total 4000, a move to 5000 lands on 4000 and a move to -10 on 0.
    m_focus = std::clamp<std::int64_t>(frames, 0, position.Total());
    if (!extend)
        m_anchor = m_focus;
    // Example: anchor 1000 and focus 1500 select 1000..1500; extending to 800 then selects
    // 800..1000, with the anchor still at 1000.
    position.setSelection(std::min(m_anchor, m_focus), std::max(m_anchor, m_focus));
}

// Operations and filters: one call each, the depth values from memory.

void TfrmMain::btnInserSilenceClick() { call(AudioEditor1.Effects.InsertSilence(m_settings.depth(Depth::InsertSilence))); }
void TfrmMain::btnDeleteSilenceClick() { call(AudioEditor1.Effects.DeleteSilence()); }
// Plus and minus use 100 plus or minus the stored depth: depth 20 gives Amplify(120), a reduce
// depth of 30 gives Amplify(70).
void TfrmMain::btnAmplifyPlusClick() { call(AudioEditor1.Effects.Amplify(float(100 + m_settings.depth(Depth::AmplifyPlus)))); }
void TfrmMain::btnAmplifyMinusClick()
{
    call(AudioEditor1.Effects.Amplify(float(100 - m_settings.depth(Depth::AmplifyReduce))));
}
// Fade in runs from 0 to 100; fade out below uses the same call reversed.
void TfrmMain::btnFadeInClick() { call(AudioEditor1.Effects.Fade(0, 100)); }
void TfrmMain::btnFadeOutClick() { call(AudioEditor1.Effects.Fade(100, 0)); }
// Stretch follows the same 100 ± depth rule as Amplify.
void TfrmMain::mnuStretchPlusClick() { call(AudioEditor1.Effects.Stretch(float(100 + m_settings.depth(Depth::StretchPlus)))); }
void TfrmMain::mnuStretchMinusClick()
{
    call(AudioEditor1.Effects.Stretch(float(100 - m_settings.depth(Depth::StretchReduce))));
}
void TfrmMain::btnNormalizeClick() { call(AudioEditor1.Effects.Normalize(float(m_settings.depth(Depth::Normalize)), -1)); }
void TfrmMain::btnInvertClick() { call(AudioEditor1.Effects.Invert()); }
void TfrmMain::btnFlangerClick()
{
    call(AudioEditor1.Effects.Flanger(50, float(m_settings.depth(Depth::Flanger)), 10, 50, 5, 0));
}
void TfrmMain::btnDelayClick() { call(AudioEditor1.Effects.Delay(120, float(m_settings.depth(Depth::Delay)), 10)); }
void TfrmMain::btnVibratoClick() { call(AudioEditor1.Effects.Vibrato(float(m_settings.depth(Depth::Vibrato)), 3, 0)); }
void TfrmMain::btnReverbClick()
{
    call(AudioEditor1.Effects.Reverb(25, float(m_settings.depth(Depth::Reverb)), 8, 60, 8000, 5));
}
void TfrmMain::btnReverseClick() { call(AudioEditor1.Effects.Reverse()); }
void TfrmMain::btnCompressorClick()
{
    call(AudioEditor1.Effects.Compressor(-40, float(m_settings.depth(Depth::Compressor)), 100));
}
void TfrmMain::btnPhaserClick() { call(AudioEditor1.Effects.Phaser(120, float(m_settings.depth(Depth::Phaser)), 50)); }
void TfrmMain::btnChorusClick()
{
    call(AudioEditor1.Effects.Chorus(50, float(m_settings.depth(Depth::Chorus)), 2, 40, 100, 50));
}

// Each filter's frequency is a fraction of this rate: at 44100 Hz, rate()/100 is 441, rate()/50 is
// 882 and rate()/200 is 220.5.
float TfrmMain::rate() const
{
    // The document's rate, read as an unsigned number and divided in floating point.
    return float(AudioEditor1.FileInfo.SampleRate());
}

void TfrmMain::btnNFClick() { call(AudioEditor1.Effects.Notch(rate() / 100, float(m_settings.depth(Depth::Notch)))); }
void TfrmMain::btnBPFClick()
{
    call(AudioEditor1.Effects.BandPass(rate() / 100, float(m_settings.depth(Depth::BandPass))));
}
void TfrmMain::btnHPFClick()
{
    call(AudioEditor1.Effects.HighPass(rate() / 100, float(m_settings.depth(Depth::HighPass))));
}
void TfrmMain::btnLPFClick() { call(AudioEditor1.Effects.LowPass(rate() / 50, float(m_settings.depth(Depth::LowPass)))); }
void TfrmMain::btnHSFClick()
{
    call(AudioEditor1.Effects.HighShelf(rate() / 100, -10, float(m_settings.depth(Depth::HighShelf))));
}
void TfrmMain::btnLSFClick()
{
    call(AudioEditor1.Effects.LowShelf(rate() / 200, -10, float(m_settings.depth(Depth::LowShelf))));
}

// 512 gains: entries 0..100 rise from 0.5 to 1.0 (entry 100 is 0.5 + 100/200), and entries
// 101..511 rise from about 1.0012 to 1.5 (entry 511 is 1 + 411/822).
void TfrmMain::btnFFTClick()
{
    std::vector<float> gains(512);
    for (int i = 0; i <= 100; ++i)
        gains[size_t(i)] = 0.5f + float(i) / 200.0f;
    for (int i = 101; i < 512; ++i)
        gains[size_t(i)] = 1.0f + float(i - 100) / 822.0f;
    call(AudioEditor1.Effects.FFTFilter(gains));
}

void TfrmMain::MixStereoChannels1Click()
{
    auto& position = AudioEditor1.Position();
    // A selection needs a start of at least 0 and an end above 0, the same test the marker Add
    // button uses.
    if (position.SelStart() < 0 || position.SelEnd() <= 0) {
        desktop::showMessage(QStringLiteral("Please select the audio data to mix stereo channels!"), QString(),
                             desktop::MessageIcon::Warning);
        return;
    }
    if (m_dialogs.mixChannel)
        runModal(*m_dialogs.mixChannel);
}

// Markers

void TfrmMain::btn_marker_addClick()
{
    auto& position = AudioEditor1.Position();
    auto& markers = AudioEditor1.Markers();
    if (position.SelStart() < 0 || position.SelEnd() <= 0) {
        desktop::showMessage(QStringLiteral("Please select the audio data to mark!"), QString(),
                             desktop::MessageIcon::Warning);
        return;
    }
    // Label "start-end (MakerN)" in timeText form, where N is the marker count plus one, the
    // number the new marker will have.
    const QString label = QStringLiteral("%1-%2 (Maker%3)")
                              .arg(timeText(position.SamplesToMs(position.SelStart())),
                                   timeText(position.SamplesToMs(position.SelEnd())))
                              .arg(markers.Count() + 1);
    // forward passes the Add result through with a description of the call, which the error box
    // can use when Add fails.
    if (!AudioEditor1.forward(QStringLiteral("Markers.Add(%1)").arg(label),
                              markers.Add(position.SelStart(), position.SelEnd() - position.SelStart(), label,
                                          QString(), memo_marker->toPlainText(), 0, 0, 0, 0))) {
        showControlError(AudioEditor1);
        return;
    }
    // Marker indices start at 1, so Count() is the marker just added; its label becomes the new
    // list line, keeping list row r on marker r+1.
    markers.setIndex(markers.Count());
    ListBox_marker->addItem(markers.Label());
}

void TfrmMain::ListBox_markerClick()
{
    auto& markers = AudioEditor1.Markers();
    const int row = ListBox_marker->currentRow();
    if (ListBox_marker->count() == 0 || markers.Count() <= 0 || row < 0)
        return;
    // List rows start at 0 and markers at 1, hence row + 1 for both the jump and the current
    // marker.
    AudioEditor1.Position().GoToMarker(row + 1);
    markers.setIndex(row + 1);
    memo_marker->setPlainText(markers.Text());
}

void TfrmMain::btn_marker_deleteClick()
{
    auto& markers = AudioEditor1.Markers();
    const int p = ListBox_marker->currentRow();
    // With no line selected there is nothing to delete.
    if (ListBox_marker->count() == 0 || markers.Count() <= 0 || p < 0 || !ListBox_marker->item(p)->isSelected())
        return;
    // setIndex must pick the marker before Delete acts on it; on failure forward records the
    // failed call for the error box.
    if (!markers.setIndex(p + 1) || !markers.Delete()) {
        AudioEditor1.forward(QStringLiteral("Markers.Delete()"), false);
        showControlError(AudioEditor1);
        return;
    }
    // takeItem hands the item back to the caller, so it is deleted here.
    delete ListBox_marker->takeItem(p);
    // After deleting row 2 of 5, four rows remain and row 2, the next item, is current; after
    // deleting the last row 4, row 3 becomes current; deleting row 0 leaves nothing current.
    if (p > 0)
        ListBox_marker->setCurrentRow(std::min(p, ListBox_marker->count() - 1));
    else
        ListBox_marker->setCurrentRow(-1);
    memo_marker->clear();
}

void TfrmMain::btn_marker_clearClick()
{
    auto& markers = AudioEditor1.Markers();
    if (ListBox_marker->count() == 0 || markers.Count() <= 0)
        return;
    // Same failure path as Delete: the failed call is recorded before the error box.
    if (!markers.RemoveAll()) {
        AudioEditor1.forward(QStringLiteral("Markers.RemoveAll()"), false);
        showControlError(AudioEditor1);
        return;
    }
    ListBox_marker->clear();
}

void TfrmMain::setMarkerPanel(bool shown)
{
    // Shown gives the wave pane 80 % of the window width: at 1000 pixels, 800 and 200; hidden
    // gives 1000 and 0, collapsing the marker pane.
    const int total = width();
    const int left = shown ? total * 8 / 10 : total;
    Splitter1->setSizes({left, total - left});
}

void TfrmMain::chb_markerpanelClick()
{
    // The check box and the menu item mirror each other, whichever the user touched.
    mnuMarkerList->setChecked(chb_markerpanel->isChecked());
    setMarkerPanel(chb_markerpanel->isChecked());
}

void TfrmMain::mnuMarkerListClick()
{
    chb_markerpanel->setChecked(mnuMarkerList->isChecked());
    setMarkerPanel(mnuMarkerList->isChecked());
}

// Tools

void TfrmMain::mnuInfoListClick()
{
    if (m_dialogs.info)
        runModal(*m_dialogs.info);
}

// Returns nothing on success. The steps: the format step, a save over the current file, events
// processed for at least a millisecond, then a reopen; a failure before the reopen adds that the
// file was left as it was.
std::optional<QString> TfrmMain::reencode(const std::function<bool()>& formatStep)
{
    const QString failed = QStringLiteral("Can not convert sample type of this file!");
    if (!formatStep())
        return failed + QStringLiteral(" The file was left as it was.");
    // The control saves atomically: a failed save leaves the file as it was.
    if (!AudioEditor1.Save(m_fileName, false, 0))
        return failed + QStringLiteral(" The file was left as it was.");
    QElapsedTimer tick;
    tick.start();
    while (tick.elapsed() < 1)
        QCoreApplication::processEvents();
    if (!AudioEditor1.Open(m_fileName, 0))
        return failed;
    // Only a successful reopen refreshes the status texts and times.
    SetParam();
    return std::nullopt;
}

void TfrmMain::mnuConvertSampleTypeClick()
{
    // Playback or recording is stopped before the file is rewritten.
    AudioEditor1.Stop();
    const QString extension = extensionOf(m_fileName);
    if (extension == QLatin1String(".wav") || extension == QLatin1String(".wave")) {
        if (const auto failure = reencode([this] { return AudioEditor1.FileFormat.ChooseWaveFormat(); }))
            desktop::showMessage(*failure, QString(), desktop::MessageIcon::Error);
        return;
    }
    // MP3, WMA and Ogg files get their own dialog; an unset dialog pointer falls through to the
    // warning below.
    ConvertDialog* dialog = extension == QLatin1String(".mp3")   ? static_cast<ConvertDialog*>(m_dialogs.mp3)
                            : extension == QLatin1String(".wma") ? static_cast<ConvertDialog*>(m_dialogs.wma)
                            : extension == QLatin1String(".ogg") ? static_cast<ConvertDialog*>(m_dialogs.ogg)
                                                                 : nullptr;
    if (dialog) {
        runModal(*dialog);
        return;
    }
    // An untitled document gets no warning at all.
    if (!m_fileName.isEmpty())
        desktop::showMessage(QStringLiteral("Currently Brimwell Audio Editor can only convert sample type of Wave, "
                                            "MP3, WMA and Ogg files."),
                             QString(), desktop::MessageIcon::Warning);
}

// Recording and levels

void TfrmMain::record(int mode)
{
    // With no document yet, a blank 44100 Hz stereo one is made first.
    if (!m_documentFlag)
        newDocument();
    if (!call(AudioEditor1.Record(mode)))
        return;
    // When State() reports 2 after the call, the whole transport is disabled until btnStopClick
    // enables it again.
    if (AudioEditor1.State() == 2)
        setTransportButtons(false);
}

void TfrmMain::RecordClear1Click() { record(1); }
void TfrmMain::RecordMix1Click() { record(2); }
// The slider value is narrowed to 16 bits for the balance setter.
void TfrmMain::TrackBar1Change() { AudioEditor1.OutputDevice.Mixer.setBalance(std::int16_t(TrackBar1->value())); }
void TfrmMain::TrackBar2Change() { AudioEditor1.OutputDevice.Mixer.setVolume(TrackBar2->value()); }
void TfrmMain::TrackBar3Change() { AudioEditor1.InputDevice.Mixer.setVolume(TrackBar3->value()); }

void TfrmMain::cmb_recordsourceChange()
{
    auto& mixer = AudioEditor1.InputDevice.Mixer;
    // Combo rows start at 0 and mixer lines at 1; the slider is set to the chosen line's volume
    // before that line is marked selected.
    mixer.Select(cmb_recordsource->currentIndex() + 1);
    TrackBar3->setValue(mixer.Volume());
    mixer.setSelected(true);
}

// Control events

void TfrmMain::AudioEditor1ChangePosition() { SetPosition(); }

void TfrmMain::AudioEditor1ChangePlayPosition()
{
    auto& position = AudioEditor1.Position();
    lblTime->setText(timeText(position.SamplesToMs(position.PlayPosition())));
}

// Both channels feed the one gauge; left is applied last, so when both are in 1..100 the gauge
// shows left, and values outside that range, 0 included, leave it unchanged.
void TfrmMain::AudioEditor1Meter(int levelLeft, int levelRight)
{
    if (levelRight > 0 && levelRight <= 100)
        Gauge1->setValue(levelRight);
    if (levelLeft > 0 && levelLeft <= 100)
        Gauge1->setValue(levelLeft);
}

// Progress of a running operation, in percent.
void TfrmMain::AudioEditor1BlockOperation(qint16 percent) { Gauge1->setValue(percent); }

void TfrmMain::AudioEditor1EndOperation()
{
    Gauge1->setValue(0);
    // The operation may have changed the document, so the caption's change mark is refreshed.
    updateCaption();
}

void TfrmMain::AudioEditor1EndPlay()
{
    // Recording, blocked when playback started, is allowed again.
    setRecordButtons(true);
    Gauge1->setValue(0);
}

void TfrmMain::AudioEditor1ScaleXClick() { desktop::showMessage(QStringLiteral("Click Scale X")); }
void TfrmMain::AudioEditor1ScaleYClick() { desktop::showMessage(QStringLiteral("Click Scale Y")); }

void TfrmMain::AudioEditor1DropFiles(const QStringList& paths)
{
    // Only the first file, with its whole path.
    if (paths.isEmpty() || !stopRunningOperation() || !confirmDiscard())
        return;
    // The dropped path becomes the current name before openfile runs, and SetParam runs again
    // afterwards.
    m_fileName = paths.first();
    openfile(m_fileName);
    SetParam();
}

} // namespace editor
