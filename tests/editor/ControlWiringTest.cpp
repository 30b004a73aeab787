// The window drives the real editing widget: styles from the settings, the view buttons, the
// effects, the transport and the device lists all reach it.
#include "EditorFixture.h"

#include "editor/Tchange_style.h"
#include "editor/Toptions.h"
#include "support/DiskSpeaker.h"

#include <QCoreApplication>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QFileInfo>
#include <QImage>

namespace editortest {
namespace {

using ControlWiring = EditorFixture;

// Colours are written as plain integers; ScaleXType_=9 lies outside the accepted types, so the X
// scale keeps type 2.
TEST_F(ControlWiring, TheWavePaneHoldsTheWidgetAndTheSettingsStyleIt)
{
    settings.writeIni("[color]\nBackground=255\nCursor=65280\n[scales]\nScaleYType_=3\nScaleYOrientation=2\n"
                      "ScaleXType_=9\nScaleXGrid=1\n");
    start();
    auto& view = control().widget();
    EXPECT_EQ(view.parentWidget(), main().AudioEditor1Pane);
    EXPECT_EQ(view.Colors().Background(), 255u);
    EXPECT_EQ(view.Colors().Cursor(), 65280u);
    EXPECT_EQ(view.ScaleY().Type(), 3);
    EXPECT_EQ(view.ScaleY().Orientation(), 2);
    EXPECT_TRUE(view.ScaleX().Grid());
    EXPECT_EQ(view.ScaleX().Type(), 2) << "a type outside the list keeps the one drawn";

    // The style dialog's defaults reach the drawing at once.
    windows->changeStyle().Button1Click();
    // After these two clicks the ini values above are replaced by the defaults.
    windows->changeStyle().Button3Click();
    EXPECT_EQ(view.Colors().Background(), 7290906u);
    EXPECT_EQ(view.ScaleY().Type(), 1);
    EXPECT_FALSE(view.ScaleX().Grid());
}

TEST_F(ControlWiring, ViewButtonsZoomSwitchViewsHideChannelsAndSavePictures)
{
    start();
    // A 4-second tone; the view starts showing all 4 * 44100 frames.
    makeToneDocument(4);
    auto& view = control().widget();
    auto& position = control().Position();
    const auto visible = [&] { return position.ViewEnd() - position.ViewStart(); };
    EXPECT_EQ(visible(), 4 * 44100);
    // Zoom in halves the visible span, zoom out doubles it back, and zoom full shows the whole
    // document again.
    main().btnZoomInClick();
    EXPECT_EQ(visible(), 2 * 44100);
    main().btnZoomOutClick();
    EXPECT_EQ(visible(), 4 * 44100);
    main().btnZoomInClick();
    main().btnZoomFullClick();
    EXPECT_EQ(visible(), 4 * 44100);

    main().mnuSpectralViewClick();
    EXPECT_EQ(view.TypeView(), 1);
    main().mnuWaveFormViewClick();
    EXPECT_EQ(view.TypeView(), 0);

    // The R button is unchecked without its handler running; after the L handler runs, channel 0
    // is shown and channel 1 hidden.
    main().btnRChannel->setChecked(false);
    main().btnLChannelClick();
    EXPECT_EQ(view.Channels().flags(), (std::vector<bool>{true, false}));
    EXPECT_EQ(view.viewGeometry().lanes().size(), 1u) << "the hidden channel's lane goes";

    const QString picture = settings.folder() + "/wave.png";
    // The scripted file dialog answer becomes the save path, and the saved image has the widget's
    // size.
    desktop.answerFiles({picture});
    main().SaveWaveImage1Click();
    EXPECT_EQ(QImage(picture).size(), view.size());

    desktop.answerFiles({"/nonexistent-folder/wave.png"});
    main().SaveWaveImage1Click();
    ASSERT_FALSE(boxTexts().isEmpty()) << "a picture that cannot be written says so";
    EXPECT_FALSE(QFileInfo::exists("/nonexistent-folder/wave.png"));
}

TEST_F(ControlWiring, EffectsChangeTheSelectionAndUndoPutsItBack)
{
    start();
    makeToneDocument(2);
    // The selection's peak and a peak outside it are recorded, to check that the effect touches
    // only the selection.
    const float before = peak(0, 0.5, 1.0);
    const float outside = peak(0, 1.1, 1.5);
    ASSERT_GT(before, 0.5F);
    select(0.5, 1.0);
    main().btnAmplifyMinusClick();
    // The effect runs as a long operation and only changes the samples after waitForOperation.
    ASSERT_TRUE(control().engine().isBusy()) << "effects run as long operations";
    waitForOperation();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_LT(peak(0, 0.5, 1.0), before * 0.9F);
    // Exact equality: samples outside the selection must not change at all.
    EXPECT_EQ(peak(0, 1.1, 1.5), outside) << "outside the selection untouched";

    main().btnUndoClick();
    EXPECT_FLOAT_EQ(peak(0, 0.5, 1.0), before);

    // Mix Stereo Channels: the right channel becomes the left one.
    const float left = peak(0, 0.5, 1.0);
    select(0.5, 1.0);
    // The call returns true once the effect starts; its result is only in place after the wait.
    ASSERT_TRUE(control().Effects.MixChannels(100, 0, 100, 0));
    waitForOperation();
    EXPECT_NEAR(peak(1, 0.5, 1.0), left, 1e-4);
}

TEST_F(ControlWiring, AnEffectThatFailsWhileRunningIsShownAndChangesNothing)
{
    start();
    const auto boxesBefore = boxTexts().size();
    // A mono document passes the call's checks but cannot mix two channels.
    main().btnNewClick();
    ASSERT_TRUE(control().NewFile(44100, 1));
    // 500 ms at the new document's 44100 Hz is the 22050 frames checked below.
    ASSERT_TRUE(control().Effects.InsertSilence(500));
    ASSERT_TRUE(control().Effects.MixChannels(50, 50, 50, 50));
    waitForOperation();
    ASSERT_GT(boxTexts().size(), boxesBefore);
    // The failure shown in the box is the same text as lastError().
    EXPECT_EQ(boxTexts().last(), control().lastError());
    EXPECT_FALSE(control().lastError().isEmpty());
    EXPECT_EQ(control().Position().Total(), 22050) << "the document stays as it was";
}

TEST_F(ControlWiring, TransportPlaysTheSelectionAndTheWindowFollows)
{
    // Plays at real-time pace, so level meter updates arrive during playback.
    testsupport::DiskSpeaker speaker(true); // at a sound card's pace, so meters arrive; before the windows
    start();
    ASSERT_GE(control().OutputDevice.Count(), 1);
    makeToneDocument(1);
    select(0.2, 0.5);
    bool ended = false;
    QObject::connect(&control(), &editor::EditorControl::OnEndPlay, [&] { ended = true; });
    int loudest = 0;
    QObject::connect(main().Gauge1, &QProgressBar::valueChanged, [&](int value) { loudest = std::max(loudest, value); });
    main().btnPlayClick();
    ASSERT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    // State is 1 while playing and 0 once stopped.
    EXPECT_EQ(control().State(), 1);
    // Waits in 50 ms event-loop steps until OnEndPlay fires.
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(control().State(), 0);
    EXPECT_GT(loudest, 10) << "the meter showed the level heard";
    EXPECT_EQ(main().Gauge1->value(), 0);
    // Playback stops at the selection's end: 0.5 * 44100 = 22050 frames.
    EXPECT_EQ(control().Position().PlayPosition(), std::int64_t(0.5 * 44100));
    EXPECT_EQ(main().lblTime->text(), "0:00.500") << "the time display follows the play position";
    // The 0.3 s selection is 13230 frames, which is 26460 samples across two channels, once the
    // silent frames are dropped.
    EXPECT_EQ(testsupport::DiskSpeaker::withoutSilentFrames(speaker.heard()).size(), size_t(0.3 * 44100) * 2);
}

TEST_F(ControlWiring, RecordThroughTheWindowInsertsTheTakeAsOneUndoStep)
{
    // A microphone that gives a steady level.
    QTemporaryDir dir;
    QFile microphone(dir.filePath("microphone.raw"));
    ASSERT_TRUE(microphone.open(QIODevice::WriteOnly));
    // 8192 of 32768 is a steady quarter of full scale, stereo, for 4 seconds.
    const std::vector<std::int16_t> level(44100 * 2 * 4, 8192); // 4 s, little-endian here
    microphone.write(reinterpret_cast<const char*>(level.data()), qint64(level.size() * 2));
    microphone.close();
    // The input file must be set in the environment before DiskSpeaker and start.
    qputenv("SDL_DISKAUDIOFILEIN", QFile::encodeName(microphone.fileName()));
    testsupport::DiskSpeaker speaker;
    start();
    makeDocument(1);
    // An empty selection at 0.5 s puts the recording cursor there.
    select(0.5, 0.5);
    qint64 grown = 0;
    QObject::connect(&control().engine(), &audioeditor::EditorEngine::recordingGrew, [&](qint64 frames) { grown = frames; });
    main().RecordClear1Click();
    // State 2 means recording.
    ASSERT_EQ(control().State(), 2) << boxTexts().join('|').toStdString();
    EXPECT_FALSE(main().btnPlay->isEnabled()) << "the transport buttons wait for Stop";
    // Waits until at least 4410 frames (0.1 s) have been recorded.
    while (grown < 4410)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    main().btnStopClick();
    waitForOperation();
    qunsetenv("SDL_DISKAUDIOFILEIN");
    EXPECT_EQ(control().State(), 0);
    EXPECT_TRUE(main().btnPlay->isEnabled());
    const std::int64_t total = control().Position().Total();
    // The 1-second document plus at least the 0.1 s take.
    EXPECT_GE(total, 44100 + 4410);
    // The recorded quarter-scale level reads as a peak of 0.25.
    EXPECT_NEAR(peak(0, 0.5, 0.6), 0.25, 0.01) << "the take sits at the cursor";
    main().btnUndoClick();
    EXPECT_EQ(control().Position().Total(), 44100) << "the take is one undo step";
}

TEST_F(ControlWiring, OptionsListTheDevicesWithTheirMasterLine)
{
    start();
    auto& options = windows->options();
    options.FormShow();
    // The output list is expected to be filled only when there is at least one input device.
    EXPECT_EQ(options.cmbOutputDevice->count(),
              control().InputDevice.Count() >= 1 ? control().OutputDevice.Count() : 0);
    EXPECT_EQ(options.cmbInputDevice->count(), control().InputDevice.Count());
    control().OutputDevice.Select(0);
    if (control().OutputDevice.Count() >= 1) {
        // Selecting index 0 makes Current() report 1, and that device has a single mixer line
        // called "Master".
        EXPECT_EQ(control().OutputDevice.Current(), 1);
        EXPECT_EQ(control().OutputDevice.Mixer.Count(), 1);
        control().OutputDevice.Mixer.Select(1);
        EXPECT_EQ(control().OutputDevice.Mixer.Name(), "Master");
    }
    // An index one past the list leaves no device: no mixer lines and an empty name.
    control().OutputDevice.Select(control().OutputDevice.Count()); // past the list
    EXPECT_EQ(control().OutputDevice.Mixer.Count(), 0);
    EXPECT_TRUE(control().OutputDevice.Name().isEmpty());
}

} // namespace
} // namespace editortest
