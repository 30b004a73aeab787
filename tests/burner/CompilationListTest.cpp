// The compilation list over the recording control: rows, titles, times and sizes in both
// views, the usage line at the disc's limit, refused files, moves and Remove, and drops.
#include "BurnerFixture.h"
#include "burner/CompilationListView.h"
#include "burner/CompilationTexts.h"
#include "burner/ShellFolderPane.h"
#include "cdwriter/TCDWriterXP.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QMimeData>
#include <QProgressBar>
#include <QRadioButton>
#include <QTreeWidget>
#include <QKeyEvent>
#include <QUrl>
#include <gtest/gtest.h>

using burnertest::BurnerFixture;
using burnertest::Tags;

namespace {

// The tests expect this text, then a newline, then the refused path.
const QString refusal = QStringLiteral("Invalid Audio Format...High quality .wav and .mp3 files only!");

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The file names of the control's audio track list, in track order.
QStringList audioOrder(cdwriter::TCDWriterXP& writer)
{
    // The local context object ends the connection when the function returns, so repeated calls do
    // not pile up handlers. Names are collected while EnumAudioTracks() runs, as a direct
    // connection in this thread delivers them.
    QStringList names;
    QObject context;
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnEnumAudioTrack, &context,
                     [&](const QString& file, int, int, qint64, int) { names << nameOf(file); });
    writer.EnumAudioTracks();
    return names;
}

// The file names the visible list shows.
QStringList shownNames(Tmain& main)
{
    QStringList names;
    // The file-name column holds the full path, which is cut to the name for comparison.
    for (int row = 0; row < main.rowCount(); ++row)
        names << nameOf(main.rowText(row, Tmain::ColumnFileName));
    return names;
}

void showMp3View(Tmain& main, bool mp3)
{
    (mp3 ? main.mp3cd_radio : main.audiocd_radio)->setChecked(true);
    mp3 ? main.mp3cd_radioClick() : main.audiocd_radioClick();
}

} // namespace

TEST(CompilationList, TwelveFilesNumberedTitledTimedAndSizedInBothViews)
{
    BurnerFixture f;
    QStringList files;
    // 75 blocks make one second, shown as "00:01:00" in the time column.
    files << f.wav("one.wav", 75);
    // Tags list v1Title, v1Artist, v2Title, v2Artist in that order. This file carries both tags,
    // and the title column must show the ID3v1 pair, not the ID3v2 one.
    files << f.mp3("v1.mp3", 1, {"Song One", "Artist One", "Not Shown", "Not Shown"});
    // This file has only an ID3v2 tag, and its title comes from that tag.
    files << f.mp3("v2.mp3", 2, {{}, {}, "Song Two", "Artist Two"});
    // Without tags, the title falls back to the file name, capital extension included.
    files << f.mp3("PLAIN.MP3", 1);
    for (int i = 5; i <= 12; ++i)
        files << f.wav(QStringLiteral("t%1.wav").arg(i), 75 * i + 1);
    Tmain& main = f.main();
    // The scripted desktop answers the add dialog with this one list of files.
    f.desktop.answerFileLists({files});
    main.cmd_add_trackClick();

    ASSERT_EQ(main.rowCount(), 12);
    EXPECT_TRUE(f.desktop.boxes.empty());
    EXPECT_EQ(f.desktop.dialogCaptions, QStringList{"Add Audio Files"});
    const QStringList rows = f.rows();
    EXPECT_EQ(rows[0], "01|one.wav|00:01:00|" + files[0]);
    // Encoded MP3 lengths are not exact, so only the start of the time is checked.
    EXPECT_TRUE(rows[1].startsWith("02|Song One - Artist One|00:01:")) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith("03|Song Two - Artist Two|00:02:")) << rows[2].toStdString();
    EXPECT_TRUE(rows[3].startsWith("04|PLAIN.MP3|00:01:")) << rows[3].toStdString();
    EXPECT_EQ(rows[8], "09|t9.wav|00:09:01|" + files[8]);
    EXPECT_EQ(rows[9], "10|t10.wav|00:10:01|" + files[9]);
    EXPECT_EQ(rows[11], "12|t12.wav|00:12:01|" + files[11]);
    EXPECT_EQ(main.lvwAudioTracks->headerItem()->text(Tmain::ColumnTimeOrSize), "Time");
    // With no recorder, the capacity is the default 79:57:71. The count and "songs" are followed
    // by six spaces and the used time.
    EXPECT_EQ(main.status->text(), "12 songs      " + main.CDWriterXP1.BlocksToTimeText(main.CDWriterXP1.GetAudioTracksSize())
                                       + " of 79:57:71 Used");
    EXPECT_TRUE(main.isModified());

    // The MP3 CD view: only the MP3 files, the capital .MP3 among them, with their sizes.
    showMp3View(main, true);
    // Only files[1] to files[3] are MP3s, in the order they were added.
    ASSERT_EQ(main.rowCount(), 3);
    EXPECT_EQ(main.lvwAudioTracks->headerItem()->text(Tmain::ColumnTimeOrSize), "Size");
    for (int row = 0; row < 3; ++row) {
        const QString path = files[row + 1];
        EXPECT_EQ(main.rowText(row, Tmain::ColumnNumber), burner::rowCaption(row));
        EXPECT_EQ(main.rowText(row, Tmain::ColumnFileName), path);
        EXPECT_EQ(main.rowText(row, Tmain::ColumnTimeOrSize), burner::megabytesText(QFileInfo(path).size()));
        // Every test MP3 is under one megabyte, so its size reads "0." plus one or two decimals.
        EXPECT_TRUE(main.rowText(row, Tmain::ColumnTimeOrSize).contains(QRegularExpression("^0\\.[0-9]{1,2}MB$")));
    }
    EXPECT_EQ(main.rowText(0, Tmain::ColumnTitle), "Song One - Artist One");
    EXPECT_TRUE(main.status->text().startsWith("3 files      0.")) << main.status->text().toStdString();
    // 702.82MB is the data capacity, 736,964,608 bytes, as CompilationTextsTest checks.
    EXPECT_TRUE(main.status->text().endsWith("MB of 702.82MB Used")) << main.status->text().toStdString();
}

TEST(CompilationList, UsageLineAndGaugeAtTheDiscsCapacity)
{
    BurnerFixture f;
    Tmain& main = f.main();
    // A sparse file of exactly the capacity fills the disc. Used equals capacity, so the gauge
    // reads 100 and no "Disc Full!" is added.
    main.addFiles({f.wav("whole.wav", int(burner::defaultCapacityBlocks), true)});
    EXPECT_EQ(main.status->text(), "1 songs      79:57:71 of 79:57:71 Used");
    EXPECT_EQ(main.FlatGauge1->value(), 100);

    // No answers the question to save the unsaved list, so New goes ahead.
    f.desktop.answerBoxes({desktop::MessageResult::No});  // the save question of New
    main.cmd_newClick();
    EXPECT_EQ(main.status->text(), "");
    EXPECT_EQ(main.FlatGauge1->value(), 0);
    // A new compilation counts as modified, since no playlist file holds it yet.
    EXPECT_TRUE(main.isModified());

    // One block over the capacity gives 79:57:72 and the "(Disc Full!)" suffix, while the gauge
    // stays capped at 100.
    main.addFiles({f.wav("over.wav", int(burner::defaultCapacityBlocks) + 1, true)});
    EXPECT_EQ(main.status->text(), "1 songs      79:57:72 of 79:57:71 Used   (Disc Full!)");
    EXPECT_EQ(main.FlatGauge1->value(), 100);
}

TEST(CompilationList, RefusedFilesAreReportedOneByOneAndTheOthersAdded)
{
    BurnerFixture f;
    Tmain& main = f.main();
    const QString notAudio = f.path("notes.mp3");
    // This file has an .mp3 name but text content. missing.wav below is never created.
    testsupport::writeFile(notAudio, "just some text, not audio at all");
    main.addFiles({f.wav("a.wav", 75), notAudio, f.path("missing.wav"), f.mp3("b.mp3")});
    // The accepted files keep their relative order.
    EXPECT_EQ(shownNames(main), (QStringList{"a.wav", "b.mp3"}));
    ASSERT_EQ(f.desktop.boxes.size(), 2u);
    // Each refusal names its file on a second line.
    EXPECT_EQ(f.desktop.boxes[0].text, refusal + "\n" + notAudio);
    EXPECT_EQ(f.desktop.boxes[1].text, refusal + "\n" + f.path("missing.wav"));
    for (const auto& box : f.desktop.boxes) {
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.buttons, desktop::MessageButtons::Ok);
    }
    // The refused MP3 never reached the data disc either.
    showMp3View(main, true);
    EXPECT_EQ(shownNames(main), QStringList{"b.mp3"});
}

TEST(CompilationList, MovesAndRemoveInBothViews)
{
    // The first six cases of each view use a boundary row or no selection. There the order and the
    // selection must stay as they were.
    enum Command { First, Previous, Next, Last, Remove };
    const struct {
        const char* what;
        bool mp3View;
        int selected;  // -1: no selection
        Command command;
        QStringList audio;  // the audio track list afterwards
        QStringList shown;  // the view afterwards
        // The selection after the command; -1 means none.
        int selectedAfter;
    } cases[] = {
        {"First on the first row", false, 0, First, {"a.mp3", "b.wav", "c.mp3", "d.mp3"}, {}, 0},
        {"Previous on the first row", false, 0, Previous, {"a.mp3", "b.wav", "c.mp3", "d.mp3"}, {}, 0},
        {"Next on the last row", false, 3, Next, {"a.mp3", "b.wav", "c.mp3", "d.mp3"}, {}, 3},
        {"Last on the last row", false, 3, Last, {"a.mp3", "b.wav", "c.mp3", "d.mp3"}, {}, 3},
        {"Next without a selection", false, -1, Next, {"a.mp3", "b.wav", "c.mp3", "d.mp3"}, {}, -1},
        {"Remove without a selection", false, -1, Remove, {"a.mp3", "b.wav", "c.mp3", "d.mp3"}, {}, -1},
        {"First", false, 3, First, {"d.mp3", "a.mp3", "b.wav", "c.mp3"}, {}, 0},
        {"Previous", false, 2, Previous, {"a.mp3", "c.mp3", "b.wav", "d.mp3"}, {}, 1},
        {"Next", false, 0, Next, {"b.wav", "a.mp3", "c.mp3", "d.mp3"}, {}, 1},
        {"Last", false, 1, Last, {"a.mp3", "c.mp3", "d.mp3", "b.wav"}, {}, 3},
        {"Remove the last row", false, 3, Remove, {"a.mp3", "b.wav", "c.mp3"}, {}, 2},
        {"Remove the first row", false, 0, Remove, {"b.wav", "c.mp3", "d.mp3"}, {}, 0},
        {"MP3 view: First on the first row", true, 0, First, {"a.mp3", "b.wav", "c.mp3", "d.mp3"}, {"a.mp3", "c.mp3", "d.mp3"}, 0},
        {"MP3 view: Next on the last row", true, 2, Next, {"a.mp3", "b.wav", "c.mp3", "d.mp3"}, {"a.mp3", "c.mp3", "d.mp3"}, 2},
        {"MP3 view: Last without a selection", true, -1, Last, {"a.mp3", "b.wav", "c.mp3", "d.mp3"}, {"a.mp3", "c.mp3", "d.mp3"}, -1},
        {"MP3 view: Previous", true, 1, Previous, {"c.mp3", "a.mp3", "b.wav", "d.mp3"}, {"c.mp3", "a.mp3", "d.mp3"}, 0},
        {"MP3 view: Last", true, 0, Last, {"b.wav", "c.mp3", "d.mp3", "a.mp3"}, {"c.mp3", "d.mp3", "a.mp3"}, 2},
        {"MP3 view: Remove the file shown", true, 1, Remove, {"a.mp3", "b.wav", "d.mp3"}, {"a.mp3", "d.mp3"}, 1},
        {"MP3 view: Remove the last row", true, 2, Remove, {"a.mp3", "b.wav", "c.mp3"}, {"a.mp3", "c.mp3"}, 1},
    };
    // The files are made once and added afresh for every case.
    BurnerFixture f;
    const QStringList files{f.mp3("a.mp3"), f.wav("b.wav", 75), f.mp3("c.mp3"), f.mp3("d.mp3")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One window serves all cases. Each case starts in the audio view, with the tracks and the
        // ISO image cleared, the files re-added and the flag cleared, so its modified check starts
        // clean.
        Tmain& main = f.main();
        showMp3View(main, false);
        main.CDWriterXP1.ClearAudioTracks();
        main.CDWriterXP1.ResetISOImage();
        main.addFiles(files);
        main.setModified(false);
        showMp3View(main, c.mp3View);
        main.selectRow(c.selected);
        // This snapshot decides whether the command must set the modified flag.
        const QStringList before = audioOrder(main.CDWriterXP1);

        switch (c.command) {
        case First: main.cmd_firstClick(); break;
        case Previous: main.cmd_previousClick(); break;
        case Next: main.cmd_nextClick(); break;
        case Last: main.cmd_lastClick(); break;
        case Remove: main.cmd_remove_trackClick(); break;
        }
        EXPECT_EQ(audioOrder(main.CDWriterXP1), c.audio);
        EXPECT_EQ(shownNames(main), c.mp3View ? c.shown : c.audio);
        EXPECT_EQ(main.mp3cd_radio->isChecked(), c.mp3View);
        EXPECT_EQ(main.selectedRow(), c.selectedAfter);
        // A change to the compilation is a change the playlist file does not have yet.
        EXPECT_EQ(main.isModified(), c.audio != before);
        // The data disc holds the MP3 files of the compilation, in its order.
        showMp3View(main, true);
        // This keeps the audio order restricted to .mp3 names, which is what the MP3 view must
        // list.
        QStringList mp3s;
        for (const QString& name : c.audio)
            if (name.endsWith(".mp3"))
                mp3s << name;
        EXPECT_EQ(shownNames(main), mp3s);
    }
}

TEST(CompilationList, RemovingTheOnlyRowEmptiesUsageAndGauge)
{
    BurnerFixture f;
    Tmain& main = f.main();
    // 7500 blocks are 100 seconds.
    main.addFiles({f.wav("a.wav", 7500)});
    EXPECT_GT(main.FlatGauge1->value(), -1);
    main.selectRow(0);
    main.cmd_remove_trackClick();
    EXPECT_EQ(main.rowCount(), 0);
    EXPECT_EQ(main.status->text(), "");
    EXPECT_EQ(main.FlatGauge1->value(), 0);
}

TEST(CompilationList, FilesDroppedFromTheFolderPaneAndTheDesktopAreAddedInOrder)
{
    BurnerFixture f;
    QTemporaryDir folder;
    // The WAV bytes are copied into a separate folder. The text file there is the one the pane
    // must leave out.
    for (const char* name : {"x1.wav", "x2.wav", "x3.wav"})
        testsupport::writeFile(folder.filePath(name), testsupport::readFile(f.wav(name, 75)));
    testsupport::writeFile(folder.filePath("readme.txt"), "not listed");
    Tmain& main = f.main();
    burner::ShellFolderPane& pane = *main.folderPane;
    ASSERT_TRUE(pane.setFolder(folder.path()));
    // The model reads the folder on a thread of its own; a busy machine may take a while.
    QElapsedTimer waited;
    waited.start();
    // Polls for up to 30 seconds, in slices of 50 ms.
    while (pane.shownFiles().size() < 3 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(pane.shownFiles().size(), 3) << "the folder pane lists the audio files only";

    // Selected last to first; the drag carries them in list order.
    QItemSelectionModel* selection = pane.PTShellList1->selectionModel();
    const QModelIndex root = pane.PTShellList1->rootIndex();
    // Rows are selected as 2, 1, 0, yet the drop must still arrive as x1, x2, x3.
    for (int row = 2; row >= 0; --row)
        selection->select(pane.shellModel->index(row, 0, root), QItemSelectionModel::Select);
    // The test takes ownership of the returned mime data.
    std::unique_ptr<QMimeData> fromPane(pane.PTShellList1->selectionMimeData());
    ASSERT_TRUE(fromPane);

    QMimeData fromDesktop;
    fromDesktop.setUrls({QUrl::fromLocalFile(f.mp3("y.mp3")), QUrl::fromLocalFile(f.wav("z.wav", 75))});

    QWidget* target = main.lvwAudioTracks->viewport();
    // Each source gets a drag-enter and then a drop on the viewport. The enter must be accepted
    // for the drop to follow.
    for (QMimeData* data : {fromPane.get(), &fromDesktop}) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
    }
    // The pane's files come first, then the desktop's, in drop order.
    EXPECT_EQ(shownNames(main), (QStringList{"x1.wav", "x2.wav", "x3.wav", "y.mp3", "z.wav"}));
    EXPECT_TRUE(main.isModified());
    EXPECT_TRUE(f.desktop.boxes.empty());

    // Up one level shows the parent folder.
    pane.UpOneLevelBtnClick();
    // The pane's folder becomes the parent of the temporary folder.
    EXPECT_EQ(pane.folder(), QFileInfo(folder.path()).absolutePath());
}

namespace {

// Both press and release are sent, with "\r" as the text, as a real keystroke would be.
void pressEnter(QWidget* widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace

TEST(CompilationList, TheFolderBoxGoesToATypedPathOnEnterAndSaysWhenThereIsNone)
{
    BurnerFixture f;
    QTemporaryDir folder;
    burner::ShellFolderPane& pane = *f.main().folderPane;
    QLineEdit* box = pane.PTShellCombo1->lineEdit();
    ASSERT_NE(box, nullptr);

    box->setText(folder.path());
    pressEnter(box);
    // cleanPath makes the typed path comparable to the folder the pane reports.
    EXPECT_EQ(pane.folder(), QDir::cleanPath(folder.path()));
    EXPECT_TRUE(f.desktop.boxes.empty());

    // A path that does not exist leaves the pane where it was, resets the box text and shows one
    // message.
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("not here"));
    box->setText(missing);
    pressEnter(box);
    EXPECT_EQ(pane.folder(), QDir::cleanPath(folder.path()));
    EXPECT_EQ(box->text(), pane.folder()) << "the box shows the folder it stays in";
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(f.desktop.boxes[0].text, QStringLiteral("The folder does not exist: ") + missing);
}

TEST(CompilationList, TheFolderPaneShowsWholeNamesFromItsFirstShow)
{
    BurnerFixture f;
    QTemporaryDir folder;
    // Short and long names, a folder among them: every one is laid out at its own width.
    for (const char* name : {"m.wav", "03 veter.mp3", "07 a rather long name of a song.wav"})
        testsupport::writeFile(folder.filePath(name), testsupport::readFile(f.wav(name, 1)));
    // The folder "m" has the same name as the stem of m.wav.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("m")));
    Tmain& main = f.main();
    burner::ShellFolderPane& pane = *main.folderPane;
    ASSERT_TRUE(pane.setFolder(folder.path()));
    // The window is shown at a fixed size so the list lays its items out.
    main.resize(900, 600);
    main.show();
    QElapsedTimer waited;
    waited.start();
    while (pane.shownFiles().size() < 3 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(pane.shownFiles().size(), 3);
    // One more event pass lets the layout settle after the model is filled.
    QCoreApplication::processEvents();

    QListView* list = pane.PTShellList1;
    const QModelIndex root = list->rootIndex();
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < pane.shellModel->rowCount(root); ++row) {
        const QModelIndex index = pane.shellModel->index(row, 0, root);
        const QString name = index.data().toString();
        // Each item's rectangle must fit the whole text plus the icon width, so no name is cut
        // short.
        EXPECT_GE(list->visualRect(index).width(), metrics.horizontalAdvance(name) + std::max(0, list->iconSize().width()))
            << name.toStdString();
    }
    // A screenshot is saved only when this environment variable names a folder.
    if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR"); !shots.isEmpty())
        main.grab().save(QDir(shots).filePath(QStringLiteral("burner-folder-pane.png")));
}
