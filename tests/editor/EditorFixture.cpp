/*
 * Implements the fixture's helpers. start() builds the windows and replaces the main window's
 * showModal hook, so each dialog is recorded by caption, shown modelessly, handed to onDialog, and
 * rejected if still open afterwards; the hook returns the dialog's own result. The other helpers
 * make documents through the main window's own commands, read samples straight from the engine's
 * document state, set selections in frames at a fixed 44100 Hz, and poll the engine until it is
 * idle. Every helper except boxTexts goes through main() and so needs start() to have run first.
 */
#include "EditorFixture.h"

#include "editor/EditorSettings.h"
#include "audioeditor/document/DocumentBuilder.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace editortest {

void EditorFixture::start()
{
    windows = std::make_unique<editor::EditorWindows>();
    // The hook stands in for the main window's modal show, so each dialog command returns only
    // once onDialog has played its part.
    main().showModal = [this](QDialog& dialog) {
        dialogsShown << dialog.windowTitle();
        // Presetting Rejected means a dialog that onDialog leaves alone, or closes without
        // accepting, reports Rejected; a dialog that called accept() reports Accepted.
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        if (onDialog)
            onDialog(dialog);
        // onDialog may already have closed the dialog through its own OK or Cancel; only a dialog
        // left visible is closed here, as a cancel.
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    };
}

QStringList EditorFixture::boxTexts() const
{
    QStringList texts;
    for (const auto& box : desktop.boxes)
        texts << box.text;
    return texts;
}

// Sets the Insert Silence depth to seconds * 1000 ms (3 gives 3000), runs the command on the new
// document, and then puts the depth back, so tests that read or store depths afterwards see the
// value from settings.
void EditorFixture::makeDocument(int seconds)
{
    main().btnNewClick();
    const int previous = main().settings().depth(editor::Depth::InsertSilence);
    main().settings().storeDepth(editor::Depth::InsertSilence, seconds * 1000);
    main().btnInserSilenceClick();
    main().settings().storeDepth(editor::Depth::InsertSilence, previous);
}

void EditorFixture::makeToneDocument(int seconds)
{
    makeDocument(seconds);
    auto& engine = control().engine();
    constexpr int kRate = 44100;
    const std::int64_t frames = std::int64_t(seconds) * kRate;
    std::vector<float> samples(size_t(frames) * 2);
    double sweepPhase = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        // swell runs from 0 at the start, to 1 at the midpoint, and back to 0 at the end, giving
        // the left channel its rise and fall.
        const double swell = std::sin(std::numbers::pi * t / seconds);
        samples[size_t(i) * 2] = float(0.9 * swell * std::sin(2 * std::numbers::pi * 440 * t));
        // The phase is summed sample by sample, so the frequency can glide without jumps from 200
        // Hz at t = 0 toward 6000 Hz at the end (200 + 5800 * t / seconds).
        sweepPhase += 2 * std::numbers::pi * (200 + 5800 * t / seconds) / kRate;
        samples[size_t(i) * 2 + 1] = float(0.5 * std::sin(sweepPhase));
    }
    // The clip's channels are built in the document's own block store, as 32-bit float at 44100 Hz
    // with two channels.
    audioeditor::DocumentBuilder builder(engine.document()->state().store, kRate, 2,
                                         audioeditor::SampleFormat::Float32);
    builder.appendFloat(samples.data(), frames);
    audioeditor::Clip tone{kRate, builder.finish().channels};
    // The paste covers the selection [0, frames), which is the whole silence that makeDocument
    // made. The selection is emptied afterwards, so tests start with a bare cursor at 0.
    control().Position().setSelection(0, frames);
    ASSERT_TRUE(engine.PasteClip(tone)) << engine.lastError().toStdString();
    control().Position().setSelection(0, 0);
}

float EditorFixture::peak(int channel, double fromSeconds, double toSeconds)
{
    // Seconds become frames at a fixed 44100 Hz, truncated, so 1.0 to 2.0 reads 44100 frames from
    // frame 44100; an empty range reads nothing and gives 0.
    const auto from = std::int64_t(fromSeconds * 44100);
    const auto count = std::int64_t(toSeconds * 44100) - from;
    std::vector<float> samples(static_cast<size_t>(count));
    control().engine().document()->state().channels[size_t(channel)].read(from, count, samples.data());
    float result = 0;
    for (float sample : samples)
        result = std::max(result, std::abs(sample));
    return result;
}

void EditorFixture::select(double fromSeconds, double toSeconds)
{
    // Like peak, this assumes a 44100 Hz document; 0.5 s becomes frame 22050.
    control().Position().setSelection(std::int64_t(fromSeconds * 44100), std::int64_t(toSeconds * 44100));
}

void EditorFixture::waitForOperation()
{
    // Waiting up to 50 ms per round lets the engine's queued signals be delivered on this thread;
    // the loop ends as soon as the engine reports it is idle.
    while (control().engine().isBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

QStringList EditorFixture::positionTexts()
{
    // The order is total, selection start, selection end, then the large time display; the tests
    // compare whole lists in this order.
    return {main().edtTotal->text(), main().edtSelStart->text(), main().edtSelEnd->text(), main().lblTime->text()};
}

} // namespace editortest
