// The Clone CD wizard and the recorder selection window over a CD image and the image
// recorder: a whole clone read back from the written image, STOP while reading, a recorder
// without a disc, a track that cannot be read, and too little room for the temporary files.

#include "RipWindowFixture.h"
#include "TestDiscs.h"
#include "cdwriter/ImageRecorder.h"
#include "ripper/DriveState.h"
#include "ripper/TMainForm.h"
#include "ripper/TOptions.h"
#include "ripper/TclonecdRecorderBox.h"
#include "ripper/Tclonecd.h"
#include "ripper/Tselect_CDR.h"
#include "ripper/TrackToWav.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using cdwriter::ImageRecorder;

// Runs the event loop until `done` (a guard against a hang, not a measure of speed).
bool waitFor(const std::function<bool()>& done)
{
    // Two minutes is only a ceiling. Events are processed in slices of at most 20 ms, so queued
    // signals, timers and the wizard's progress keep running while the loop waits.
    QDeadlineTimer guard(120000);
    while (!done() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is checked once more after the loop, so a condition met just as the deadline
    // passes still counts; false means the wait timed out.
    return done();
}

QStringList filesIn(const QString& folder)
{
    // Subfolders are left out, and names come back sorted, so the result can be compared with a
    // QStringList directly.
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// The audio of every track of a CD image, as WAV files read through the CD layer.
std::vector<QByteArray> tracksOf(const QString& cue)
{
    // The images are exposed as drives only while `images` lives, so it is declared before the
    // drive that reads them.
    rippertest::DriveImages images({cue});
    ripper::DriveState drive;
    std::vector<QByteArray> tracks;
    // With no drive or no readable TOC the vector comes back empty, and callers that compare sizes
    // with the disc's track count fail.
    if (!drive.enumerate() || !drive.openAndReadToc())
        return tracks;
    QTemporaryDir out;
    for (int k = 0; k < drive.trackCount(); ++k) {
        // Each track is written to the same path and read into memory before the next track
        // overwrites it.
        const QString path = out.filePath(QStringLiteral("t.wav"));
        const auto result = ripper::readTrackToWav(drive.handle(), {path, drive.trackFrames(k), drive.trackStart(k), 100},
                                                   [] { return false; });
        // A read that does not complete still pushes an entry, an empty one, so index k stays
        // track k+1.
        tracks.push_back(result == ripper::TrackReadResult::Complete ? testsupport::readFile(path) : QByteArray());
    }
    // The drive is closed before `images` goes out of scope.
    drive.close();
    return tracks;
}

// The main window over one disc, the wizard and its selection window as the program makes
// them, the image recorder writing into a folder of the test's own, and a temporary folder.
class CloneWindows {
public:
    // One drive holding `disc`, or two when `second` is given.
    explicit CloneWindows(const rippertest::TestDisc& disc, const rippertest::TestDisc* second = nullptr)
        : m_previousImageDir(qgetenv("ORVANE_IMAGE_RECORDER_DIR"))
    {
        // The image recorder writes into this test's folder. The caller's previous value was saved
        // by the initializer and is put back by the destructor.
        qputenv("ORVANE_IMAGE_RECORDER_DIR", QFile::encodeName(images.path()));
        // Automatic CDDB lookup is turned off, and the temporary folder is the test's own, with a
        // trailing slash.
        settings.writeIni("[general]\ncddb_automatically=0\n[folder]\ntemp_folder=" + QFile::encodeName(temp.path())
                          + "/\n");
        QStringList cues{disc.cuePath()};
        if (second)
            cues << second->cuePath();
        // The drives exist before the main window is made and before GetTrackList reads the track
        // list.
        drives = std::make_unique<rippertest::DriveImages>(cues);
        form = std::make_unique<TMainForm>();
        // Stopping Timer1 keeps it from firing while the test's own event loops run.
        form->Timer1->stop();
        // The wizard is a child of the main window, and the selection window a child of the
        // wizard. Both are also wired by pointer, so each window can reach the next.
        wizard = std::make_unique<Tclonecd>(*form, form.get());
        select = std::make_unique<Tselect_CDR>(*wizard, wizard.get());
        wizard->selectCdr = select.get();
        form->windows.clone = wizard.get();
        form->GetTrackList();
        // The highest value the overall bar reaches while the stage is Reading is recorded, so a
        // test can check how far reading alone carries it.
        QObject::connect(wizard->ProgressBar2, &QProgressBar::valueChanged, wizard.get(), [this](int value) {
            if (wizard->stage() == Tclonecd::Stage::Reading)
                totalWhileReading = std::max(totalWhileReading, value);
        });
    }
    ~CloneWindows()
    {
        // The main window's pointer is cleared first, so it never points at a destroyed wizard.
        form->windows.clone = nullptr;
        // Children are reset before their parents. Deleting a Qt parent deletes its children, so
        // the reverse order would delete them twice.
        select.reset();
        wizard.reset();
        form.reset();
        qputenv("ORVANE_IMAGE_RECORDER_DIR", m_previousImageDir);
    }

    // The recorder belongs to the wizard's writer, so this reference is valid only while `wizard`
    // lives.
    ImageRecorder& recorder() { return *wizard->CDWriterXP1.imageRecorder(); }

    // Pages 0 and 1 with the image recorder and drive `drive` (the first by default); then
    // "Clone >".
    void clone(int drive = 0)
    {
        wizard->FormShow();
        // The last recorder in the list is taken, and selectedRecorder() is -1 when none is
        // chosen. ASSERT in a void function returns early, so a failed step skips the clone.
        wizard->cboDevices->setCurrentIndex(wizard->cboDevices->count() - 1);
        ASSERT_NE(wizard->selectedRecorder(), -1);
        wizard->btnNextClick();
        ASSERT_EQ(wizard->PageControl1->currentIndex(), 1);
        wizard->spCDROMlist->setCurrentIndex(drive);
        wizard->btnCloneClick();
    }
    bool waitForEnd()
    {
        // Only the Ended stage counts, whether the clone succeeded, failed or was stopped.
        return waitFor([this] { return wizard->stage() == Tclonecd::Stage::Ended; });
    }
    QStringList writtenImages() const
    {
        // Each written image has one cue file, so the count of cues is the count of images
        // written.
        return QDir(images.path()).entryList({QStringLiteral("*.cue")}, QDir::Files);
    }
    bool saw(const QString& text) const
    {
        // Every message box the program showed is recorded by the scripted desktop; a box matches
        // on its exact text.
        for (const auto& box : desktop.boxes)
            if (box.text == text)
                return true;
        return false;
    }

    // These are declared first and so destroyed last, after the windows and drives that use them.
    QTemporaryDir images, temp;
    testsupport::TempSettings settings;
    testsupport::ScriptedDesktop desktop;
    std::unique_ptr<rippertest::DriveImages> drives;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<Tclonecd> wizard;
    std::unique_ptr<Tselect_CDR> select;
    int totalWhileReading = 0;

private:
    QByteArray m_previousImageDir;
};

TEST(CloneCd, WriteSpeedItemsStepByFourThenHalve)
{
    // Each case traces the list. For a maximum of 10 it steps by four to 6 and 2, then halves to
    // 1; a maximum of 0 or below gives only "Default".
    const struct {
        int max;
        QStringList items;
    } cases[] = {
        {48, {"48x", "44x", "40x", "36x", "32x", "28x", "24x", "20x", "16x", "12x", "8x", "4x", "2x", "1x"}},
        {10, {"10x", "6x", "2x", "1x"}},
        {6, {"6x", "2x", "1x"}},
        {4, {"4x", "2x", "1x"}},
        {1, {"1x"}},
        {0, {"Default"}},
        {-1, {"Default"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writeSpeedItems(c.max), c.items) << c.max;
}

TEST(CloneCd, TwelveTracksClonedToTheImageRecorderReadBackBitExact)
{
    const rippertest::TestDisc& disc = rippertest::twelveTrackDisc();
    CloneWindows w(disc);
    // A file of the same name in the temporary folder (another clone's) is not touched.
    const QString foreign = QDir(w.temp.path()).filePath(QStringLiteral("Track-01.wav"));
    testsupport::writeFile(foreign, "another clone");
    QString cloneFolder;
    // The clone folder is captured while progress moves, because after a successful clone it is
    // gone (checked below).
    QObject::connect(w.wizard->ProgressBar1, &QProgressBar::valueChanged, w.wizard.get(),
                     [&] { cloneFolder = w.wizard->cloneFolder(); });

    w.clone();
    EXPECT_EQ(w.wizard->lblStatus->text(), QStringLiteral("Clone CD Processing. Please wait..."));
    ASSERT_TRUE(w.waitForEnd());

    // Reading carries the overall bar to 50 of its 100; the rest comes after reading ends.
    EXPECT_EQ(w.totalWhileReading, 50);
    EXPECT_EQ(w.wizard->ProgressBar2->value(), 100);
    EXPECT_TRUE(w.saw(QStringLiteral("Finish Cloning successfully!")));
    // The main window's track list keeps its own save-as name.
    EXPECT_EQ(w.form->ListView1->topLevelItem(0)->text(TMainForm::ColumnSaveAs), QStringLiteral("Track-01.wav"));
    ASSERT_FALSE(cloneFolder.isEmpty());
    EXPECT_TRUE(cloneFolder.startsWith(w.temp.path()));
    EXPECT_FALSE(QFileInfo::exists(cloneFolder));
    // Only the foreign file is left behind, with its content untouched.
    EXPECT_EQ(filesIn(w.temp.path()), QStringList{QStringLiteral("Track-01.wav")});
    EXPECT_EQ(testsupport::readFile(foreign), QByteArray("another clone"));
    // Complete ejects the disc.
    EXPECT_EQ(w.recorder().discState(), ImageRecorder::DiscState::Absent);

    const QStringList written = w.writtenImages();
    ASSERT_EQ(written.size(), 1);
    // The written image is read back through the same CD layer as the source, so the comparison
    // covers every sample.
    const std::vector<QByteArray> copy = tracksOf(QDir(w.images.path()).filePath(written[0]));
    const std::vector<QByteArray> original = tracksOf(disc.cuePath());
    ASSERT_EQ(original.size(), disc.trackFrames().size());
    ASSERT_EQ(copy.size(), original.size());
    for (size_t k = 0; k < copy.size(); ++k) {
        // Each file is a 44-byte WAV header plus 2352 bytes per frame. For 15000 frames that is
        // 35,280,000 + 44 = 35,280,044 bytes.
        EXPECT_EQ(copy[k].size(), qsizetype(44 + disc.trackFrames()[k] * 2352)) << "track " << k + 1;
        // EXPECT_TRUE keeps a failure from printing megabytes of both arrays; the message names
        // only the track.
        EXPECT_TRUE(copy[k] == original[k]) << "track " << k + 1;
    }
}

TEST(CloneCd, StopWhileReadingDeletesTheFilesAlreadyReadAndKeepsTheFolder)
{
    CloneWindows w(rippertest::twelveTrackDisc());
    QStringList presentAtStop;
    // The empty-list guard makes the snapshot and the STOP click happen once, however many
    // progress changes follow.
    QObject::connect(w.wizard->ProgressBar1, &QProgressBar::valueChanged, w.wizard.get(), [&] {
        // Stop in the ninth track (4500 frames), eight files read.
        if (presentAtStop.isEmpty() && w.wizard->ProgressBar2->value() >= 35 && w.wizard->ProgressBar1->value() > 0) {
            // The files are listed just before STOP, so the checks below can show that files
            // already read were removed afterwards.
            presentAtStop = filesIn(w.wizard->cloneFolder());
            w.wizard->btnStopClick();
        }
    });
    w.clone();
    ASSERT_TRUE(w.waitForEnd());

    // The stop comes in the ninth track, so at least eight tracks are already files.
    EXPECT_GE(presentAtStop.size(), 8);
    EXPECT_TRUE(QFileInfo(w.temp.path()).isDir());
    // The temporary folder survives, but the clone's folder inside it is gone too.
    EXPECT_TRUE(QDir(w.temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(w.writtenImages().isEmpty());
    // STOP shows no message box at all.
    EXPECT_TRUE(w.desktop.boxes.empty());
}

TEST(CloneCd, NoDiscInTheRecorderAsksForOneAndWritesOnOk)
{
    const rippertest::TestDisc disc({300, 75, 150});
    CloneWindows w(disc);
    // The recorder holds no disc before the clone starts, so the selection window has to appear.
    w.recorder().setDiscState(ImageRecorder::DiscState::Absent);
    bool shown = false;
    QString notReady;
    QTimer poke;
    // The timer polls every 10 ms until the selection window is visible; `shown` makes the
    // scripted steps run once.
    QObject::connect(&poke, &QTimer::timeout, w.select.get(), [&] {
        if (shown || !w.select->isVisible())
            return;
        shown = true;
        // OK without a disc: the window says so and stays.
        w.select->cboDevices->setCurrentIndex(w.select->cboDevices->count() - 1);
        // The first OK comes with no disc. The window must show the not-ready message and stay
        // open.
        w.select->btnOKClick();
        notReady = w.desktop.boxes.empty() ? QString() : w.desktop.boxes.back().text;
        EXPECT_TRUE(w.select->isVisible());
        EXPECT_TRUE(w.writtenImages().isEmpty());
        // A blank disc now makes the second OK go ahead with writing.
        w.recorder().setDiscState(ImageRecorder::DiscState::Blank);
        w.select->btnOKClick();
    });
    poke.start(10);
    w.clone();
    ASSERT_TRUE(w.waitForEnd());

    EXPECT_TRUE(shown);
    EXPECT_EQ(notReady, QStringLiteral("The CD-R drive is unavailable or the\nCD-R disc is unavailable. Please select\n"
                                       "an available CD-R drive and load an empty\ndisc for cloning."));
    EXPECT_TRUE(w.saw(QStringLiteral("Finish Cloning successfully!")));
    ASSERT_EQ(w.writtenImages().size(), 1);
    // Every track of the copy equals the source's, both read back through the CD layer.
    EXPECT_EQ(tracksOf(QDir(w.images.path()).filePath(w.writtenImages()[0])), tracksOf(disc.cuePath()));
    EXPECT_TRUE(filesIn(w.temp.path()).isEmpty());
}

TEST(CloneCd, ASecondCloneLoadsAFreshDiscFromTheSelectionWindowAndTheMainWindowNamesTheSourceDrive)
{
    const rippertest::TestDisc first({300, 75});
    const rippertest::TestDisc second({150, 225, 75});
    CloneWindows w(first, &second);
    // Both images appear as drives in the main window.
    ASSERT_GE(w.form->spCDROMlist->count(), 2);

    // From the second drive: the main window's box then names that drive, as its list shows it.
    w.clone(1);
    ASSERT_TRUE(w.waitForEnd());
    // The source drive of the clone becomes the main window's current drive, and its list shows
    // that disc's three tracks.
    EXPECT_EQ(w.form->spCDROMlist->currentIndex(), 1);
    EXPECT_EQ(w.form->ListView1->topLevelItemCount(), 3);
    ASSERT_EQ(w.writtenImages().size(), 1);
    // A completed clone ejects the disc, so the next clone starts with an empty recorder.
    ASSERT_EQ(w.recorder().discState(), ImageRecorder::DiscState::Absent);

    // Again: the first clone ejected the disc; "Load Disc" in the selection window inserts a
    // fresh one and the clone is written.
    bool shown = false;
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, w.select.get(), [&] {
        if (shown || !w.select->isVisible())
            return;
        shown = true;
        w.select->cboDevices->setCurrentIndex(w.select->cboDevices->count() - 1);
        // "Load Disc" puts a fresh disc in the recorder, and the clone goes on without pressing
        // OK.
        w.select->btnLoadDiscClick();
    });
    poke.start(10);
    w.clone(0);
    ASSERT_TRUE(w.waitForEnd());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(w.select->isVisible());
    EXPECT_EQ(w.form->spCDROMlist->currentIndex(), 0);
    const QStringList written = w.writtenImages();
    ASSERT_EQ(written.size(), 2);
    // The two images are told apart by their track counts (2 and 3). Sorting makes the check
    // independent of the order of file names.
    QStringList sources;
    for (const QString& image : written)
        sources << QString::number(tracksOf(QDir(w.images.path()).filePath(image)).size());
    sources.sort();
    EXPECT_EQ(sources, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
}

TEST(CloneCd, StopInTheSelectionWindowDeletesTheFilesAndWritesNothing)
{
    const rippertest::TestDisc disc({300, 75});
    CloneWindows w(disc);
    // A closed disc cannot be written, so the selection window stays up until STOP is pressed
    // there.
    w.recorder().setDiscState(ImageRecorder::DiscState::Closed);
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, w.select.get(), [&] {
        if (w.select->isVisible())
            w.select->btnStopClick();
    });
    poke.start(10);
    w.clone();
    ASSERT_TRUE(w.waitForEnd());
    EXPECT_TRUE(w.writtenImages().isEmpty());
    // STOP here removes the tracks already read as well as their folder.
    EXPECT_TRUE(QDir(w.temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(w.wizard->isVisible());
}

TEST(CloneCd, ATrackThatCannotBeReadEndsTheCloneNamingItAndWritesNothing)
{
    // Three tracks of 300, 3000 and 300 frames; the long middle track leaves time to cut the data
    // while it is read.
    const rippertest::TestDisc disc({300, 3000, 300});
    CloneWindows w(disc);
    bool cut = false;
    QObject::connect(w.wizard->ProgressBar1, &QProgressBar::valueChanged, w.wizard.get(), [&] {
        // The disc breaks early in track 2: its data ends there.
        if (!cut && w.wizard->ProgressBar2->value() >= 17) {
            cut = true;
            // The data file is cut to end 200 frames past the second track's start, at 2352 bytes
            // a frame. Reading further into track 2 fails.
            QFile bin(disc.binPath());
            ASSERT_TRUE(bin.resize(qint64(disc.trackStart(1) + 200) * 2352));
        }
    });
    w.clone();
    ASSERT_TRUE(w.waitForEnd());
    ASSERT_TRUE(cut);
    // The message gives the track number in two digits.
    EXPECT_TRUE(w.saw(QStringLiteral("Track 02 could not be read. The cloning has been stopped.")));
    EXPECT_TRUE(w.writtenImages().isEmpty());
    EXPECT_TRUE(QDir(w.temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(CloneCd, EmptySourceDriveAsksForADiscAndStaysOnPageOne)
{
    const rippertest::TestDisc disc({300});
    CloneWindows w(disc);
    // With both files gone, the drive reports no disc.
    QFile::remove(disc.binPath());
    QFile::remove(disc.cuePath());
    w.clone();
    // The wizard stays on the drive page instead of starting, and the main window's status line
    // carries a message.
    EXPECT_EQ(w.wizard->PageControl1->currentIndex(), 1);
    ASSERT_EQ(w.desktop.boxes.size(), 1u);
    EXPECT_EQ(w.desktop.boxes[0].text, QStringLiteral("Please load a CD for cloning!"));
    EXPECT_NE(w.form->spSLMsgOut->text(), QString());
}

TEST(CloneCd, TooLittleFreeSpaceWarnsAndOpensTheOutputFolderPage)
{
    // A disk of 1 << 20 bytes (1 MiB) holds too little for a clone; without the right to mount one
    // the test is skipped.
    riptest::SmallDisk small(1 << 20);
    if (!small.mounted())
        GTEST_SKIP() << "no right to mount a small disk";
    const rippertest::TestDisc disc({300});
    CloneWindows w(disc);
    // The folder does not exist yet, so the free-space check has to work from a path not yet made.
    w.form->settings.tempFolder = QDir(small.path()).filePath(QStringLiteral("not/yet/made"));
    TOptions options(*w.form, w.form.get());
    // Registering the options window lets the main window open it. The pointer is cleared at 514,
    // before `options` goes out of scope.
    w.form->windows.options = &options;
    QString page;
    bool wizardShown = false;
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, &options, [&] {
        wizardShown = wizardShown || w.wizard->isVisible();
        if (options.isVisible()) {
            // The tab that was open is recorded, then the window is closed with reject.
            page = options.PageControl1->tabText(options.PageControl1->currentIndex());
            options.reject();
        }
    });
    poke.start(10);
    w.form->CloneCDClick();
    w.form->windows.options = nullptr;

    ASSERT_EQ(w.desktop.boxes.size(), 1u);
    EXPECT_EQ(w.desktop.boxes[0].text, QStringLiteral("The disk free space is insufficient.\nplease set a new temp folder."));
    EXPECT_EQ(w.desktop.boxes[0].caption, QString());
    EXPECT_EQ(page, QStringLiteral("Output Folder"));
    // The warning comes before the wizard would appear, so it is never shown.
    EXPECT_FALSE(wizardShown);

    // With room enough the wizard opens on its first page, and Cancel closes it.
    w.form->settings.tempFolder = w.temp.path();
    int wizardPage = -1;
    // A second handler joins the same timer. The first one stays connected but does nothing while
    // the options window is hidden.
    QObject::connect(&poke, &QTimer::timeout, w.wizard.get(), [&] {
        if (w.wizard->isVisible()) {
            wizardPage = w.wizard->PageControl1->currentIndex();
            w.wizard->btnCancelClick();
        }
    });
    w.form->CloneCDClick();
    EXPECT_EQ(wizardPage, 0);
    // No new message box appears when the room is enough.
    EXPECT_EQ(w.desktop.boxes.size(), 1u);
}

} // namespace
