// Pictures of the main window and each dialog, for looking at: written as PNGs into the
// folder named by ORVANE_SCREENSHOT_DIR (the test is skipped when it is not set).
#include "EditorFixture.h"

#include "editor/Tchange_style.h"
#include "editor/TfrmInfo.h"
#include "editor/TfrmRaw.h"
#include "editor/TfrmVox.h"
#include "editor/Tmixchannel.h"
#include "editor/Toptions.h"
#include "editor/Tsetformat_mp3.h"
#include "editor/Tsetformat_ogg.h"
#include "editor/Tsetformat_wma.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>

namespace editortest {
namespace {

using Screenshots = EditorFixture;

// Shows the widget, fits it to its size hint and runs pending events so layout and painting finish
// before the grab; the picture is saved as name.png in folder, and a failed save puts that name in
// the failure message.
void grab(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    widget.adjustSize();
    QApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name + ".png"))) << name.toStdString();
}

TEST_F(Screenshots, MainWindowAndDialogs)
{
    const QString folder = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "ORVANE_SCREENSHOT_DIR is not set";
    // Creates the folder and any missing parents, since the saves below do not create it.
    QDir().mkpath(folder);
    // Written before start(), so these settings are already in place when the editor starts.
    settings.writeIni("[makerpanel]\nchecked=1\n");
    start();
    main().show();
    main().resize(1000, 640);
    makeToneDocument(5);
    // Two markers come from two selections, 1 to 2.5 and 3 to 4; the first selection is then made
    // again so it is the one shown in the picture.
    select(1, 2.5);
    main().btn_marker_addClick();
    select(3, 4);
    main().btn_marker_addClick();
    main().SetParam();
    select(1, 2.5);
    QApplication::processEvents();
    EXPECT_TRUE(main().grab().save(QDir(folder).filePath("main-waveform.png")));
    main().mnuSpectralViewClick();
    // The spectral tiles arrive from a worker: wait until both lanes show more than the
    // background and the grid at both ends, outside the selection.
    auto& view = control().widget();
    // For each lane, looks at two columns 20 pixels in from each end of the wave area, counts the
    // distinct colours down the lane in each, and returns the smallest count; a column holding
    // only background and grid gives 2, so the loop below keeps waiting.
    const auto coloursInColumn = [&view] {
        const QImage image = view.grab().toImage();
        const auto geometry = view.viewGeometry();
        qsizetype fewest = image.height();
        for (const auto& lane : geometry.lanes())
            for (int x : {20, geometry.waveRect().right() - 20}) {
                QSet<QRgb> colours;
                for (int y = lane.top; y <= lane.bottom(); ++y)
                    colours.insert(image.pixel(x, y));
                fewest = std::min(fewest, colours.size());
            }
        return fewest;
    };
    QElapsedTimer clock;
    clock.start();
    // Waits at most 20 seconds, and each pass blocks for up to 50 ms waiting for new events
    // instead of spinning.
    while (coloursInColumn() < 4 && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Checked once more after the loop, so a timeout fails here instead of quietly saving an empty
    // spectrogram.
    EXPECT_GE(coloursInColumn(), 4) << "the spectrogram was drawn";
    EXPECT_TRUE(main().grab().save(QDir(folder).filePath("main-spectral.png")));
    main().mnuWaveFormViewClick();

    windows->options().FormShow();
    grab(windows->options(), folder, "options-general");
    windows->options().pages->setCurrentIndex(1);
    grab(windows->options(), folder, "options-operations");
    windows->options().pages->setCurrentIndex(2);
    grab(windows->options(), folder, "options-filters");
    grab(windows->changeStyle(), folder, "change-style-scales");
    windows->changeStyle().pages->setCurrentIndex(1);
    grab(windows->changeStyle(), folder, "change-style-colors");
    grab(windows->info(), folder, "file-info");
    grab(windows->mp3(), folder, "convert-mp3");
    grab(windows->ogg(), folder, "convert-ogg");
    grab(windows->wma(), folder, "convert-wma");
    grab(windows->raw(), folder, "raw");
    grab(windows->vox(), folder, "vox");
    grab(windows->mixChannel(), folder, "mix-channels");
    // Once all pictures are taken, every top-level window except the main one is hidden.
    for (QWidget* dialog : QApplication::topLevelWidgets())
        if (dialog != &main())
            dialog->hide();
    desktop.answerBoxes({desktop::MessageResult::No});
}

} // namespace
} // namespace editortest
