/*
 * Lays out the burner's main window: a folder pane above, the compilation list with its tool bar,
 * gauge and usage line below, and a panel of disc-kind and recorder commands on the right. Each
 * command is a QAction built once; tool buttons, side buttons, menus and the context menu trigger
 * it and follow its enabled state. The compilation lives in session: each change goes through it,
 * then rebuild_list redraws the list from session.rows() and keeps m_rows aligned with the visible
 * rows. Commands that open other windows are enabled from the windows pointers by windowsChanged.
 * Settings are read at creation, the start-up playlist is opened after the first show, and the
 * latest playlist name is written on close.
 */
#include "burner/Tmain.h"

#include "burner/CompilationFile.h"
#include "burner/CompilationListView.h"
#include "burner/CompilationTexts.h"
#include "burner/ShellFolderPane.h"
#include "burner/TOptions.h"
#include "burner/Tid3_tag_editor.h"
#include "burner/Tplay.h"
#include "cdwriter/TCDWriterXP.h"
#include "common/IniFile.h"
#include "common/ProgramPaths.h"
#include "desktop/DesktopServices.h"
#include "playlists/LabelListing.h"
#include "playlists/PlaylistWriter.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// A tool-bar button that follows its action's text, icon and enabled state through
// setDefaultAction, with the text beside the icon.
QToolButton* commandButton(QAction* action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

QPushButton* sideButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // Not auto-default, so Enter in the window does not press a side button.
    button->setAutoDefault(false);
    return button;
}

// A side button that carries out a command and is enabled with it.
void bindButton(QPushButton* button, QAction* action)
{
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // Follows the enabled state only; the button keeps its own text.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    button->setEnabled(action->isEnabled());
}

} // namespace

// buildCommands must run before buildControls and buildMenus, which wire buttons and menus to the
// actions. windowsChanged needs the actions to exist.
Tmain::Tmain(cdwriter::TCDWriterXP& writer, QWidget* parent)
    : QMainWindow(parent)
    , CDWriterXP1(writer)
    , session(writer)
{
    // The window's caption, as the application title reads.
    setWindowTitle(QStringLiteral("Orvane CD Burner"));
    buildCommands();
    buildControls();
    buildMenus();
    // Save is enabled exactly while the session reports unsaved changes; buildCommands starts it
    // disabled.
    session.modifiedChanged = [this](bool modified) { actSave->setEnabled(modified); };
    windowsChanged();
    resize(900, 640);
    FormCreate();
}

// Delegates to the main constructor with a writer made here, then gives that writer to
// m_ownWriter, so it is deleted with the window.
Tmain::Tmain(QWidget* parent)
    : Tmain(*new cdwriter::TCDWriterXP, parent)
{
    m_ownWriter.reset(&CDWriterXP1);
}

Tmain::~Tmain() = default;

void Tmain::buildCommands()
{
    // Builds one action with a standard icon. A null handler, as for Burn and Erase, leaves the
    // action without a slot here.
    const auto command = [this](const QString& text, QStyle::StandardPixmap icon, void (Tmain::*handler)(),
                                const QKeySequence& shortcut = {}) {
        auto* action = new QAction(style()->standardIcon(icon), text, this);
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        return action;
    };
    actNew = command(QStringLiteral("New Playlist"), QStyle::SP_FileIcon, &Tmain::cmd_newClick, QKeySequence(QStringLiteral("Ctrl+N")));
    actOpen = command(QStringLiteral("Open Playlist..."), QStyle::SP_DialogOpenButton, &Tmain::cmd_openClick,
                      QKeySequence(QStringLiteral("Ctrl+O")));
    actSave = command(QStringLiteral("Save Playlist"), QStyle::SP_DialogSaveButton, &Tmain::cmd_saveClick,
                      QKeySequence(QStringLiteral("Ctrl+S")));
    actSaveAs = command(QStringLiteral("Save Playlist As..."), QStyle::SP_DriveFDIcon, &Tmain::cmd_saveasClick);
    actExport = command(QStringLiteral("Export Play List for CD Label Printing"), QStyle::SP_FileDialogDetailedView,
                        &Tmain::cmd_exportClick);
    actOptions = command(QStringLiteral("Options"), QStyle::SP_FileDialogInfoView, &Tmain::OptionsClick,
                         QKeySequence(QStringLiteral("Ctrl+Q")));
    actExit = command(QStringLiteral("Exit"), QStyle::SP_DialogCloseButton, &Tmain::ExitClick);
    actAdd = command(QStringLiteral("Add Audio File"), QStyle::SP_FileDialogNewFolder, &Tmain::cmd_add_trackClick,
                     QKeySequence(QStringLiteral("Ctrl+A")));
    actRemove = command(QStringLiteral("Remove Audio File"), QStyle::SP_TrashIcon, &Tmain::cmd_remove_trackClick,
                        QKeySequence(QStringLiteral("Ctrl+D")));
    actFirst = command(QStringLiteral("First"), QStyle::SP_MediaSkipBackward, &Tmain::cmd_firstClick);
    actPrevious = command(QStringLiteral("Previous"), QStyle::SP_ArrowUp, &Tmain::cmd_previousClick);
    actNext = command(QStringLiteral("Next"), QStyle::SP_ArrowDown, &Tmain::cmd_nextClick);
    actLast = command(QStringLiteral("Last"), QStyle::SP_MediaSkipForward, &Tmain::cmd_lastClick);
    actBurn = command(QStringLiteral("Burn"), QStyle::SP_DriveCDIcon, nullptr, QKeySequence(QStringLiteral("Ctrl+B")));
    actPlay = command(QStringLiteral("Play"), QStyle::SP_MediaPlay, &Tmain::cmd_playClick, QKeySequence(QStringLiteral("Ctrl+P")));
    actId3Editor = command(QStringLiteral("ID3 Tag Editor"), QStyle::SP_FileDialogContentsView, &Tmain::cmd_Id3_editorClick,
                           QKeySequence(QStringLiteral("Ctrl+E")));
    actEraseDisc = command(QStringLiteral("Erase CD-RW Disk"), QStyle::SP_DialogDiscardButton, nullptr);
    actRipper = command(QStringLiteral("***** Orvane CD Ripper *****"), QStyle::SP_ComputerIcon, &Tmain::RipperClick);
    actAudioEditor = command(QStringLiteral("***** Orvane Audio Editor *****"), QStyle::SP_ComputerIcon,
                             &Tmain::AudioEditorClick);
    actHelp = command(QStringLiteral("Help Contents"), QStyle::SP_DialogHelpButton, &Tmain::HelpContentsClick);
    // Shortcuts work wherever the focus is in the window, the folder pane included.
    for (QAction* a : findChildren<QAction*>())
        a->setShortcutContext(Qt::WindowShortcut);
    actSave->setEnabled(false);
}

void Tmain::buildControls()
{
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setHandleWidth(8);
    // Neither pane can be dragged down to nothing.
    Splitter1->setChildrenCollapsible(false);

    folderPane = new burner::ShellFolderPane(Splitter1);
    Splitter1->addWidget(folderPane);

    auto* lower = new QWidget(Splitter1);
    auto* lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);

    // The list with its tool bar, gauge and usage line.
    auto* listSide = new QVBoxLayout;
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    cmd_new = commandButton(actNew, lower);
    cmd_open = commandButton(actOpen, lower);
    cmd_save = commandButton(actSave, lower);
    cmd_saveas = commandButton(actSaveAs, lower);
    cmd_export = commandButton(actExport, lower);
    cmd_add_track = commandButton(actAdd, lower);
    cmd_remove_track = commandButton(actRemove, lower);
    cmd_first = commandButton(actFirst, lower);
    cmd_previous = commandButton(actPrevious, lower);
    cmd_next = commandButton(actNext, lower);
    cmd_last = commandButton(actLast, lower);
    cmd_play = commandButton(actPlay, lower);
    cmd_Id3_editor = commandButton(actId3Editor, lower);
    // Short texts on the tool bar; the menus carry the long ones.
    const std::pair<QToolButton*, const char*> shortTexts[] = {
        {cmd_new, "New"}, {cmd_open, "Open"}, {cmd_save, "Save"}, {cmd_saveas, "Save As"}, {cmd_export, "Export"},
        {cmd_add_track, "Add"}, {cmd_remove_track, "Remove"}, {cmd_play, "Play"}, {cmd_Id3_editor, "ID3 Tag"}};
    for (const auto& [button, text] : shortTexts) {
        button->setText(QString::fromLatin1(text));
        // setDefaultAction copies the action's text onto the button whenever the action changes,
        // so the short text is put back after each change.
        connect(button->defaultAction(), &QAction::changed, button, [button, text] { button->setText(QString::fromLatin1(text)); });
    }
    // The navigation buttons show icons only; their names stay in the menu and tooltips.
    for (QToolButton* b : {cmd_first, cmd_previous, cmd_next, cmd_last})
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const auto separator = [lower, bar] {
        auto* line = new QFrame(lower);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        bar->addWidget(line);
    };
    for (QToolButton* b : {cmd_new, cmd_open, cmd_save, cmd_saveas, cmd_export})
        bar->addWidget(b);
    separator();
    for (QToolButton* b : {cmd_add_track, cmd_remove_track})
        bar->addWidget(b);
    separator();
    for (QToolButton* b : {cmd_first, cmd_previous, cmd_next, cmd_last})
        bar->addWidget(b);
    separator();
    for (QToolButton* b : {cmd_play, cmd_Id3_editor})
        bar->addWidget(b);
    bar->addStretch(1);
    listSide->addLayout(bar);

    lvwAudioTracks = new burner::CompilationListView(lower);
    // Four columns: number, title, time or size, and file name, indexed by the Column enum.
    lvwAudioTracks->setColumnCount(ColumnCount);
    lvwAudioTracks->setHeaderLabels({QString(), QStringLiteral("Title"), QStringLiteral("Time"), QStringLiteral("File Name")});
    lvwAudioTracks->setRootIsDecorated(false);
    lvwAudioTracks->setUniformRowHeights(true);
    lvwAudioTracks->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwAudioTracks->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwAudioTracks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwAudioTracks->setAllColumnsShowFocus(true);
    lvwAudioTracks->setContextMenuPolicy(Qt::CustomContextMenu);
    lvwAudioTracks->setPlaceholderText(QStringLiteral("Drag Audio Files Here"));
    lvwAudioTracks->setToolTip(QStringLiteral("Drag Audio Files Here"));
    lvwAudioTracks->header()->setStretchLastSection(true);
    const QFontMetrics metrics = lvwAudioTracks->fontMetrics();
    // Four digits plus padding fit the row numbers; the third column fits a size such as 000.00MB.
    lvwAudioTracks->setColumnWidth(ColumnNumber, metrics.horizontalAdvance(QStringLiteral("0000")) + 8);
    lvwAudioTracks->setColumnWidth(ColumnTitle, 280);
    lvwAudioTracks->setColumnWidth(ColumnTimeOrSize, metrics.horizontalAdvance(QStringLiteral("000.00MB")) + 16);
    listSide->addWidget(lvwAudioTracks, 1);

    FlatGauge1 = new QProgressBar(lower);
    FlatGauge1->setRange(0, 100);
    FlatGauge1->setValue(0);
    FlatGauge1->setTextVisible(false);
    // A thin gauge, half a text line high.
    FlatGauge1->setMaximumHeight(metrics.height() / 2 + 4);
    listSide->addWidget(FlatGauge1);
    status = new QLabel(lower);
    status->setTextFormat(Qt::PlainText);
    status->setMinimumHeight(metrics.height() + 4);
    listSide->addWidget(status);
    lowerLayout->addLayout(listSide, 1);

    // The right-hand panel: the disc kind and the recorder commands.
    auto* panel = new QVBoxLayout;
    auto* kind = new QGroupBox(QStringLiteral("Disc"), lower);
    auto* kindLayout = new QVBoxLayout(kind);
    audiocd_radio = new QRadioButton(QStringLiteral("Audio CD"), kind);
    mp3cd_radio = new QRadioButton(QStringLiteral("MP3 CD"), kind);
    audiocd_radio->setChecked(true);
    kindLayout->addWidget(audiocd_radio);
    kindLayout->addWidget(mp3cd_radio);
    panel->addWidget(kind);
    cmd_begin_write = sideButton(QStringLiteral("Burn"), lower);
    cmd_begin_write->setIcon(style()->standardIcon(QStyle::SP_DriveCDIcon));
    cmd_erase_disc = sideButton(QStringLiteral("Erase Disc"), lower);
    cmd_eject = sideButton(QStringLiteral("Eject Tray"), lower);
    cmd_close_tray = sideButton(QStringLiteral("Close Tray"), lower);
    bindButton(cmd_begin_write, actBurn);
    bindButton(cmd_erase_disc, actEraseDisc);
    for (QPushButton* b : {cmd_begin_write, cmd_erase_disc, cmd_eject, cmd_close_tray})
        panel->addWidget(b);
    panel->addStretch(1);
    lowerLayout->addLayout(panel);

    Splitter1->addWidget(lower);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // Initial split of 215 pixels for the folder pane and 400 for the list; the stretch factors
    // give any extra height to the list.
    Splitter1->setSizes({215, 400});
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->addWidget(Splitter1);
    setCentralWidget(central);

    Timer1 = new QTimer(this);
    // Single-shot with a 1 ms interval, so the start-up playlist opens from the event loop after
    // the window appears, not inside showEvent.
    Timer1->setSingleShot(true);
    Timer1->setInterval(1);

    PopupMenu1 = new QMenu(this);
    // Popup entries are separate actions that forward to the command, so they can carry their own
    // texts yet share its enabled state.
    const auto popup = [this](const QString& text, QAction* command) {
        QAction* entry = PopupMenu1->addAction(command->icon(), text);
        connect(entry, &QAction::triggered, command, &QAction::trigger);
        connect(command, &QAction::changed, entry, [entry, command] { entry->setEnabled(command->isEnabled()); });
        entry->setEnabled(command->isEnabled());
    };
    popup(QStringLiteral("New Playlist"), actNew);
    popup(QStringLiteral("Open Playlist"), actOpen);
    popup(QStringLiteral("Save"), actSave);
    popup(QStringLiteral("Save As..."), actSaveAs);
    popup(QStringLiteral("Export to txt file for CD Label Printing"), actExport);
    PopupMenu1->addSeparator();
    popup(QStringLiteral("Add"), actAdd);
    popup(QStringLiteral("Remove"), actRemove);
    PopupMenu1->addSeparator();
    popup(QStringLiteral("Play"), actPlay);

    connect(Timer1, &QTimer::timeout, this, &Tmain::Timer1Timer);
    connect(audiocd_radio, &QRadioButton::clicked, this, &Tmain::audiocd_radioClick);
    connect(mp3cd_radio, &QRadioButton::clicked, this, &Tmain::mp3cd_radioClick);
    connect(cmd_eject, &QPushButton::clicked, this, &Tmain::cmd_ejectClick);
    connect(cmd_close_tray, &QPushButton::clicked, this, &Tmain::cmd_close_trayClick);
    connect(lvwAudioTracks, &burner::CompilationListView::filesDropped, this, &Tmain::lvwAudioTracksDragDrop);
    connect(lvwAudioTracks, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(lvwAudioTracks->viewport()->mapToGlobal(at)); });
    // A double-click plays only when a row is selected.
    connect(lvwAudioTracks, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (selectedRow() >= 0)
            actPlay->trigger();
    });
    // Activating a file in the folder pane adds it, as if it had been chosen in the Add dialog.
    connect(folderPane, &burner::ShellFolderPane::fileActivated, this, [this](const QString& path) { addFiles({path}); });
}

void Tmain::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({actNew, actOpen, actSave, actSaveAs});
    file->addSeparator();
    file->addAction(actOptions);
    file->addSeparator();
    file->addAction(actExit);

    QMenu* burner = menuBar()->addMenu(QStringLiteral("&CD Burner"));
    burner->addActions({actAdd, actRemove});
    burner->addSeparator();
    burner->addActions({actFirst, actPrevious, actNext, actLast});
    burner->addSeparator();
    burner->addActions({actBurn, actId3Editor});

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->addActions({actPlay, actEraseDisc, actExport});
    tools->addSeparator();
    tools->addActions({actRipper, actAudioEditor});

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(actHelp);
}

void Tmain::windowsChanged()
{
    // Each command that opens another window is enabled only while that window's pointer is set.
    actOptions->setEnabled(windows.options != nullptr);
    actId3Editor->setEnabled(windows.id3editor != nullptr);
    actPlay->setEnabled(windows.play != nullptr);
    actBurn->setEnabled(windows.write != nullptr);
    actEraseDisc->setEnabled(windows.erase != nullptr);
}

void Tmain::FormCreate()
{
    // A settings file that cannot be read leaves the defaults: the program always opens.
    try {
        // The folder ends in a separator, so file names can be appended directly.
        applicationFolder = common::programFolder() + QDir::separator();
        settings = burner::BurnerSettings::read(common::IniFile(common::settingsFilePath()));
    } catch (...) {
        settings = {};
    }
}

void Tmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The latest playlist is opened once, when the window first comes up.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tmain::FormShow()
{
    Timer1->start();
}

void Tmain::Timer1Timer()
{
    Timer1->stop();
    if (!m_startPlaylist.isEmpty()) {
        // exchange empties the requested name, so it is opened only once. It takes precedence over
        // the remembered playlist, and a failed open leaves playlistFileName as it was.
        const QString asked = std::exchange(m_startPlaylist, QString());
        if (openfile(asked))
            playlistFileName = asked;
        return;
    }
    // The remembered playlist is used only when the option is on and a name is stored. It is
    // opened quietly, so a missing file shows no error, though playlistFileName is set anyway.
    if (!settings.openPlaylistAtStart || settings.playlist.isEmpty())
        return;
    playlistFileName = settings.playlist;
    openfile(playlistFileName, true);
}

bool Tmain::askToSave(bool ask)
{
    // With the question turned off, or nothing changed, the caller may go ahead.
    if (!ask || !isModified())
        return true;
    switch (desktop::showMessage(QStringLiteral("Save changes to the current playlist?"), QString(),
                                 desktop::MessageIcon::Question, desktop::MessageButtons::YesNoCancel)) {
    case desktop::MessageResult::Yes:
        cmd_saveClick();
        return true;
    case desktop::MessageResult::No:
        return true;
    // Cancel, or closing the box, returns false and stops the caller.
    default:
        return false;
    }
}

bool Tmain::FormCloseQuery()
{
    return askToSave(settings.promptSaveExit);
}

void Tmain::FormClose()
{
    common::IniFile ini(common::settingsFilePath());
    // Only the latest playlist name is written on close; the options window saves the options.
    burner::BurnerSettings::writeLatestPlaylist(ini, playlistFileName);
}

void Tmain::closeEvent(QCloseEvent* event)
{
    // A cancelled save question keeps the window open.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void Tmain::OptionsClick()
{
    if (windows.options)
        windows.options->exec();
}

void Tmain::cmd_Id3_editorClick()
{
    // The ID3 editor and the player both need a selected row; otherwise the command does nothing.
    if (windows.id3editor && selectedRow() >= 0)
        windows.id3editor->exec();
}

void Tmain::cmd_playClick()
{
    if (windows.play && selectedRow() >= 0)
        windows.play->exec();
}

void Tmain::cmd_ejectClick()
{
    CDWriterXP1.EjectDisc();
}

void Tmain::cmd_close_trayClick()
{
    CDWriterXP1.LoadDisc();
}

void Tmain::RipperClick()
{
    desktop::startSiblingProgram(QStringLiteral("OrvaneCDRipper"));
}

void Tmain::AudioEditorClick()
{
    desktop::startSiblingProgram(QStringLiteral("OrvaneAudioEditor"));
}

void Tmain::HelpContentsClick()
{
    const QString help = common::joinPath(common::programFolder(), QStringLiteral("OrvaneCDBurner.html"));
    // The help file is opened only if it exists; otherwise nothing happens.
    if (QFileInfo(help).isFile())
        desktop::services().openPath(help);
}

void Tmain::ExitClick()
{
    close();
}

// --- The compilation list ------------------------------------------------------------------------

bool Tmain::isAudioCd() const
{
    return session.isAudioCd();
}

bool Tmain::isModified() const
{
    return session.isModified();
}

void Tmain::setModified(bool modified)
{
    session.setModified(modified);
}

int Tmain::rowCount() const
{
    return lvwAudioTracks->topLevelItemCount();
}

int Tmain::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = lvwAudioTracks->selectedItems();
    // -1 means no selection; single-selection mode allows at most one item.
    return selected.isEmpty() ? -1 : lvwAudioTracks->indexOfTopLevelItem(selected.first());
}

QString Tmain::selectedPath() const
{
    const int row = selectedRow();
    // Paths come from m_rows, the copy taken at the last rebuild, indexed by visible row. An index
    // out of range gives an empty path.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[std::size_t(row)].path : QString();
}

QString Tmain::rowText(int row, Column column) const
{
    const QTreeWidgetItem* item = lvwAudioTracks->topLevelItem(row);
    return item ? item->text(column) : QString();
}

void Tmain::selectRow(int row)
{
    // Clearing first keeps a single selection; an index out of range leaves nothing selected.
    lvwAudioTracks->clearSelection();
    QTreeWidgetItem* item = lvwAudioTracks->topLevelItem(row);
    if (!item)
        return;
    item->setSelected(true);
    lvwAudioTracks->setCurrentItem(item);
    lvwAudioTracks->scrollToItem(item);
}

void Tmain::cmd_add_trackClick()
{
    // Audio CDs take MP3 and WAV files, MP3 CDs only MP3. Both letter cases are listed so the
    // filter also works where pattern matching is case-sensitive.
    const QString filter = isAudioCd() ? QStringLiteral("Audio Files (*.mp3 *.wav *.wave *.MP3 *.WAV *.WAVE)")
                                       : QStringLiteral("MP3 Files (*.mp3 *.MP3)");
    const QStringList chosen =
        desktop::services().openFileNames(QStringLiteral("Add Audio Files"), folderPane->folder(), filter);
    if (!chosen.isEmpty())
        addFiles(chosen);
}

void Tmain::lvwAudioTracksDragDrop(const QStringList& paths)
{
    // A drop is handled whole or, should anything throw, dropped silently: the program goes on.
    try {
        addFiles(paths);
    } catch (...) {
    }
}

void Tmain::addFiles(const QStringList& paths)
{
    // The session decides for each file whether it is accepted. fileAdded reports each refused
    // file and updates the usage line as files come in, before the list is redrawn once.
    session.addFiles(paths, [this](const QString& path, bool accepted) { fileAdded(path, accepted); });
    rebuild_list();
}

void Tmain::fileAdded(const QString& path, bool accepted)
{
    if (!accepted)
        desktop::showMessage(burner::refusedFileMessage(path),
                             QStringLiteral("Error"), desktop::MessageIcon::Warning);
    refresh_usage();
}

Tmain::RowTexts Tmain::rowTexts(const burner::CompilationRow& row)
{
    // Audio CDs show the playing time from the row's blocks; MP3 discs show the file size in
    // megabytes.
    return {burner::rowTitle(row.path), isAudioCd() ? CDWriterXP1.BlocksToTimeText(row.blocks) : burner::megabytesText(row.bytes)};
}

void Tmain::appendRow(const RowTexts& texts, const QString& path)
{
    auto* item = new QTreeWidgetItem(lvwAudioTracks);
    // The new item is already counted, so count minus one is its zero-based index.
    item->setText(ColumnNumber, burner::rowCaption(lvwAudioTracks->topLevelItemCount() - 1));
    item->setText(ColumnTitle, texts.title);
    item->setText(ColumnTimeOrSize, texts.timeOrSize);
    item->setText(ColumnFileName, path);
    item->setTextAlignment(ColumnTimeOrSize, Qt::AlignRight | Qt::AlignVCenter);
}

void Tmain::rebuild_list()
{
    lvwAudioTracks->clear();
    // m_rows is replaced on each rebuild, which keeps selectedPath's index lookup aligned with the
    // list.
    m_rows = session.rows();
    for (const burner::CompilationRow& row : m_rows)
        appendRow(rowTexts(row), row.path);
    // The third column's header follows the disc kind.
    lvwAudioTracks->headerItem()->setText(ColumnTimeOrSize, isAudioCd() ? QStringLiteral("Time") : QStringLiteral("Size"));
    refresh_usage();
}

void Tmain::clear_usage()
{
    status->clear();
    FlatGauge1->setValue(0);
}

void Tmain::refresh_usage()
{
    const burner::CompilationUsage usage = session.usage();
    status->setText(usage.line);
    FlatGauge1->setValue(usage.gaugePercent);
}

void Tmain::cmd_remove_trackClick()
{
    const int row = selectedRow();
    // Nothing is removed when there are no rows or no selection.
    if (rowCount() == 0 || row < 0)
        return;
    session.remove(row);
    rebuild_list();
    if (rowCount() == 0) {
        clear_usage();
        return;
    }
    // The selection keeps its index or moves to the new last row: removing row 4 of 5 leaves 4
    // rows and selects row 3.
    selectRow(std::min(row, rowCount() - 1));
    lvwAudioTracks->setFocus();
}

void Tmain::move(burner::CompilationSession::Move how)
{
    // A negative target means nothing moved, and the list is left untouched.
    const int targetRow = session.move(selectedRow(), how);
    if (targetRow < 0)
        return;
    rebuild_list();
    selectRow(targetRow);
    lvwAudioTracks->setFocus();
}

void Tmain::cmd_firstClick()
{
    move(burner::CompilationSession::Move::First);
}

void Tmain::cmd_previousClick()
{
    move(burner::CompilationSession::Move::Previous);
}

void Tmain::cmd_nextClick()
{
    move(burner::CompilationSession::Move::Next);
}

void Tmain::cmd_lastClick()
{
    move(burner::CompilationSession::Move::Last);
}

void Tmain::showDiscKind(burner::DiscKind kind)
{
    session.setDiscKind(kind);
    audiocd_radio->setChecked(kind == burner::DiscKind::AudioCd);
    mp3cd_radio->setChecked(kind == burner::DiscKind::Mp3Cd);
    // Every row is redrawn, because the third column switches between time and size.
    rebuild_list();
    // An empty list gets a cleared usage line and gauge.
    if (rowCount() == 0)
        clear_usage();
}

void Tmain::audiocd_radioClick()
{
    showDiscKind(burner::DiscKind::AudioCd);
}

void Tmain::mp3cd_radioClick()
{
    showDiscKind(burner::DiscKind::Mp3Cd);
}

// --- The compilation as a playlist file -----------------------------------------------------------

namespace {

void reportFileError(const QString& fileName, const QString& reason)
{
    desktop::showMessage(QStringLiteral("Cannot write the file %1.\n%2").arg(fileName, reason), QStringLiteral("Error"),
                         desktop::MessageIcon::Error);
}

// The name a save dialog answered, with the extension the dialog adds when none fits.
QString withExtension(const QString& name, const QString& extension, bool playlist)
{
    const QString suffix = QFileInfo(name).suffix();
    // For a playlist, a name without a known playlist format gets .m3u appended, so "mix" becomes
    // "mix.m3u". For the export, any existing suffix is kept and only a bare name gets .txt.
    if (playlist ? playlists::formatOfFileName(name).has_value() : !suffix.isEmpty())
        return name;
    return name + QLatin1Char('.') + extension;
}

// CD audio counts 75 blocks (frames) per second.
constexpr int blocksPerSecond = 75;

} // namespace

QString Tmain::dialogFolder() const
{
    // Dialogs start in the current playlist's folder, or in the folder pane's folder for an
    // unsaved compilation.
    return playlistFileName.isEmpty() ? folderPane->folder() : QFileInfo(playlistFileName).absolutePath();
}

void Tmain::cmd_newClick()
{
    if (!askToSave(settings.promptSaveOpenNew))
        return;
    session.clearAsNew();
    rebuild_list();
    clear_usage();
}

void Tmain::cmd_openClick()
{
    if (!askToSave(settings.promptSaveOpenNew))
        return;
    const QString name = desktop::services().openFileName(
        QStringLiteral("Open Playlist"), dialogFolder(),
        QStringLiteral("Playlist File (*.m3u *.m3u8 *.pls);;*.m3u (*.m3u *.m3u8);;*.pls (*.pls)"));
    if (name.isEmpty())
        return;
    // The name is taken before opening, so it stays even if the file cannot be read.
    playlistFileName = name;
    openfile(name);
}

bool Tmain::openfile(const QString& fileName, bool quiet)
{
    QString error;
    const std::optional<QStringList> files = burner::readCompilationFile(fileName, error);
    if (!files) {
        // Not readable or not a playlist at all: the compilation stays as it was.
        if (!quiet)
            desktop::showMessage(error, QStringLiteral("Error"), desktop::MessageIcon::Error);
        return false;
    }
    // The usage is cleared before loading, so it builds up from the new files as they are added.
    clear_usage();
    session.load(*files, [this](const QString& path, bool accepted) { fileAdded(path, accepted); });
    rebuild_list();
    return true;
}

bool Tmain::savefile()
{
    std::vector<playlists::PlaylistEntry> entries;
    for (const burner::CompilationRow& row : session.rows())
        entries.push_back({row.path, burner::rowTitle(row.path), row.audioTrack >= 0 ? row.blocks / blocksPerSecond : -1});
    QString error;
    if (!burner::writeCompilationFile(playlistFileName, entries, error)) {
        reportFileError(playlistFileName, error);
        return false;
    }
    // Only a successful write clears the modified flag, which also disables Save.
    setModified(false);
    return true;
}

void Tmain::cmd_saveClick()
{
    // A compilation with no file name goes through Save As.
    if (playlistFileName.isEmpty())
        saveAs();
    else
        savefile();
}

void Tmain::cmd_saveasClick()
{
    saveAs();
}

bool Tmain::saveAs()
{
    // Repeats until the user cancels (false) or gives a name that is free or confirmed for
    // replacement, then returns savefile's result.
    for (;;) {
        // The name saved under may get an extension the user did not type: the question below
        // is about that name, and the only one.
        const QString answered =
            desktop::services().saveFileName(QStringLiteral("Save Playlist As"), dialogFolder(),
                                             QStringLiteral("*.m3u (*.m3u);;*.pls (*.pls)"), desktop::ReplaceQuestion::Caller);
        if (answered.isEmpty())
            return false;
        const QString name = withExtension(answered, QStringLiteral("m3u"), true);
        // An existing file is replaced only when the user says so; otherwise another name.
        if (QFileInfo::exists(name)
            && desktop::showMessage(QStringLiteral("The file already exist. Do you want to replace it?"), QString(),
                                    desktop::MessageIcon::Question, desktop::MessageButtons::YesNo)
                != desktop::MessageResult::Yes)
            continue;
        playlistFileName = name;
        return savefile();
    }
}

void Tmain::cmd_exportClick()
{
    const std::vector<burner::CompilationRow> rows = session.rows();
    // An empty compilation has nothing to export, so no dialog opens.
    if (rows.empty())
        return;
    const QString answered = desktop::services().saveFileName(
        QStringLiteral("Export Play List to text file for CD Label Printing"), dialogFolder(), QStringLiteral("*.txt (*.txt)"));
    if (answered.isEmpty())
        return;
    const QString name = withExtension(answered, QStringLiteral("txt"), false);
    std::vector<playlists::LabelRow> labelRows;
    for (const burner::CompilationRow& row : rows) {
        const RowTexts texts = rowTexts(row);
        // Each label row uses the same time or size and title that the list shows.
        labelRows.push_back({texts.timeOrSize, texts.title});
    }
    QString error;
    if (!playlists::writeFileAtomically(name, playlists::labelListing(labelRows), &error)) {
        reportFileError(name, error);
        return;
    }
    // The finished text file is opened with the system's default handler.
    desktop::services().openPath(name);
}
