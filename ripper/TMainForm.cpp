/*
 * Main window of a CD ripper: it builds its controls and menu commands, reads the selected drive's
 * tracks into a session object, and keeps the list, the disc fields and the output folder in step
 * with it. Edits flow one way through takeEdits, which copies the controls into the session before
 * a session method recomputes names or folders, and back through showDiscFields, showRows and
 * showRowNames. CDDB lookups run on a job whose signals return to the cddb slots; flags for a
 * queued lookup, a read that started one, matches to offer and an open chooser decide whether a
 * new lookup may start and whether a notice still concerns the disc on screen. A half-second timer
 * rereads the disc while the list is empty, and the player, the tray and the modal tool windows
 * hang off the menu actions.
 */
#include "ripper/TMainForm.h"

#include "common/AudioFileNames.h"
#include "common/IniFile.h"
#include "common/ProgramPaths.h"
#include "desktop/DesktopServices.h"
#include "media/CdTray.h"
#include "media/MediaPlayer.h"
#include "ripper/DiscNaming.h"
#include "ripper/DiscLookupJob.h"
#include "ripper/DiscNameSources.h"
#include "ripper/RipperTexts.h"
#include "ripper/TAboutBox.h"
#include "ripper/TCddbMatches.h"
#include "ripper/TOptions.h"
#include "ripper/TRipPropressForm.h"
#include "ripper/Tbatchrename.h"
#include "ripper/Tid3editor.h"
#include "ripper/TrackListView.h"
#include "ripper/Trename.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// A side button that carries out a menu command and is enabled with it.
void bindButton(QPushButton* button, QAction* action)
{
    // Clicking the button runs the action, so the button needs no handler of its own.
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // QAction::changed fires on later enable changes, keeping the button greyed exactly when the
    // menu command is.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    // changed is not emitted for the state the action already has, so the button takes that state
    // once here.
    button->setEnabled(action->isEnabled());
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orvane CD Ripper"));
    // The lookup job and its connections exist before any disc read can start a lookup.
    m_lookup = std::make_unique<ripper::DiscLookupJob>();
    connect(m_lookup.get(), &ripper::DiscLookupJob::serverAnswered, this, &TMainForm::cddbServerAnswered);
    connect(m_lookup.get(), &ripper::DiscLookupJob::matchesFound, this, &TMainForm::cddbMatchesFound);
    connect(m_lookup.get(), &ripper::DiscLookupJob::answered, this, &TMainForm::cddbAnswered);
    // Slots on the same signal run in connection order: matches found are offered before a lookup
    // queued by get_cddb is started.
    connect(m_lookup.get(), &ripper::DiscLookupJob::finished, this, &TMainForm::offerCddbMatches);
    connect(m_lookup.get(), &ripper::DiscLookupJob::finished, this, &TMainForm::startWaitingLookup);
    // Controls come before commands, since buildCommands binds actions to the side buttons and the
    // list; FormCreate goes last because it fills the combo and starts Timer1.
    buildControls();
    buildCommands();
    resize(860, 600);
    FormCreate();
}

TMainForm::~TMainForm()
{
    // A lookup still asking the server is abandoned; its answer never reaches the controls.
    m_lookup.reset();
}

void TMainForm::buildControls()
{
    auto* central = new QWidget(this);
    auto* outer = new QHBoxLayout(central);

    // Left: drive, track list, disc fields, output folder, format.
    auto* left = new QVBoxLayout;
    auto* driveRow = new QHBoxLayout;
    auto* driveLabel = new QLabel(QStringLiteral("CD Drive"), central);
    // Holds one entry per drive in the drive object's order, so the combo index is the drive index
    // used everywhere below.
    spCDROMlist = new QComboBox(central);
    spCDROMlist->setEditable(false);
    spCDROMlist->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    driveLabel->setBuddy(spCDROMlist);
    selectAllCheck = new QCheckBox(QStringLiteral("Select All"), central);
    driveRow->addWidget(driveLabel);
    driveRow->addWidget(spCDROMlist, 1);
    driveRow->addSpacing(12);
    driveRow->addWidget(selectAllCheck);
    left->addLayout(driveRow);

    // The number column carries the check box the rows are ticked with, so it must be the column
    // TrackListView treats as its check column.
    static_assert(ColumnNo == ripper::TrackListView::CheckColumn);
    ListView1 = new ripper::TrackListView(central);
    // Five columns; the fifth, with an empty header, holds each track's frame count as text and
    // stays hidden.
    ListView1->setColumnCount(ColumnCount);
    ListView1->setHeaderLabels({QStringLiteral("No"), QStringLiteral("Save As Title"), QStringLiteral("Length"),
                                QStringLiteral("Size"), QString()});
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setColumnWidth(ColumnNo, 40 + 24); // room for the check box beside the number
    ListView1->setColumnWidth(ColumnSaveAs, 300);
    ListView1->setColumnWidth(ColumnLength, 87);
    ListView1->setColumnWidth(ColumnSize, 87);
    // Hidden but read back by takeEdits, which turns its text into the row's frames; text that is
    // not a number gives 0.
    ListView1->setColumnHidden(ColumnFrames, true);
    for (int c : {ColumnSaveAs, ColumnLength, ColumnSize})
        ListView1->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    left->addWidget(ListView1, 1);

    auto* disc = new QGroupBox(central);
    auto* discForm = new QFormLayout(disc);
    edit_artist = new QLineEdit(disc);
    edit_album = new QLineEdit(disc);
    edit_genre = new QLineEdit(disc);
    discForm->addRow(QStringLiteral("Artist"), edit_artist);
    discForm->addRow(QStringLiteral("Album"), edit_album);
    discForm->addRow(QStringLiteral("Cenre"), edit_genre);
    auto* folderRow = new QHBoxLayout;
    spSkinEdit1 = new QLineEdit(disc);
    spSkinButton8 = new QPushButton(QStringLiteral("..."), disc);
    spSkinButton8->setToolTip(QStringLiteral("Select an output folder"));
    spSkinButton8->setFixedWidth(32);
    folderRow->addWidget(spSkinEdit1, 1);
    folderRow->addWidget(spSkinButton8);
    discForm->addRow(QStringLiteral("Output Folder"), folderRow);
    auto* formatRow = new QHBoxLayout;
    mp3check = new QRadioButton(QStringLiteral("MP3"), disc);
    wavcheck = new QRadioButton(QStringLiteral("WAV"), disc);
    oggcheck = new QRadioButton(QStringLiteral("OGG"), disc);
    flaccheck = new QRadioButton(QStringLiteral("FLAC"), disc);
    // MP3 starts checked, matching the format checkedFormat falls back to when no other button is
    // on.
    mp3check->setChecked(true);
    formatRow->addWidget(mp3check);
    formatRow->addWidget(wavcheck);
    formatRow->addWidget(oggcheck);
    formatRow->addWidget(flaccheck);
    formatRow->addStretch(1);
    discForm->addRow(QStringLiteral("Format"), formatRow);
    left->addWidget(disc);
    outer->addLayout(left, 1);

    // Right: the side buttons.
    auto* side = new QVBoxLayout;
    spSkinButton7 = new QPushButton(QStringLiteral("Rip"), central);
    spSkinButton7->setMinimumSize(120, 72);
    QFont big = spSkinButton7->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    spSkinButton7->setFont(big);
    id3EditorButton = new QPushButton(QStringLiteral("ID3 Editor"), central);
    oggPlayerButton = new QPushButton(QStringLiteral("Ogg Player"), central);
    cloneCdButton = new QPushButton(QStringLiteral("Clone CD"), central);
    side->addWidget(spSkinButton7);
    side->addSpacing(12);
    for (QPushButton* b : {id3EditorButton, oggPlayerButton, cloneCdButton}) {
        b->setMinimumHeight(32);
        side->addWidget(b);
    }
    side->addStretch(1);
    outer->addLayout(side);
    setCentralWidget(central);

    // Bottom: the status line.
    spSLMsgOut = new QLabel(this);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(new QLabel(QStringLiteral("Status"), this));
    statusBar()->addWidget(spSLMsgOut, 1);

    // Started only once a drive exists (in FormCreate, or when a first CD image is opened); each
    // tick rereads the disc while the list is empty.
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);

    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    // activated is emitted for user choices only, so fillDriveCombo setting the index does not
    // re-enter the change handler.
    connect(spCDROMlist, &QComboBox::activated, this, &TMainForm::spCDROMListChange);
    connect(mp3check, &QRadioButton::clicked, this, &TMainForm::mp3checkClick);
    connect(wavcheck, &QRadioButton::clicked, this, &TMainForm::wavcheckClick);
    connect(oggcheck, &QRadioButton::clicked, this, &TMainForm::OggcheckClick);
    connect(flaccheck, &QRadioButton::clicked, this, &TMainForm::flaccheckClick);
    connect(spSkinButton8, &QPushButton::clicked, this, &TMainForm::spSkinButton8Click);
    // textEdited fires on typing only; the setText calls that show the session's folder or fields
    // do not echo back here.
    connect(edit_artist, &QLineEdit::textEdited, this, &TMainForm::edit_artistChange);
    connect(edit_album, &QLineEdit::textEdited, this, &TMainForm::edit_albumChange);
    // Because only typing reaches this slot, a folder filled in by the session never counts as
    // chosen by the user.
    connect(spSkinEdit1, &QLineEdit::textEdited, this, &TMainForm::spSkinEdit1Change);
    // The Select All box keeps no state of its own: each click inverts every row's tick and
    // selection.
    connect(selectAllCheck, &QCheckBox::clicked, this, &TMainForm::ID_Action_InvertClick);
}

void TMainForm::buildCommands()
{
    QStyle* look = style();
    // Adds an item to the menu, gives it the key (an empty sequence means no shortcut) and runs
    // the member handler when triggered; the action is returned so it can be kept in its member.
    const auto command = [this](QMenu* menu, const QString& text, void (TMainForm::*handler)(), QKeySequence key = {}) {
        QAction* action = menu->addAction(text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    const auto ctrl = [](Qt::Key key) { return QKeySequence(Qt::CTRL | key); };

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    ID_Action_OpenImage = command(file, QStringLiteral("Open CD Image..."), &TMainForm::OpenCDImageClick);
    file->addSeparator();
    ID_Action_EjectTray = command(file, QStringLiteral("Eject Tray"), &TMainForm::EjectTrayClick);
    ID_Action_CloseTray = command(file, QStringLiteral("Close Tray"), &TMainForm::CloseTrayClick);
    ID_Action_Cddb = command(file, QStringLiteral("CD Information (CDDB)"), &TMainForm::get_cddb);
    ID_Action_Options = command(file, QStringLiteral("Options"), &TMainForm::OptionsClick);
    file->addSeparator();
    ID_Action_Exit = command(file, QStringLiteral("Exit"), &TMainForm::ExitClick);

    QMenu* ripper = menuBar()->addMenu(QStringLiteral("CD Ripper"));
    ID_Action_Refresh = command(ripper, QStringLiteral("Refresh"), &TMainForm::GetTrackList, ctrl(Qt::Key_F));
    ID_Action_Rip = command(ripper, QStringLiteral("Rip"), &TMainForm::spSkinButton7Click, ctrl(Qt::Key_Z));
    ID_Action_Invert = command(ripper, QStringLiteral("Select All / Unselect  All"), &TMainForm::ID_Action_InvertClick);
    ID_Action_Rename = command(ripper, QStringLiteral("Rename"), &TMainForm::RenameClick);
    ID_Action_BatchRename = command(ripper, QStringLiteral("Batch Rename"), &TMainForm::BatchRenameClick);

    QMenu* player = menuBar()->addMenu(QStringLiteral("CD Player"));
    ID_Action_Play = command(player, QStringLiteral("Play"), &TMainForm::PlayClick, ctrl(Qt::Key_P));
    ID_Action_Stop = command(player, QStringLiteral("Stop"), &TMainForm::StopClick, ctrl(Qt::Key_L));
    ID_Action_Pause = command(player, QStringLiteral("Pause"), &TMainForm::PauseClick, ctrl(Qt::Key_K));
    ID_Action_Resume = command(player, QStringLiteral("Resume"), &TMainForm::ResumeClick, ctrl(Qt::Key_R));
    ID_Action_Previous = command(player, QStringLiteral("Previous"), &TMainForm::PreviousClick, ctrl(Qt::Key_T));
    ID_Action_Next = command(player, QStringLiteral("Next"), &TMainForm::NextClick, ctrl(Qt::Key_N));

    QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
    ID_Action_Id3Editor = command(tools, QStringLiteral("ID3 Editor"), &TMainForm::Id3EditorClick, ctrl(Qt::Key_I));
    ID_Action_OggPlayer = command(tools, QStringLiteral("Ogg Player"), &TMainForm::OggPlayerClick, ctrl(Qt::Key_Y));
    ID_Action_CloneCD = command(tools, QStringLiteral("Clone CD"), &TMainForm::CloneCDClick);
    tools->addSeparator();
    ID_Action_CDBurner = command(tools, QStringLiteral("*** Orvane CD Burner ***"), &TMainForm::CDBurnerClick);
    ID_Action_AudioEditor = command(tools, QStringLiteral("*** Orvane Audio Editor***"), &TMainForm::AudioEditorClick);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    ID_Action_About = command(help, QStringLiteral("About"), &TMainForm::AboutClick);

    // The tool bar shows icons; its hints name the commands.
    struct Tool {
        QAction* action;
        QStyle::StandardPixmap icon;
        const char* hint;
    };
    const Tool toolButtons[] = {
        {ID_Action_Play, QStyle::SP_MediaPlay, "Play"},
        {ID_Action_Pause, QStyle::SP_MediaPause, "Pause"},
        {ID_Action_Resume, QStyle::SP_MediaSeekForward, "Resume"},
        {ID_Action_Stop, QStyle::SP_MediaStop, "Stop"},
        {ID_Action_Previous, QStyle::SP_MediaSkipBackward, "Previous"},
        {ID_Action_Next, QStyle::SP_MediaSkipForward, "Next"},
        {ID_Action_Refresh, QStyle::SP_BrowserReload, "Refresh"},
        {ID_Action_Cddb, QStyle::SP_FileDialogInfoView, "CD Information (CDDB)"},
        {ID_Action_EjectTray, QStyle::SP_ArrowUp, "Eject Tray"},
        {ID_Action_CloseTray, QStyle::SP_ArrowDown, "Close Tray"},
    };
    toolBar = addToolBar(QStringLiteral("Tools"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const Tool& t : toolButtons) {
        t.action->setIcon(look->standardIcon(t.icon));
        t.action->setToolTip(QString::fromLatin1(t.hint));
        toolBar->addAction(t.action);
        // A separator follows Next and the CDDB command, splitting the bar into player, disc and
        // tray groups.
        if (t.action == ID_Action_Next || t.action == ID_Action_Cddb)
            toolBar->addSeparator();
    }

    popupMenu = new QMenu(this);
    popupMenu->addAction(ID_Action_Invert);
    popupMenu->addAction(ID_Action_Rename);
    popupMenu->addAction(ID_Action_BatchRename);
    popupMenu->addSeparator();
    for (QAction* a : {ID_Action_Play, ID_Action_Stop, ID_Action_Previous, ID_Action_Next})
        popupMenu->addAction(a);
    // The request comes in viewport coordinates; the menu pops up at the matching screen point.
    connect(ListView1, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popupMenu->popup(ListView1->viewport()->mapToGlobal(at)); });
    // Double-clicking a row runs Play, which plays from the first selected row.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, ID_Action_Play, &QAction::trigger);

    bindButton(spSkinButton7, ID_Action_Rip);
    bindButton(id3EditorButton, ID_Action_Id3Editor);
    bindButton(oggPlayerButton, ID_Action_OggPlayer);
    bindButton(cloneCdButton, ID_Action_CloneCD);

    wireRenameCommands();
    wireId3Commands();
    wireCloneCommands();
}

void TMainForm::FormCreate()
{
    // Closing first starts from no open drive; enumerate then reports whether any drive was found.
    drive.close();
    resetDiscFields();
    // Without a drive neither the player nor the polling timer start; OpenCDImageClick starts them
    // once an image adds a drive.
    if (drive.enumerate()) {
        fillDriveCombo();
        openCdAudioDevice();
        Timer1->start();
    }
    try {
        // The folder ends with the native separator, so file names can be appended directly.
        applicationFolder = common::programFolder() + QDir::separator();
        const common::IniFile ini(common::settingsFilePath());
        session.newInstallation = ripper::RipperSettings::isNewInstallation(ini);
        settings = ripper::RipperSettings::read(ini);
        // Runs after the settings are read, so the folder is derived once everything above is in
        // place.
        set_foldername_by_artist();
    } catch (...) {
        // The window opens with whatever was read so far.
    }
}

void TMainForm::fillDriveCombo()
{
    spCDROMlist->clear();
    spCDROMlist->addItems(drive.identifications());
    // The selected drive number doubles as the combo index, which holds because the items come in
    // drive order.
    spCDROMlist->setCurrentIndex(drive.selectedDrive());
}

void TMainForm::resetDiscFields()
{
    // Resets the session's disc fields, then puts the reset values into the edit boxes.
    session.resetDiscFields();
    showDiscFields();
}

void TMainForm::showDiscFields()
{
    edit_artist->setText(session.artist);
    edit_album->setText(session.album);
    edit_genre->setText(session.genre);
}

ripper::RipFormat TMainForm::checkedFormat() const
{
    // The first checked button among WAV, OGG and FLAC decides; with none of them checked the
    // answer is MP3.
    if (wavcheck->isChecked())
        return ripper::RipFormat::Wav;
    if (oggcheck->isChecked())
        return ripper::RipFormat::Ogg;
    if (flaccheck->isChecked())
        return ripper::RipFormat::Flac;
    return ripper::RipFormat::Mp3;
}

QString TMainForm::formatExtension() const
{
    return common::extensionOf(checkedFormat());
}

void TMainForm::takeEdits()
{
    // Rebuilds session.rows from scratch, one row per list item in list order, then copies the
    // disc fields, folder and format, so the session sees what the user typed before any of its
    // methods recompute names.
    session.rows.clear();
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListView1->topLevelItem(i);
        // UserRole on the number column marks a data track (set by showRows); such a row is stored
        // unchecked whatever its check state.
        const bool data = item->data(ColumnNo, Qt::UserRole).toBool();
        session.rows.push_back({item->text(ColumnNo), item->text(ColumnSaveAs), item->text(ColumnLength),
                                item->text(ColumnSize), item->text(ColumnFrames).toUInt(),
                                !data && item->checkState(ColumnNo) == Qt::Checked, data});
    }
    session.artist = edit_artist->text();
    session.album = edit_album->text();
    session.genre = edit_genre->text();
    session.folder = spSkinEdit1->text();
    session.format = checkedFormat();
}

void TMainForm::showRows()
{
    // The mirror of takeEdits: every item is recreated from session.rows, so list changes not yet
    // taken into the session are lost.
    ListView1->clear();
    for (const ripper::TrackRow& row : session.rows) {
        auto* item =
            new QTreeWidgetItem(ListView1, {row.number, row.saveAs, row.length, row.size, QString::number(row.frames)});
        // The UserRole flag is what takeEdits and the invert command test to recognise a data
        // track.
        if (row.data) {
            // Shown for what it is, without a check box: it is never ripped as audio.
            item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEditable));
            item->setData(ColumnNo, Qt::UserRole, true);
        } else {
            // Audio rows are checkable but not editable in place; the view's NoEditTriggers
            // agrees.
            item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
            item->setCheckState(ColumnNo, row.checked ? Qt::Checked : Qt::Unchecked);
        }
        for (int c : {ColumnSaveAs, ColumnLength, ColumnSize})
            item->setTextAlignment(c, Qt::AlignCenter);
    }
}

void TMainForm::showRowNames()
{
    // Only the save-as column changes; taking the smaller count keeps either side from being
    // indexed past its end when the list and the session differ in length.
    const int rows = std::min(ListView1->topLevelItemCount(), int(session.rows.size()));
    for (int k = 0; k < rows; ++k)
        ListView1->topLevelItem(k)->setText(ColumnSaveAs, session.rows[std::size_t(k)].saveAs);
}

void TMainForm::showSongCount()
{
    const int rows = ListView1->topLevelItemCount();
    // An empty list shows the no-disc text; otherwise, with 12 items, the line reads "There are 12
    // songs in the CD".
    spSLMsgOut->setText(rows == 0 ? ripper::texts::noDisc()
                                  : QStringLiteral("There are ") + QString::number(rows)
                                + QStringLiteral(" songs in the CD"));
}

void TMainForm::GetTrackList()
{
    // The session reads the disc with the format now checked, so new names get that extension.
    session.format = checkedFormat();
    const bool read = session.readDisc();
    // The fields and the list are refreshed whatever readDisc returned; only a successful read
    // replaces the output folder.
    showDiscFields();
    if (read)
        spSkinEdit1->setText(session.folder);
    showRows();
    // Automatic CDDB: m_lookupAfterRead is set after get_cddb returns (get_cddb clears it on
    // start), so the lookup's answer ends by showing the song count.
    if (read && settings.cddbAutomatically) {
        get_cddb();
        m_lookupAfterRead = cddbLookupRunning();
        // If get_cddb only cancelled an older lookup and queued this one, the queued start owes
        // the song count instead.
        if (m_lookupWaiting)
            m_waitingAfterRead = true;
    }
    if (ListView1->topLevelItemCount() == 0) {
        showSongCount();
        return;
    }
    // The first row becomes current and the list takes the focus, so keyboard commands act on it
    // at once.
    ListView1->setCurrentItem(ListView1->topLevelItem(0));
    ListView1->setFocus();
    showSongCount();
}

void TMainForm::set_foldername_by_artist()
{
    // Takes the current edits so the session rebuilds the folder from the fields as they stand.
    takeEdits();
    session.setFolderByArtist();
    spSkinEdit1->setText(session.folder);
}

void TMainForm::edit_artistChange()
{
    takeEdits();
    // The session recomputes the folder after an artist or album edit, and the box is refreshed
    // with it.
    session.discFieldEdited();
    spSkinEdit1->setText(session.folder);
}

void TMainForm::edit_albumChange()
{
    // An album edit takes the same path as an artist edit.
    edit_artistChange();
}

void TMainForm::spSkinEdit1Change()
{
    session.folderChosen = true;
}

void TMainForm::Timer1Timer()
{
    // Polling: once rows are shown the disc is not reread until something empties the list, such
    // as a failed rip start or an unreadable TOC in get_cddb.
    if (ListView1->topLevelItemCount() == 0)
        GetTrackList();
}

void TMainForm::spCDROMListChange()
{
    const int index = spCDROMlist->currentIndex();
    // Choosing the drive already selected rereads nothing.
    if (index == drive.selectedDrive())
        return;
    drive.setSelectedDrive(index);
    GetTrackList();
}

void TMainForm::replaceExtensions()
{
    // The edits are taken first so the session rewrites each row's name from the text now in the
    // list; then only the name column is refreshed.
    takeEdits();
    session.setFormat(checkedFormat());
    showRowNames();
}

void TMainForm::mp3checkClick()
{
    // clicked arrives after the check state has changed, so the test sees the new state.
    if (mp3check->isChecked())
        replaceExtensions();
}

void TMainForm::wavcheckClick()
{
    if (wavcheck->isChecked())
        replaceExtensions();
}

void TMainForm::OggcheckClick()
{
    if (oggcheck->isChecked())
        replaceExtensions();
}

void TMainForm::flaccheckClick()
{
    if (flaccheck->isChecked())
        replaceExtensions();
}

void TMainForm::ID_Action_InvertClick()
{
    QItemSelectionModel* selection = ListView1->selectionModel();
    // One row has the focus at a time: giving it to a row takes it from the one before.
    QModelIndex focused = selection->currentIndex();
    // Every row's selection flips, and for audio rows the tick flips too; data rows carry no tick.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        if (!item->data(ColumnNo, Qt::UserRole).toBool())
            item->setCheckState(ColumnNo, item->checkState(ColumnNo) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        item->setSelected(!item->isSelected());
        const QModelIndex index = ListView1->model()->index(i, 0);
        // Traced with three rows and row 1 current: focused becomes row 0, then row 1, then row 2,
        // so the last row ends current; a single row that was current ends with none.
        focused = focused.isValid() && focused.row() == i ? QModelIndex() : index;
    }
    // NoUpdate moves the current index without touching the selection just inverted.
    selection->setCurrentIndex(focused, QItemSelectionModel::NoUpdate);
    ListView1->setFocus();
}

void TMainForm::spSkinButton7Click()
{
    // Checks the disc first; on failure the list is emptied, so Timer1 rereads the drive on its
    // next tick.
    if (!drive.openAndReadToc()) {
        ListView1->clear();
        desktop::showMessage(ripper::texts::noDisc(), QString(), desktop::MessageIcon::Warning);
        return;
    }
    // Playback is stopped even when the rip is then refused for lack of ticked rows.
    stopPlaybackIfPlaying();
    bool anyChecked = false;
    // Stops at the first ticked row; data rows never get a check state, so they read as unchecked.
    for (int i = 0; i < ListView1->topLevelItemCount() && !anyChecked; ++i)
        anyChecked = ListView1->topLevelItem(i)->checkState(ColumnNo) == Qt::Checked;
    if (!anyChecked) {
        desktop::showMessage(QStringLiteral("Please select the tracks!"), QString(), desktop::MessageIcon::Warning);
        return;
    }
    // The folder text is made absolute and created with any missing parents; an empty result or a
    // failed mkpath refuses the rip.
    const QString folder = ripper::absoluteFolder(spSkinEdit1->text());
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        desktop::showMessage(QStringLiteral("Invalid Output Folder Name!"), QString(), desktop::MessageIcon::Error);
        return;
    }
    // The progress window does the ripping itself once shown.
    showRipProgress();
}

void TMainForm::spSkinButton8Click()
{
    const QString folder = desktop::services().folderName(ripper::texts::selectDirectory(), spSkinEdit1->text());
    // An empty answer leaves the box and the chosen flag as they were.
    if (!folder.isEmpty()) {
        // The pick is shown with native separators and, unlike a folder set by the session, counts
        // as chosen.
        spSkinEdit1->setText(QDir::toNativeSeparators(folder));
        session.folderChosen = true;
    }
}

void TMainForm::OptionsClick()
{
    // Each window pointer may be null; the command then does nothing.
    if (windows.options)
        windows.options->exec();
}

void TMainForm::AboutClick()
{
    if (windows.about)
        windows.about->exec();
}

void TMainForm::ExitClick()
{
    // close() goes through closeEvent, which releases the drive and player and saves the skin
    // settings.
    close();
}

void TMainForm::OpenCDImageClick()
{
    const QString path = desktop::services().openFileName(
        QStringLiteral("Open CD Image"), QString(), QStringLiteral("CD images (*.cue *.toc *.nrg);;All files (*)"));
    if (path.isEmpty())
        return;
    // Receives the drive number AddCDImage gives the image; -1 stays if it gives none.
    int index = -1;
    // Taken before the image is added: the old selection to fall back on, and whether the player
    // and timer still need starting.
    const bool hadDrives = drive.driveCount() > 0;
    const int previous = drive.selectedDrive();
    // encodeName gives the path in the local file-system encoding the char-pointer call takes.
    const bool added = AddCDImage(QFile::encodeName(path).constData(), &index);
    // Enumerating again brings any new image into the drive list; the combo is refilled on both
    // paths below.
    drive.enumerate();
    // A failed add, or an index outside the refreshed list, restores the previous drive.
    if (!added || index < 0 || index >= drive.driveCount()) {
        drive.setSelectedDrive(previous);
        fillDriveCombo();
        desktop::showMessage(QStringLiteral("This file cannot be read as a CD image:\n") + path,
                             QStringLiteral("Open CD Image"), desktop::MessageIcon::Error);
        return;
    }
    drive.setSelectedDrive(index);
    fillDriveCombo();
    // With no drive at start-up FormCreate started neither the player nor the timer; the first
    // image does it now.
    if (!hadDrives) {
        openCdAudioDevice();
        Timer1->start();
    }
    GetTrackList();
}

void TMainForm::OggPlayerClick()
{
    desktop::startSiblingProgram(QStringLiteral("TessalyOggPlayer"));
}

void TMainForm::CDBurnerClick()
{
    desktop::startSiblingProgram(QStringLiteral("OrvaneCDBurner"));
}

void TMainForm::AudioEditorClick()
{
    desktop::startSiblingProgram(QStringLiteral("OrvaneAudioEditor"));
}

bool TMainForm::storeSettings(const ripper::RipperSettings& changed)
{
    common::IniFile ini(common::settingsFilePath());
    // The in-memory settings change only after the file write succeeds; on failure the caller gets
    // false and the old settings stay.
    if (!changed.write(ini))
        return false;
    settings = changed;
    return true;
}

void TMainForm::FormCloseQuery()
{
    // Release order: the drive, then any playback, then the player itself; the skin settings are
    // written last.
    drive.close();
    stopPlaybackIfPlaying();
    closeCdAudioDevice();
    common::IniFile ini(common::settingsFilePath());
    settings.writeSkin(ini);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    // The close is always accepted; nothing here can veto it.
    event->accept();
}

// The CDDB lookup of the disc in the selected drive, on the lookup's worker: the answer fills
// artist, album and genre, rebuilds the output folder and names the rows after the disc
// entry's track titles. While one lookup runs the command starts no other; a lookup still
// asking about a disc no longer shown is abandoned instead, and the shown disc's lookup starts
// as soon as it has ended.
void TMainForm::get_cddb()
{
    // A busy lookup about a different disc, with none queued yet, is cancelled and a new one
    // queued; startWaitingLookup runs it when the job reports finished. m_waitingAfterRead is
    // cleared so only GetTrackList can set it.
    if (m_lookup && m_lookup->isBusy() && !m_lookupWaiting && !lookupConcernsShownDisc()) {
        m_lookup->cancel();
        m_lookupWaiting = true;
        m_waitingAfterRead = false;
        return;
    }
    // Any running or queued lookup, matches still to offer or an open chooser blocks a second
    // start.
    if (cddbLookupRunning())
        return;
    // A drive that cannot be opened ends the command without a message.
    if (!drive.openSelected())
        return;
    // An unreadable TOC empties both the list and the session rows, so Timer1 resumes polling the
    // drive.
    if (!drive.readToc()) {
        ListView1->clear();
        session.rows.clear();
        spSLMsgOut->setText(ripper::texts::noDisc());
        return;
    }
    // "Connecting successfully......" waits for the server's answer to the query.
    spSLMsgOut->setText(QStringLiteral("Connecting with CDDB......"));
    // Cleared for every start; GetTrackList sets it again after this returns.
    m_lookupAfterRead = false;
    // The job keeps the drive number and TOC it was given; lookupConcernsShownDisc compares them
    // with the window's later.
    m_lookup->lookUp(drive.selectedDrive(), drive.toc(), settings, ripper::discTextOf(drive.handle()));
}

bool TMainForm::cddbLookupRunning() const
{
    // True while anything from a lookup is still pending: the job busy, a queued restart, matches
    // not yet offered, or the chooser open.
    return (m_lookup && m_lookup->isBusy()) || m_lookupWaiting || !m_offeredMatches.empty() || m_choosingMatch;
}

// The abandoned lookup has ended: the disc shown now (whichever drive is selected by then) is
// looked up. A disc read that started the wait shows its song count, as after any read.
void TMainForm::startWaitingLookup()
{
    // Every finished signal arrives here; only one with a lookup queued goes on, and exchange
    // clears the flag so the next finished passes through.
    if (!std::exchange(m_lookupWaiting, false))
        return;
    const bool afterRead = std::exchange(m_waitingAfterRead, false);
    get_cddb();
    if (afterRead) {
        // The new lookup's own answer now owes the song count, which is also shown at once.
        m_lookupAfterRead = cddbLookupRunning();
        showSongCount();
    }
}

// The window may have read another disc while the server answered: notices about a disc no
// longer shown are dropped.
bool TMainForm::lookupConcernsShownDisc() const
{
    const CDToc& lookedUpToc = m_lookup->toc();
    // Needs the same drive index and a byte-for-byte equal TOC; reading another disc or switching
    // drives makes it false.
    return drive.selectedDrive() == m_lookup->drive() && std::memcmp(&drive.toc(), &lookedUpToc, sizeof lookedUpToc) == 0;
}

void TMainForm::cddbServerAnswered()
{
    // Reading a disc shows its song count rather than the lookup's progress.
    if (!m_lookupAfterRead && lookupConcernsShownDisc())
        spSLMsgOut->setText(QStringLiteral("Connecting successfully......"));
}

void TMainForm::cddbMatchesFound(const std::vector<ripper::DiscMatch>& matches)
{
    // Matches about another disc are dropped; stored ones are offered when the job finishes.
    if (lookupConcernsShownDisc())
        m_offeredMatches = matches;
}

void TMainForm::offerCddbMatches()
{
    // Nothing to offer, a chooser already open, or the job still running: nothing happens now.
    if (m_offeredMatches.empty() || m_choosingMatch || m_lookup->isBusy())
        return;
    // A window already up (the options, a rip) is the user's business first: the choice
    // waits until it has closed.
    if (QApplication::activeModalWidget()) {
        // Retried every 200 ms until no modal window is active.
        QTimer::singleShot(200, this, &TMainForm::offerCddbMatches);
        return;
    }
    // Taking the list empties the member, so cddbLookupRunning stops counting it even if the disc
    // no longer matches.
    const std::vector<ripper::DiscMatch> matches = std::exchange(m_offeredMatches, {});
    if (!lookupConcernsShownDisc())
        return;
    // Without a chooser window the first match is read directly.
    int chosen = 0;
    if (TCddbMatches* window = windows.cddbMatches) {
        window->showMatches(matches);
        // The flag blocks retries and new lookups while exec runs its own event loop.
        m_choosingMatch = true;
        const bool accepted = window->exec() == QDialog::Accepted;
        m_choosingMatch = false;
        chosen = window->chosenMatch();
        if (!accepted || chosen < 0 || chosen >= int(matches.size())) {
            spSLMsgOut->setText(QStringLiteral("No CDDB match chosen: the disc texts stay as they were"));
            return;
        }
    }
    // Checked again because the disc may have changed while the chooser was open.
    if (lookupConcernsShownDisc())
        m_lookup->readMatch(matches[std::size_t(chosen)]);
}

void TMainForm::cddbAnswered(const ripper::DiscAnswer& answer)
{
    // Answers about a disc no longer shown change nothing.
    if (!lookupConcernsShownDisc())
        return;
    const CDToc& lookedUpToc = m_lookup->toc();

    switch (answer.outcome) {
    case ripper::DiscAnswer::Outcome::NoRecord:
        spSLMsgOut->setText(QStringLiteral("No record in CDDB!"));
        // Edits are taken before the session applies the answer, so it works from what is in the
        // boxes.
        takeEdits();
        session.applyNoRecord();
        showDiscFields();
        spSkinEdit1->setText(session.folder);
        break;
    case ripper::DiscAnswer::Outcome::Unreachable:
        // The server was not asked or gave nothing usable: what the user typed stays, and
        // the status line says why instead of claiming the disc is unknown.
        spSLMsgOut->setText(QStringLiteral("Could not reach the CDDB server: ") + answer.reason);
        return;
    case ripper::DiscAnswer::Outcome::EntryFailed:
        spSLMsgOut->setText(QStringLiteral("Could not read the CDDB entry: ") + answer.reason);
        desktop::showMessage(QStringLiteral("Error while getting DiskInfo!"), QString(), desktop::MessageIcon::None);
        // Both failure outcomes return early, so the song count below never replaces the reason in
        // the status line.
        return;
    case ripper::DiscAnswer::Outcome::Found:
        takeEdits();
        // The TOC the job looked up is handed to the session; it equals the drive's by the check
        // at the top.
        session.applyCddb(answer, lookedUpToc);
        showDiscFields();
        spSkinEdit1->setText(session.folder);
        spSLMsgOut->setText(QStringLiteral("Get CDDB info successfully!"));
        // Rows are renamed in place; the list is not rebuilt, so ticks and selection survive.
        showRowNames();
        break;
    }
    // Reading a disc ends by telling its song count, the lookup it started included.
    if (m_lookupAfterRead)
        showSongCount();
}

// Shows the progress window, which rips the checked rows as soon as it is shown.
void TMainForm::showRipProgress()
{
    if (windows.ripProgress)
        windows.ripProgress->exec();
}

// Rename and batch rename of the rows' output names, from the "CD Ripper" menu and the track
// list's pop-up menu. Both need a selected row; without one the command does nothing.

void TMainForm::wireRenameCommands()
{
    ID_Action_Rename->setEnabled(true);
    ID_Action_BatchRename->setEnabled(true);
}

void TMainForm::RenameClick()
{
    if (windows.rename && selectedTrackRow(ListView1) >= 0)
        windows.rename->exec();
}

void TMainForm::BatchRenameClick()
{
    if (windows.batchRename && selectedTrackRow(ListView1) >= 0)
        windows.batchRename->exec();
}

// The ID3 tag editor of the Tools menu and the side button.

void TMainForm::wireId3Commands()
{
    ID_Action_Id3Editor->setEnabled(true);
}

void TMainForm::Id3EditorClick()
{
    if (windows.id3editor)
        windows.id3editor->exec();
}

// The CD player and the tray. The player plays the drive chosen in the drive box, from the
// start of a row's track to the end of the disc. It exists only when a drive was found at
// start-up, and each player command does nothing while it is missing or its drive holds no
// readable disc. The tray commands go to the chosen drive without that test.

bool TMainForm::cdAudioUsable(bool followDriveBox)
{
    if (!m_player)
        return false;
    // With followDriveBox the player is reopened on the drive box's drive when it differs; stop,
    // pause and resume pass false and act on the drive the player already has.
    if (followDriveBox && m_player->drive() != drive.selectedDrive())
        m_player->openCdAudio(drive.selectedDrive());
    // NotReady counts as unusable; any other mode lets the command go on.
    return m_player->mode() != media::Mode::NotReady;
}

void TMainForm::PlayClick()
{
    if (!cdAudioUsable(true))
        return;
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    // Rows are 0-based and tracks 1-based: row 2 plays track 3, and no selection plays track 1.
    const int row = selected.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(selected.first());
    m_player->playTrack(row < 0 ? 1 : row + 1);
}

void TMainForm::StopClick()
{
    if (cdAudioUsable(false))
        m_player->stop();
}

void TMainForm::PauseClick()
{
    if (cdAudioUsable(false))
        m_player->pause();
}

void TMainForm::ResumeClick()
{
    if (cdAudioUsable(false))
        m_player->resume();
}

void TMainForm::playNeighbourRow(int step)
{
    if (!cdAudioUsable(true))
        return;
    const int rows = ListView1->topLevelItemCount();
    if (rows == 0)
        return;
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    const int current = selected.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(selected.first());
    // Wraps both ways: with 10 rows, row 9 plus 1 gives 0 and row 0 minus 1 gives 9; with no
    // selection current is -1, so Next plays row 0 and Previous row 9.
    int row = current + step;
    if (row < 0)
        row = rows - 1;
    else if (row >= rows)
        row = 0;
    // The whole old selection is cleared so exactly one row ends selected and current.
    for (QTreeWidgetItem* item : selected)
        item->setSelected(false);
    QTreeWidgetItem* item = ListView1->topLevelItem(row);
    ListView1->setCurrentItem(item);
    item->setSelected(true);
    ListView1->setFocus();
    // Same 1-based mapping as PlayClick.
    m_player->playTrack(row + 1);
}

void TMainForm::PreviousClick() { playNeighbourRow(-1); }

void TMainForm::NextClick() { playNeighbourRow(+1); }

void TMainForm::EjectTrayClick() { media::openTray(drive.selectedDrive()); }

void TMainForm::CloseTrayClick() { media::closeTray(drive.selectedDrive()); }

void TMainForm::openCdAudioDevice()
{
    // At most one player exists; a second call keeps the current one on its drive.
    if (m_player)
        return;
    m_player = std::make_unique<media::MediaPlayer>();
    m_player->openCdAudio(drive.selectedDrive());
}

void TMainForm::closeCdAudioDevice() { m_player.reset(); }

void TMainForm::stopPlaybackIfPlaying()
{
    // Stopping is skipped unless playing, so a paused or idle player is left as it is.
    if (m_player && m_player->mode() == media::Mode::Playing)
        m_player->stop();
}
