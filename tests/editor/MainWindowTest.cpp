// The main window driven as a user would: start-up, menus, the position block through an
// editing session, files, unsaved changes, drops, the operations and filters, markers.
#include "EditorFixture.h"

#include "editor/TfrmRaw.h"
#include "editor/TimeText.h"
#include "editor/Tmixchannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

using desktop::MessageResult;
using editor::timeText;

namespace editortest {
namespace {

// Minutes are unpadded and unbounded, seconds two digits, milliseconds three; a negative value
// gets a leading minus. For 2^40 ms, 1099511627776 / 60000 gives 18325193 minutes with 47776 ms
// left, so 47.776, which needs 64-bit arithmetic.
TEST(TimeText, MinutesUnpaddedSecondsAndMillisecondsPadded)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0:00.000"},       {9, "0:00.009"},        {65432, "1:05.432"},  {59999, "0:59.999"},
        {60000, "1:00.000"},   {3600000, "60:00.000"}, {-1500, "-0:01.500"},
        {std::int64_t(1) << 40, "18325193:47.776"}};
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(timeText(ms), QString::fromLatin1(text)) << ms;
}

using MainWindow = EditorFixture;

TEST_F(MainWindow, StartsWithTheLayoutMenusAndShortcuts)
{
    start();
    auto& w = main();
    EXPECT_EQ(w.windowTitle(), "Orvane Audio Editor");
    EXPECT_EQ(w.size(), QSize(800, 543));
    EXPECT_EQ(w.minimumSize(), QSize(640, 440));
    QStringList titles;
    for (QAction* menu : w.menuBar()->actions())
        titles << menu->text();
    // The titles are compared as stored, leading and trailing spaces included.
    EXPECT_EQ(titles, (QStringList{" File ", " Edit ", " Operations ", " Filters ", " Tools ", "Help"}));

    const std::pair<const char*, const char*> shortcuts[] = {
        {" New", "Ctrl+N"},   {" Open...", "Ctrl+O"}, {" Save ...", "Ctrl+S"}, {" Save As...", "Ctrl+Alt+S"},
        {" Undo", "Ctrl+Z"},  {" Redo", "Ctrl+Y"},    {" Delete", "Del"},      {" Copy", "Ctrl+C"},
        {" Cut", "Ctrl+X"},   {" Paste", "Ctrl+V"},   {" Mix", "Ctrl+M"},      {"Marker Panel", "Ctrl+R"},
        {"File Info", "Ctrl+F"}};
    for (const auto& [caption, keys] : shortcuts) {
        QAction* found = nullptr;
        // Every menu is searched for the caption; if two actions shared one, the last found would
        // be checked.
        for (const auto& [title, menu] : w.menus)
            for (QAction* action : menu->actions())
                if (action->text() == QLatin1String(caption))
                    found = action;
        ASSERT_NE(found, nullptr) << caption;
        EXPECT_EQ(found->shortcut().toString(), QLatin1String(keys)) << caption;
    }
    QStringList operations;
    for (QAction* action : w.menus.at(" Operations ")->actions())
        operations << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(operations.join(','), " Insert Silence, Delete Silence,|, Amplify +, Amplify -, Fade In, Fade Out, "
                                    "Stretch +, Stretch -,|, Normalize, Invert, Flanger, Delay, Vibrato, Reverberate, "
                                    "Reverse, Compressor, Phaser, Chorus,|, Mix Stereo Channels");
    QStringList hints;
    // Only actions shown as a QToolButton contribute a tooltip, so separators drop out of the
    // list.
    for (QAction* action : w.ToolBar1->actions())
        if (auto* button = qobject_cast<QToolButton*>(w.ToolBar1->widgetForAction(action)))
            hints << button->toolTip();
    EXPECT_EQ(hints.join(','), "Create New File,Open Existing File,Save File,Delete,Copy,Cut,Paste,Mix,Undo,Redo,"
                               "Zoom In,Zoom Out,Zoom Full,Convert Sample Type,Show Left Channel,Show Right Channel");
    EXPECT_EQ(w.Gauge1->height(), 9);
    EXPECT_EQ(w.SpinEdit1->value(), 0);
    EXPECT_EQ(w.SpinEdit3->maximum(), 500);
    EXPECT_EQ(w.lblTime->font().pointSize(), 48);
    EXPECT_TRUE(w.mnuWaveFormView->isChecked());
    EXPECT_EQ(control().FileBufferSize(), 20000);
}

// Open a document, select 1 s, Cut, move, Paste, Amplify +, Undo, Save As MP3: the position
// block, time display, status line and caption at each step.
TEST_F(MainWindow, AnEditingSessionKeepsThePositionBlockRight)
{
    start();
    // Insert Silence marks the new document as modified, hence "Untitled*".
    makeDocument(3);
    auto& w = main();
    EXPECT_EQ(positionTexts()[0], "0:03.000");
    EXPECT_EQ(w.windowTitle(), "Untitled* - Orvane Audio Editor");

    select(0.5, 1.5);
    EXPECT_EQ(positionTexts(), (QStringList{"0:03.000", "0:00.500", "0:01.500", "0:01.500"}));
    w.btnCutClick();
    EXPECT_EQ(positionTexts()[0], "0:02.000");
    // After the cut the document is 2 s long, so a cursor at 2.0 s pastes at the end.
    select(2.0, 2.0);
    w.btnPasteClick();
    EXPECT_EQ(positionTexts()[0], "0:03.000");

    w.btnAmplifyPlusClick();
    // The effect call is recorded when the command starts; waitForOperation then lets it finish
    // before the length is read.
    EXPECT_EQ(control().calls().filter("Amplify").last(), "Effects.Amplify(150)");
    waitForOperation();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(positionTexts()[0], "0:03.000") << "Amplify keeps the length";

    // Each Undo reverts one step, newest first, and the total follows: 3, 2, then 3 s again.
    w.btnUndoClick(); // the amplification
    EXPECT_EQ(positionTexts()[0], "0:03.000");
    w.btnUndoClick(); // the paste
    EXPECT_EQ(positionTexts()[0], "0:02.000");
    w.btnUndoClick(); // the cut
    EXPECT_EQ(positionTexts()[0], "0:03.000");

    // The chosen name has no extension, so ".wav" is added; the folder does not exist, so the save
    // fails, a box appears, and the document keeps no name and stays modified.
    desktop.answerFiles({"/nonexistent-folder/out"});
    w.SaveAs1Click();
    EXPECT_TRUE(control().calls().contains("Save(/nonexistent-folder/out.wav,0,0)"));
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_TRUE(w.currentFileName().isEmpty()) << "a failed save names nothing";
    EXPECT_TRUE(control().isModified());

    desktop.answerFiles({settings.folder() + "/out"});
    w.SaveAs1Click();
    EXPECT_TRUE(control().calls().contains("Save(" + settings.folder() + "/out.wav,0,0)"));
    EXPECT_EQ(w.currentFileName(), settings.folder() + "/out.wav");
    EXPECT_FALSE(control().isModified());
}

TEST_F(MainWindow, ClosingWithUnsavedChangesAsksAndCancelKeepsEverything)
{
    start();
    makeDocument(1);
    // Cancel on the save question keeps the window open: FormCloseQuery returns false and writes
    // no settings.
    desktop.answerBoxes({MessageResult::Cancel});
    EXPECT_FALSE(main().FormCloseQuery());
    EXPECT_EQ(boxTexts().last(), "Save changes to Untitled?");
    EXPECT_EQ(desktop.boxes.back().buttons, desktop::MessageButtons::YesNoCancel);
    EXPECT_TRUE(control().isModified());
    EXPECT_EQ(positionTexts()[0], "0:01.000");
    EXPECT_FALSE(settings.readIni().contains("[color]")) << "nothing stored while the window stays";

    // No drops the changes and lets the close go on, which writes the colour, scale and marker
    // panel settings.
    desktop.answerBoxes({MessageResult::No});
    EXPECT_TRUE(main().FormCloseQuery());
    const QByteArray ini = settings.readIni();
    EXPECT_TRUE(ini.contains("DigitalWaveform=16115416"));
    EXPECT_TRUE(ini.contains("ScaleXType_=2"));
    EXPECT_TRUE(ini.contains("[makerpanel]"));
}

TEST_F(MainWindow, NewAndDropAskBeforeDroppingChanges)
{
    start();
    makeDocument(1);
    // New and a drop each ask the same question; Cancel stops both, so the 1 s document stays and
    // no file name is taken.
    desktop.answerBoxes({MessageResult::Cancel});
    main().btnNewClick();
    EXPECT_EQ(positionTexts()[0], "0:01.000");
    desktop.answerBoxes({MessageResult::Cancel});
    main().AudioEditor1DropFiles({"/tmp/a.wav"});
    EXPECT_TRUE(main().currentFileName().isEmpty());
    EXPECT_EQ(boxTexts().count("Save changes to Untitled?"), 2);
}

TEST_F(MainWindow, OpenFailureSaysSoAndStillNamesTheFile)
{
    start();
    EXPECT_FALSE(main().documentFlag());
    // With no document open, Zoom Full and Undo reach no control call.
    main().btnZoomFullClick();
    main().btnUndoClick();
    EXPECT_TRUE(control().calls().filter("ZoomFull").isEmpty()) << "Zoom Full before any document does nothing";
    EXPECT_TRUE(control().calls().filter("Undo").isEmpty()) << "Undo with nothing to undo calls nothing";

    desktop.answerFiles({"/music/song.wav"});
    main().btnOpenClick();
    ASSERT_FALSE(desktop.boxes.empty());
    EXPECT_EQ(desktop.boxes.back().text, "The file is invalid or the format is not supported!");
    EXPECT_EQ(desktop.boxes.back().caption, "Open Error");
    EXPECT_EQ(desktop.boxes.back().icon, desktop::MessageIcon::Error);
    // A failed open still sets the document flag and shows the path in the status line, and no
    // dialog is shown on the way.
    EXPECT_TRUE(main().documentFlag());
    EXPECT_EQ(main().lblStatusFile->text(), "/music/song.wav");
    EXPECT_TRUE(dialogsShown.isEmpty());
}

TEST_F(MainWindow, DropOpensOnlyTheFirstFileWithItsWholePath)
{
    start();
    // A 99-character name plus ".wav"; the Open call must carry it whole.
    const QString longPath = "/" + QString(99, 'a') + ".wav";
    main().AudioEditor1DropFiles({longPath, "/b.wav", "/c.wav"});
    // Joining every Open call shows exactly one, for the first dropped path.
    EXPECT_EQ(control().calls().filter("Open(").join('|'), "Open(" + longPath + ",0)");
    EXPECT_EQ(main().currentFileName(), longPath);
    EXPECT_EQ(boxTexts().last(), "The file is invalid or the format is not supported!");
}

TEST_F(MainWindow, RawAndVoxFilesAskForTheirFormatFirst)
{
    start();
    // The callback answers only RAW dialogs; the VOX dialog is left open, which the fixture then
    // rejects as a cancel.
    onDialog = [](QDialog& dialog) {
        if (auto* raw = qobject_cast<editor::TfrmRaw*>(&dialog)) {
            raw->rgFrequency->setPosition(1);
            raw->rbCompression[2]->setChecked(true);
            raw->rbChannels[0]->setChecked(true);
            raw->OKBtnClick();
        }
    };
    main().openfile("/x/take.RAW");
    main().openfile("/x/voice.VOX");
    // An upper-case .RAW and a .pcm file both bring up the RAW dialog, and .VOX the VOX dialog.
    main().openfile("/x/other.pcm");
    EXPECT_EQ(dialogsShown, (QStringList{"Set RAW Format", "Set VOX Format", "Set RAW Format"}));
    EXPECT_EQ(control().calls().filter("SetRawFormat"),
              (QStringList{"FileFormat.SetRawFormat(3,8000,1,16)", "FileFormat.SetRawFormat(3,8000,1,16)"}))
        << "the second raw file finds the dialog preset to the previous choice";
    EXPECT_TRUE(control().calls().filter("SetVoxRate").isEmpty()) << "Cancel makes no call";
    // Each of the three files is opened, whether its format dialog ended with OK or with Cancel.
    EXPECT_EQ(control().calls().filter("Open(").size(), 3) << "the open goes on after OK and Cancel alike";
}

TEST_F(MainWindow, OperationsAndFiltersPassTheDepthValuesFromMemory)
{
    // Only the Delay depth is stored; every other effect runs with its default depth.
    settings.writeIni("[operations]\ndelay=35\n");
    start();
    makeDocument(1);
    control().clearCalls();
    auto& w = main();
    // A list of pointers to member handlers, each called on the same window in order.
    for (auto handler : {&editor::TfrmMain::btnAmplifyPlusClick, &editor::TfrmMain::mnuStretchMinusClick,
                         &editor::TfrmMain::btnDelayClick, &editor::TfrmMain::btnNormalizeClick,
                         &editor::TfrmMain::btnReverbClick, &editor::TfrmMain::btnLPFClick,
                         &editor::TfrmMain::btnLSFClick, &editor::TfrmMain::btnNFClick,
                         &editor::TfrmMain::btnFFTClick, &editor::TfrmMain::btnFadeOutClick}) {
        (w.*handler)();
        waitForOperation(); // the next would be refused while this one runs
    }
    EXPECT_EQ(control().calls(),
              (QStringList{"Effects.Amplify(150)", "Effects.Stretch(80)", "Effects.Delay(120,35,10)",
                           "Effects.Normalize(80,-1)", "Effects.Reverb(25,40,8,60,8000,5)",
                           "Effects.LowPass(882,100)", "Effects.LowShelf(220.5,-10,100)", "Effects.Notch(441,50)",
                           "Effects.FFTFilter(512 gains)", "Effects.Fade(100,0)"}));
    EXPECT_TRUE(boxTexts().isEmpty()) << "each effect ran: " << boxTexts().join('|').toStdString();
    EXPECT_TRUE(control().CanUndo());
}

// Two seconds are 88200 frames; 50 gives ViewStart 44100 and 25 gives ViewEnd 22050, half and a
// quarter of the length, each box setting its own end.
TEST_F(MainWindow, SpinBoxesSetTheVisibleRange)
{
    start();
    makeDocument(2);
    main().SpinEdit1->setValue(50);
    main().SpinEdit2->setValue(25);
    EXPECT_EQ(control().Position().ViewStart(), 44100);
    EXPECT_EQ(control().Position().ViewEnd(), 22050) << "the boxes are independent";
    // SetParam puts the view back to the whole document, 0 to 88200.
    main().SetParam();
    EXPECT_EQ(control().Position().ViewStart(), 0);
    EXPECT_EQ(control().Position().ViewEnd(), 88200);
}

// Each label reads "start-end (MakerN)"; the number follows the control's marker count, so it
// starts again at 1 after Clear.
TEST_F(MainWindow, MarkerLabelsFollowTheControlsCount)
{
    start();
    makeDocument(3);
    auto& w = main();
    auto add = [&](double from, double to) {
        select(from, to);
        w.btn_marker_addClick();
    };
    // The first marker covers 1 s to 2.5 s, which the label shows through timeText.
    add(1, 2.5);
    EXPECT_EQ(w.ListBox_marker->item(0)->text(), "0:01.000-0:02.500 (Maker1)");
    add(0, 1);
    add(2, 3);
    EXPECT_EQ(w.ListBox_marker->item(2)->text(), "0:02.000-0:03.000 (Maker3)");
    EXPECT_EQ(control().Markers().Count(), 3);

    w.ListBox_marker->setCurrentRow(2);
    w.btn_marker_deleteClick();
    EXPECT_EQ(w.ListBox_marker->count(), 2);
    EXPECT_EQ(w.ListBox_marker->currentRow(), 1) << "deleting the last line selects the new last";
    w.ListBox_marker->setCurrentRow(0);
    w.btn_marker_deleteClick();
    EXPECT_EQ(w.ListBox_marker->count(), 1);
    EXPECT_EQ(w.ListBox_marker->currentRow(), -1) << "deleting the first line leaves none selected";
    w.btn_marker_deleteClick();
    EXPECT_EQ(control().Markers().Count(), 1) << "Delete with no line selected does nothing";

    w.btn_marker_clearClick();
    EXPECT_EQ(control().Markers().Count(), 0);
    EXPECT_EQ(w.ListBox_marker->count(), 0);
    add(0, 0.5);
    EXPECT_TRUE(w.ListBox_marker->item(0)->text().endsWith("(Maker1)"));

    // An empty selection cannot be marked: a warning box appears instead.
    select(0, 0);
    w.btn_marker_addClick();
    EXPECT_EQ(boxTexts().last(), "Please select the audio data to mark!");
    EXPECT_EQ(desktop.boxes.back().icon, desktop::MessageIcon::Warning);
}

TEST_F(MainWindow, MarkerPanelTogglesBothControlsAndIsStored)
{
    // The stored checked=1 must tick both the panel check box and the menu item at start.
    settings.writeIni("[makerpanel]\nchecked=1\n");
    start();
    EXPECT_TRUE(main().chb_markerpanel->isChecked());
    EXPECT_TRUE(main().mnuMarkerList->isChecked());
    main().mnuMarkerList->setChecked(false);
    // Unticking the menu item and running its handler unticks the check box too; closing stores
    // checked=0.
    main().mnuMarkerListClick();
    EXPECT_FALSE(main().chb_markerpanel->isChecked());
    EXPECT_TRUE(main().FormCloseQuery());
    EXPECT_TRUE(settings.readIni().contains("checked=0"));
}

TEST_F(MainWindow, RecordAndMixChannelsNeedTheirPreconditions)
{
    start();
    main().RecordMix1Click();
    // Only calls starting with NewFile or Record are kept: Record Mix makes a new 44100 Hz stereo
    // document and then records.
    EXPECT_EQ(control().calls().filter(QRegularExpression("^(NewFile|Record)")),
              (QStringList{"NewFile(44100,2)", "Record(2)"}));
    EXPECT_TRUE(main().documentFlag());

    select(0, 0);
    main().MixStereoChannels1Click();
    EXPECT_EQ(boxTexts().last(), "Please select the audio data to mix stereo channels!");
    EXPECT_TRUE(dialogsShown.isEmpty());

    // Insert Silence gives the document something to select, and 1000 frames are then selected;
    // Button1 is the Mix dialog's OK, which passes the preset 30 and 40 values.
    main().btnInserSilenceClick();
    control().Position().setSelection(0, 1000);
    onDialog = [](QDialog& dialog) { qobject_cast<editor::Tmixchannel*>(&dialog)->Button1Click(); };
    main().MixStereoChannels1Click();
    EXPECT_EQ(dialogsShown, QStringList{"Mix Stereo Channel"});
    EXPECT_EQ(control().calls().last(), "Effects.MixChannels(30,40,40,30)");
}

TEST_F(MainWindow, SaveCommandsNameTheRightFiles)
{
    start();
    main().btnNewClick();
    // With no name and no scripted file answer, Save opens Save As, which comes back cancelled.
    main().btnSaveClick(); // no name yet: Save As, cancelled
    EXPECT_EQ(desktop.dialogCaptions, QStringList{"Save As"});
    EXPECT_TRUE(control().calls().filter("Save(").isEmpty()) << "a cancelled dialog saves nothing";

    main().openfile("/m/a.wav");
    desktop.answerFiles({"/m/part.mp3"});
    // The two Save calls differ in their path and second argument; Save Select As writes to the
    // chosen file and leaves the document's own name as it was.
    main().mnuSaveSelectAsClick();
    main().btnSaveClick();
    EXPECT_EQ(control().calls().filter("Save("), (QStringList{"Save(/m/part.mp3,1,0)", "Save(/m/a.wav,0,0)"}));
    EXPECT_EQ(main().currentFileName(), "/m/a.wav") << "Save Select As leaves the name";

    main().nmuPasteFromFileClick(); // cancelled
    EXPECT_TRUE(control().calls().filter("PasteFromFile").isEmpty());
    EXPECT_EQ(main().currentFileName(), "/m/a.wav");
}

TEST_F(MainWindow, KeysMoveTheCursorAndExtendTheSelection)
{
    start();
    makeDocument(2);
    // Sends the key to the main window and returns the selection start and end, joined by "-".
    auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&main(), &event);
        return positionTexts().mid(1, 2).join('-');
    };
    EXPECT_EQ(press(Qt::Key_End), "0:02.000-0:02.000");
    // From the end, each Shift+Left moves the selection start back by 0.1 s and Shift+Right moves
    // it forward again, while the end stays at 2.0.
    EXPECT_EQ(press(Qt::Key_Left, Qt::ShiftModifier), "0:01.900-0:02.000");
    EXPECT_EQ(press(Qt::Key_Left, Qt::ShiftModifier), "0:01.800-0:02.000");
    EXPECT_EQ(press(Qt::Key_Right, Qt::ShiftModifier), "0:01.900-0:02.000");
    EXPECT_EQ(press(Qt::Key_Home), "0:00.000-0:00.000");
    // From Home, Shift+Right moves the end instead, by 0.1 s; Shift+End extends it to the
    // document's end.
    EXPECT_EQ(press(Qt::Key_Right, Qt::ShiftModifier), "0:00.000-0:00.100");
    EXPECT_EQ(press(Qt::Key_End, Qt::ShiftModifier), "0:00.000-0:02.000");
    press(Qt::Key_Space);
    EXPECT_EQ(control().calls().last(), "Play(1)");
}

TEST_F(MainWindow, ControlEventsReachTheGaugeAndBoxes)
{
    start();
    auto& w = main();
    const std::tuple<int, int, int> meters[] = {{150, 30, 30}, {20, 30, 20}, {0, 0, 20}, {101, -5, 20}, {100, 0, 100}};
    // The cases run in order on one gauge, so a case may show the value left by the one before:
    // (0, 0) and (101, -5) both show the 20 from the second case.
    for (const auto& [left, right, shown] : meters) {
        w.AudioEditor1Meter(left, right);
        EXPECT_EQ(w.Gauge1->value(), shown) << left << "," << right;
    }
    // The end of play sets the gauge back to 0.
    w.AudioEditor1EndPlay();
    EXPECT_EQ(w.Gauge1->value(), 0);
    w.AudioEditor1ScaleXClick();
    w.AudioEditor1ScaleYClick();
    EXPECT_EQ(boxTexts(), (QStringList{"Click Scale X", "Click Scale Y"}));
}

TEST_F(MainWindow, LevelControlsPassTheirPositions)
{
    start();
    main().TrackBar1->setValue(0);
    main().TrackBar3->setValue(1234);
    EXPECT_EQ(control().OutputDevice.Mixer.Balance(), 0);
    EXPECT_EQ(control().InputDevice.Mixer.Volume(), 1234);
    // No record lines are listed, and Select(0) is still called.
    EXPECT_EQ(main().cmb_recordsource->count(), 0);
    EXPECT_TRUE(control().calls().contains("Mixer.Select(0)")) << "Select (Current) even with no lines";
}

TEST_F(MainWindow, LongOperationsMoveTheGaugeAndAskBeforeStopping)
{
    start();
    makeDocument(3);
    // Reversing 3 s runs as a long operation and is still running when Escape is pressed.
    main().btnReverseClick();
    ASSERT_TRUE(control().engine().isBusy());
    desktop.answerBoxes({MessageResult::No});
    main().escapePressed();
    EXPECT_EQ(boxTexts().last(), "An operation is still running. Stop it?");
    EXPECT_TRUE(control().engine().isBusy()) << "No lets it run";

    std::vector<int> gauge;
    // Every gauge value is recorded, and the loop runs the event loop until the control signals
    // the end of the operation.
    QObject::connect(main().Gauge1, &QProgressBar::valueChanged, [&](int value) { gauge.push_back(value); });
    bool ended = false;
    QObject::connect(&control(), &editor::EditorControl::OnEndOperation, [&] { ended = true; });
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(gauge.empty());
    EXPECT_EQ(main().Gauge1->value(), 0);

    main().btnReverseClick();
    // Two scripted answers: Yes to stop the running operation, then No to the unsaved-changes
    // question.
    desktop.answerBoxes({MessageResult::Yes, MessageResult::No});
    EXPECT_TRUE(main().FormCloseQuery()) << "Yes stops the operation, then the unsaved question";
    EXPECT_FALSE(control().engine().isBusy());
    EXPECT_EQ(boxTexts().last(), "Save changes to Untitled?");
}

// Esc during a file's save or open: the window asks, Yes stops the work; the file on disk and
// the document on screen stay as they were.
TEST_F(MainWindow, EscStopsASaveOrAnOpenAndKeepsFileAndDocument)
{
    start();
    // Sixty seconds make the save long enough for the gauge to rise above 0 before it ends.
    makeDocument(60);
    const QString target = settings.folder() + "/keep.wav";
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old file");
    }
    int stops = 0;
    // On the first positive gauge value the handler answers Yes and presses Escape; stops keeps it
    // from firing again.
    QObject::connect(main().Gauge1, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0 && stops == 0) {
            ++stops;
            desktop.answerBoxes({MessageResult::Yes});
            main().escapePressed();
        }
    });
    desktop.answerFiles({target});
    main().SaveAs1Click();
    ASSERT_EQ(stops, 1);
    EXPECT_TRUE(boxTexts().contains("An operation is still running. Stop it?"));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the old file");
    // No file matching *.part, hidden files included, is left in the folder.
    EXPECT_TRUE(QDir(settings.folder()).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(control().isModified());
    EXPECT_EQ(main().windowTitle(), "Untitled* - Orvane Audio Editor");

    // A file to open, then the same stop during its opening.
    const QString song = settings.folder() + "/song.wav";
    // The engine saves a file to open and then starts a new 22050 Hz mono document, so an
    // untouched document shows by its rate and its zero length.
    ASSERT_TRUE(control().engine().Save(song));
    ASSERT_TRUE(control().engine().NewFile(22050, 1));
    stops = 0;
    // The count of boxes so far lets the check below see that only the stop question was added.
    const int boxesBefore = int(boxTexts().size());
    desktop.answerFiles({song});
    main().btnOpenClick();
    ASSERT_EQ(stops, 1);
    EXPECT_EQ(boxTexts().size(), boxesBefore + 1) << "only the question, no Open Error";
    EXPECT_EQ(control().FileInfo.SampleRate(), 22050u);
    EXPECT_EQ(control().Position().Total(), 0);
    EXPECT_EQ(main().lblStatusFile->text(), QString()) << "the name of the file not opened is not taken";
}

// What a run that was killed leaves: its scratch file and journal, held by no live program.
void leaveUnsavedWork(const QString& tempFolder, const QString& tag, int seconds)
{
    // The engine lives only in this function; the copies below stay on disk after it is gone.
    audioeditor::EditorEngine crashed;
    crashed.setTempDirectory(tempFolder);
    ASSERT_TRUE(crashed.NewFile(44100, 2));
    ASSERT_TRUE(crashed.InsertSilence(seconds * 1000));
    // The copies are named to look like another run's scratch file, and the tag keeps two calls
    // from overwriting each other.
    const QString scratch = QDir(tempFolder).filePath(QStringLiteral("orvane-edit-999999-%1.blocks").arg(tag));
    ASSERT_TRUE(QFile::copy(crashed.document()->store()->scratchPath(), scratch));
    // The journal copy goes where BlockStore expects the journal of that scratch file.
    ASSERT_TRUE(QFile::copy(crashed.document()->store()->journalPath(),
                            audioeditor::BlockStore::journalPathFor(scratch)));
}

TEST_F(MainWindow, OffersToRecoverUnsavedWorkOfAnEarlierRun)
{
    start();
    const QString temp = settings.folder() + "/Temp";
    QDir().mkpath(temp);
    // The control's engine must look in the same Temp folder the left-over work is written to, or
    // offerRecovery finds nothing.
    control().engine().setTempDirectory(temp);
    leaveUnsavedWork(temp, "a", 2);
    desktop.answerBoxes({MessageResult::Yes});
    main().offerRecovery();
    ASSERT_FALSE(desktop.boxes.empty());
    EXPECT_TRUE(boxTexts().last().startsWith("Recover the unsaved work on Untitled from "));
    // Yes brings back the 2 s of left work as an untitled, modified document.
    EXPECT_EQ(positionTexts()[0], "0:02.000");
    EXPECT_TRUE(control().isModified());
    EXPECT_TRUE(main().windowTitle().startsWith("Untitled*"));

    leaveUnsavedWork(temp, "b", 1);
    // No discards the second left-over work: the open document stays, and no orphaned document
    // remains.
    desktop.answerBoxes({MessageResult::No});
    main().offerRecovery();
    EXPECT_EQ(positionTexts()[0], "0:02.000") << "Discard keeps the open document";
    EXPECT_TRUE(control().engine().orphanedDocuments().empty()) << "and removes the left work";
}

TEST(RecentFiles, KeepsTheLastEightNewestFirst)
{
    testsupport::TempSettings settings;
    editor::EditorSettings stored(settings.iniPath());
    // Nine adds into a list of eight: the oldest, /f1.wav, drops out.
    for (int i = 1; i <= 9; ++i)
        ASSERT_TRUE(stored.addRecentFile(QStringLiteral("/f%1.wav").arg(i)));
    // Adding /f5.wav again moves it to the front with no duplicate; a fresh EditorSettings reads
    // the list back from the ini, so the order was stored.
    stored.addRecentFile("/f5.wav");
    const QStringList files = editor::EditorSettings(settings.iniPath()).recentFiles();
    EXPECT_EQ(files, (QStringList{"/f5.wav", "/f9.wav", "/f8.wav", "/f7.wav", "/f6.wav", "/f4.wav", "/f3.wav",
                                  "/f2.wav"}));
}

} // namespace
} // namespace editortest
