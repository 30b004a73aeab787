/*
 * Builds and runs the main window of an audio player: a frameless, fixed-size widget whose skinned
 * body holds a title strip, a display with state and format labels and a spectrum box, a position
 * slider, transport buttons, a volume slider, ten equalizer sliders, effect check boxes and a
 * playlist view. The playlist object holds the entries and their paths, while the tree view only
 * mirrors it; showPlaylist rebuilds the view and reselects the current entry. The engine is
 * created on the first show, not in the constructor, and its callbacks bring spectrum data, the
 * end of play and next-file queries back into the form. A 50 ms timer polls the engine to refresh
 * the state label, position slider and title. Closing stops the timer, releases the engine and
 * then saves the playlist to the settings file.
 */
#include "player/TForm1.h"

#include "common/ProgramPaths.h"
#include "desktop/DesktopServices.h"
#include "player/EngineFailureBox.h"
#include "player/PlayerSkin.h"
#include "player/PlaylistTexts.h"
#include "player/PluginHost.h"
#include "player/SpectrumBox.h"
#include "player/TBASSPlayer.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QShortcut>

#include <algorithm>

namespace {

// Shown as the whole title while nothing plays, and as the suffix of the title while a song plays
// or is paused.
const QString AppTitle = QStringLiteral("Tessaly Ogg Player");
constexpr int WindowWidth = 280;
constexpr int WindowHeight = 600;
// Position maps linearly onto 0..200: at 60000 ms of a 120000 ms stream, the slider stands at 100.
constexpr int PosSliderMax = 200;
// The equalizer's frequencies, one under each slider.
const QString BandFrequencies =
    QStringLiteral("   80      170       310      600      1K        3K       6K      10K      12K     14K     ");

// Every widget here is placed at absolute pixel coordinates inside the fixed 280 by 600 window.
// NoFocus keeps keyboard focus off the button.
QToolButton* makeButton(QWidget* parent, const char* name, PlayerSkin::Glyph glyph, const QString& hint,
                        const QRect& geometry, int glyphSize = 16)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(PlayerSkin::glyph(glyph, glyphSize));
    button->setIconSize(QSize(glyphSize, glyphSize));
    button->setToolTip(hint);
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(false);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

} // namespace

// buildWindow must run before FormCreate, because FormCreate fills infomemo, which buildWindow
// creates.
TForm1::TForm1(const QString& commandLineFile, const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_commandLineFile(commandLineFile)
    , m_programFolder(programFolder)
    , m_ini(common::settingsFilePath(QStringLiteral("oggplayer.ini")))
{
    buildWindow();
    FormCreate();
}

TForm1::~TForm1()
{
    // The engine is released here in the body, so it goes before any member or child widget is
    // destroyed.
    Timer_Stat->stop();
    m_player.reset();
}

void TForm1::buildWindow()
{
    setWindowTitle(AppTitle);
    setFixedSize(WindowWidth, WindowHeight);
    setAcceptDrops(true);
    // The skin is the body's, not the window's: a style sheet reaches every window parented to
    // the one that carries it, and the dialogs, menus and message boxes keep the desktop's look.
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("TForm1Body"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setGeometry(0, 0, WindowWidth, WindowHeight);
    body->setStyleSheet(PlayerSkin::styleSheet());

    auto* titleBar = new QWidget(body);
    titleBar->setObjectName(QStringLiteral("TitleBar"));
    titleBar->setAttribute(Qt::WA_StyledBackground);
    // Presses on the strip pass through it to the window. mousePressEvent treats y < 26, this
    // strip's height, as the drag area.
    titleBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleBar->setGeometry(0, 0, WindowWidth, 26);
    TitleText = makeLabel(body, "TitleText", AppTitle, QRect(10, 0, 210, 26));
    TitleText->setAttribute(Qt::WA_TransparentForMouseEvents);
    // These two buttons sit inside the 26-pixel strip and take their own clicks, so pressing them
    // starts no drag.
    SpeedButton2 = makeButton(body, "SpeedButton2", PlayerSkin::Glyph::Minimise, {}, QRect(228, 3, 20, 20), 14);
    SpeedButton3 = makeButton(body, "SpeedButton3", PlayerSkin::Glyph::Close, {}, QRect(252, 3, 20, 20), 14);

    auto* display = new QFrame(body);
    display->setObjectName(QStringLiteral("Display"));
    display->setGeometry(10, 34, 260, 96);
    // The placeholder text is replaced on the first timer tick.
    label_State = makeLabel(display, "label_State", QStringLiteral("label_State"), QRect(10, 6, 240, 18));
    samplerate = makeLabel(display, "samplerate", {}, QRect(10, 26, 80, 14));
    channels = makeLabel(display, "channels", {}, QRect(96, 26, 80, 14));
    GaugePaintBox = new SpectrumBox(display);
    GaugePaintBox->move(16, 44);

    PosSlider = new QSlider(Qt::Horizontal, body);
    PosSlider->setObjectName(QStringLiteral("PosSlider"));
    PosSlider->setStyle(PlayerSkin::sliderStyle());
    PosSlider->setRange(0, PosSliderMax);
    PosSlider->setGeometry(10, 138, 260, 16);
    PosSlider->setFocusPolicy(Qt::NoFocus);

    const int y = 162;
    spSkinButton1 = makeButton(body, "spSkinButton1", PlayerSkin::Glyph::Previous, QStringLiteral("Previous"), QRect(10, y, 30, 28));
    spSkinButton2 = makeButton(body, "spSkinButton2", PlayerSkin::Glyph::Play, QStringLiteral("Play"), QRect(44, y, 30, 28));
    spSkinButton3 = makeButton(body, "spSkinButton3", PlayerSkin::Glyph::Pause, QStringLiteral("Pause"), QRect(78, y, 30, 28));
    spSkinButton4 = makeButton(body, "spSkinButton4", PlayerSkin::Glyph::Stop, QStringLiteral("Stop"), QRect(112, y, 30, 28));
    spSkinButton5 = makeButton(body, "spSkinButton5", PlayerSkin::Glyph::Next, QStringLiteral("Next"), QRect(146, y, 30, 28));
    VolumeKnob = new QSlider(Qt::Horizontal, body);
    VolumeKnob->setObjectName(QStringLiteral("VolumeKnob"));
    // The value goes to the engine through VolumeKnobChange, which runs only when the value
    // changes.
    VolumeKnob->setRange(0, 100);
    VolumeKnob->setValue(50);
    VolumeKnob->setToolTip(QStringLiteral("volume"));
    VolumeKnob->setGeometry(188, y + 6, 82, 16);
    VolumeKnob->setFocusPolicy(Qt::NoFocus);

    for (int band = 0; band < 10; ++band) {
        auto* slider = new QSlider(Qt::Vertical, body);
        slider->setObjectName(QStringLiteral("Slider%1").arg(band + 1));
        // Slider value minus 15 is the band's gain, so 0..30 gives -15..+15, and the starting 15
        // gives 0.
        slider->setRange(0, 30);
        slider->setValue(15);
        slider->setProperty("tag", band + 1);
        slider->setGeometry(16 + band * 25, 200, 16, 64);
        slider->setFocusPolicy(Qt::NoFocus);
        Sliders[size_t(band)] = slider;
        // The band is passed 1-based, the same as the "tag" property; EQSliderChange converts it
        // back.
        connect(slider, &QSlider::valueChanged, this, [this, band] { EQSliderChange(band + 1); });
    }
    // Each band's frequency under its slider.
    const QStringList frequencies = BandFrequencies.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int band = 0; band < frequencies.size() && band < 10; ++band) {
        // Each label is 36 wide at 6 + 25·band, so its centre is at 24 + 25·band. That is the
        // centre of the 16-wide slider at 16 + 25·band.
        QLabel* label = makeLabel(body, "BandLabel", frequencies[band], QRect(6 + band * 25, 266, 36, 12));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setStyleSheet(QStringLiteral("color: #7f93a3; font-size: 9px;"));
    }

    // Builds the four effect boxes in one row at y = 284.
    const auto makeBox = [body](const char* name, const QString& text, int x) {
        auto* box = new QCheckBox(text, body);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(x, 284, 68, 18);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    };
    cbEqualizer = makeBox("cbEqualizer", QStringLiteral("Equalizer"), 10);
    cbFlanger = makeBox("cbFlanger", QStringLiteral("Flanger"), 82);
    cbEcho = makeBox("cbEcho", QStringLiteral("Echo"), 148);
    cbReverb = makeBox("cbReverb", QStringLiteral("Reverb"), 206);

    button6 = makeButton(body, "button6", PlayerSkin::Glyph::AddFile, QStringLiteral("Add File"), QRect(10, 310, 26, 22), 14);
    SpeedButton1 = makeButton(body, "SpeedButton1", PlayerSkin::Glyph::AddFolder, QStringLiteral("Add file from folder"), QRect(40, 310, 26, 22), 14);
    SpeedButton4 = makeButton(body, "SpeedButton4", PlayerSkin::Glyph::Remove, QStringLiteral("Remove file"), QRect(70, 310, 26, 22), 14);
    SpeedButton5 = makeButton(body, "SpeedButton5", PlayerSkin::Glyph::Plugins, QStringLiteral("Plugin Configuration"), QRect(244, 310, 26, 22), 14);

    infomemo = new QTreeWidget(body);
    infomemo->setObjectName(QStringLiteral("infomemo"));
    infomemo->setGeometry(10, 338, 260, 252);
    // The entries' paths live in the playlist, not in the view.
    infomemo->setColumnCount(3);
    infomemo->setHeaderLabels({QStringLiteral("no"), QStringLiteral("song name"), QStringLiteral("time")});
    infomemo->setHeaderHidden(true);
    infomemo->setRootIsDecorated(false);
    infomemo->setIndentation(0);
    infomemo->setSelectionMode(QAbstractItemView::SingleSelection);
    infomemo->setSelectionBehavior(QAbstractItemView::SelectRows);
    infomemo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    infomemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    infomemo->header()->setStretchLastSection(false);
    // Widths 24 + 172 + 52 = 248 of the 260-pixel view leave room for the vertical scroll bar.
    infomemo->setColumnWidth(0, 24);
    infomemo->setColumnWidth(1, 172);
    infomemo->setColumnWidth(2, 52);
    infomemo->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    Add1 = PopupMenu1->addAction(QStringLiteral("Add"));
    Add1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    Remove1 = PopupMenu1->addAction(QStringLiteral("Remove"));
    Remove1->setShortcut(QKeySequence(Qt::Key_Delete));
    ClearAll1 = PopupMenu1->addAction(QStringLiteral("Clear All"));
    ClearAll1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Adding the actions to the window makes Ctrl+A, Delete and Ctrl+Z work anywhere in the
    // window, not only while the menu is open.
    addActions({Add1, Remove1, ClearAll1});
    connect(infomemo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(infomemo->viewport()->mapToGlobal(at)); });

    Timer_Stat = new QTimer(this);
    // Polling starts only in FormShow, once the engine library is known to be loaded.
    Timer_Stat->setInterval(50);

    connect(Add1, &QAction::triggered, this, &TForm1::Add1Click);
    connect(Remove1, &QAction::triggered, this, &TForm1::Remove1Click);
    connect(ClearAll1, &QAction::triggered, this, &TForm1::ClearAll1Click);
    connect(button6, &QToolButton::clicked, this, &TForm1::button6Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(spSkinButton1, &QToolButton::clicked, this, &TForm1::spSkinButton1Click);
    connect(spSkinButton2, &QToolButton::clicked, this, &TForm1::spSkinButton2Click);
    connect(spSkinButton3, &QToolButton::clicked, this, &TForm1::spSkinButton3Click);
    connect(spSkinButton4, &QToolButton::clicked, this, &TForm1::spSkinButton4Click);
    connect(spSkinButton5, &QToolButton::clicked, this, &TForm1::spSkinButton5Click);
    connect(infomemo, &QTreeWidget::itemDoubleClicked, this, &TForm1::infomemoDblClick);
    // A click in the list moves the playlist's current entry.
    connect(infomemo, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = infomemo->selectedItems();
        // An empty selection, as after infomemo->clear(), sets the playlist's current entry to -1.
        m_playlist.setCurrent(selected.isEmpty() ? -1 : infomemo->indexOfTopLevelItem(selected.first()));
    });
    connect(VolumeKnob, &QSlider::valueChanged, this, &TForm1::VolumeKnobChange);
    connect(PosSlider, &QSlider::sliderPressed, this, &TForm1::PosSliderStartTracking);
    connect(PosSlider, &QSlider::sliderReleased, this, &TForm1::PosSliderStopTracking);
    connect(Timer_Stat, &QTimer::timeout, this, &TForm1::Timer_StatTimer);
    connect(cbEqualizer, &QCheckBox::clicked, this, &TForm1::cbEqualizerClick);
    connect(cbFlanger, &QCheckBox::clicked, this, &TForm1::cbFlangerClick);
    connect(cbEcho, &QCheckBox::clicked, this, &TForm1::cbEchoClick);
    connect(cbReverb, &QCheckBox::clicked, this, &TForm1::cbReverbClick);
    // Space toggles between playing and pausing.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    connect(space, &QShortcut::activated, this, &TForm1::TogglePlayPause);
}

// ---- life of the window --------------------------------------------------------------------

void TForm1::FormCreate()
{
    // Only the saved list is read here; no file is opened until the engine exists in FormShow.
    m_playlist = player::Playlist::read(m_ini);
    showPlaylist();
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs on the first show only, not when the window is shown again after being
    // minimised.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TForm1::FormShow()
{
    // Setting the flag here too, and returning when an engine exists, makes a direct call to
    // FormShow harmless after the first.
    m_shownOnce = true;
    if (m_player)
        return;
    // The engine gets a pointer to the form's settings object, so both work on the same file
    // object that FormClose saves.
    m_player = std::make_unique<TBASSPlayer>(this, m_programFolder, &m_ini);
    showEngineFailures(*m_player);
    // A plug-in's file starts after Play has returned; its format is known from then on.
    connect(m_player.get(), &TBASSPlayer::started, this, [this] {
        showFormat();
        updateTitle();
    });
    // An empty version string means the library did not load. Callbacks, plug-ins and the timer
    // are then left unset, and the handlers that open files check IsReady.
    if (m_player->BASSDLLVer().isEmpty()) {
        desktop::showMessage(QStringLiteral("BASS.DLL is not loaded."), QStringLiteral("Confirm"),
                             desktop::MessageIcon::Warning, desktop::MessageButtons::Ok);
        return;
    }
    m_player->OnNewFFTData = [this](TBASSPlayer* sender, const TBandOut& bands) { DisplayFFTBand(sender, bands); };
    m_player->OnPluginStartPlay = [this](TBASSPlayer* sender, std::uint16_t c, std::uint32_t rate) {
        PluginStartPlay(sender, c, rate);
    };
    m_player->OnPlayEnd = [this](TBASSPlayer* sender) { PlayEnd(sender); };
    m_player->OnQueryNextFile = [this](TBASSPlayer* sender) { return NextFileToJoin(sender); };
    connect(m_player.get(), &TBASSPlayer::joined, this, &TForm1::JoinedEntryPlays);
    GaugePaintBox->CreateBasicImage();
    GaugePaintBox->ShowBackground();
    GaugePaintBox->ClearPeaks();
    // Sends the sliders' starting positions to the engine; with all sliders at 15, every gain is
    // 0.
    for (int band = 0; band < 10; ++band)
        m_gains[size_t(band)] = float(Sliders[size_t(band)]->value() - 15);
    m_player->SetEQGains(m_gains);
    // Plug-ins are loaded only when a host exists and reports it is ready.
    if (m_player->Host() && m_player->Host()->isReady())
        m_player->LoadStartupPlugins(
            {QStringLiteral("in_CDReader.so"), QStringLiteral("in_asf.so"), QStringLiteral("in_midi.so")});
    Timer_Stat->start();

    // The file must open first, because addEntry reads its song name and length from the stream
    // just opened. ClearAll1Click leaves it as the list's only entry. addEntry makes it current,
    // so current() marks it playing.
    if (!m_commandLineFile.isEmpty() && m_player->Open(m_commandLineFile)) {
        ClearAll1Click();
        addEntry(m_commandLineFile);
        m_playlist.setPlaying(m_playlist.current());
        m_player->Play();
        showFormat();
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TForm1::FormClose()
{
    // Guards against a second run, so the close sequence happens once.
    if (m_closed)
        return;
    m_closed = true;
    Timer_Stat->stop();
    // The engine is released before the playlist is written to the shared settings object.
    m_player.reset();
    // The engine kept its plug-in choices in the same file object; anything another program
    // wrote meanwhile survives, as the save applies its changes to the file as it then stands.
    m_playlist.save(m_ini);
}

// ---- playlist ------------------------------------------------------------------------------

int TForm1::EntryCount() const
{
    return m_playlist.count();
}

int TForm1::SelectedIndex() const
{
    // This is the playlist's current entry, not read from the view; the selection handler in
    // buildWindow keeps the two in step.
    return m_playlist.current();
}

void TForm1::SelectEntry(int index)
{
    QTreeWidgetItem* item = infomemo->topLevelItem(index);
    // An index with no row, including a negative one, changes nothing.
    if (!item)
        return;
    m_playlist.setCurrent(index);
    infomemo->setCurrentItem(item);
    item->setSelected(true);
    infomemo->scrollToItem(item);
}

QStringList TForm1::EntryTexts(int index) const
{
    // Returns number, file, song and time, or an empty list outside 0..count-1.
    if (index < 0 || index >= m_playlist.count())
        return {};
    const PlaylistEntry& entry = m_playlist.at(index);
    return {player::Playlist::numberText(index), entry.fileName, entry.songName, entry.time};
}

void TForm1::appendRow(int index)
{
    const PlaylistEntry& entry = m_playlist.at(index);
    // The row shows number, song and time only; the path stays in the playlist.
    auto* item = new QTreeWidgetItem(infomemo, {player::Playlist::numberText(index), entry.songName, entry.time});
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
}

void TForm1::showPlaylist()
{
    // The index is kept before clear(), because clear() drops the selection and the selection
    // handler resets current to -1. If that index no longer has a row, SelectEntry does nothing
    // and current stays -1.
    const int current = m_playlist.current();
    infomemo->clear();  // drops the view's selection, and with it the playlist's current entry
    for (int i = 0; i < m_playlist.count(); ++i)
        appendRow(i);
    if (current >= 0)
        SelectEntry(current);
}

void TForm1::addEntry(const QString& path)
{
    // Song name and length come from the engine's current stream, so the caller must have opened
    // this path just before. m_player must not be null.
    const int index = m_playlist.append(path, songName(m_player->StreamInfo()), m_player->GetLength());
    appendRow(index);
    infomemo->setFocus();
    SelectEntry(index);
}

void TForm1::button6Click()
{
    // Unlike SpeedButton1Click, this tells the user when the engine is not ready.
    if (!m_player || !m_player->IsReady()) {
        desktop::showMessage(QStringLiteral("Cannot open file (BassPlayer is not ready)"), QStringLiteral("Confirm"),
                             desktop::MessageIcon::Warning, desktop::MessageButtons::Ok);
        return;
    }
    const QString filter = playableFilesFilter(m_player->GetNativeFileTypes(), m_player->GetPluginFileTypes());
    const QStringList files = desktop::services().openFileNames(QStringLiteral("Open"), common::musicFolder(),
                                                                qtFileDialogFilter(filter));
    // Each chosen file is opened to read its details; a file that fails to open is skipped without
    // a message.
    for (const QString& file : files)
        if (m_player->Open(file))
            addEntry(file);
}

void TForm1::SpeedButton1Click()
{
    if (!m_player || !m_player->IsReady())
        return;
    const QString folder = desktop::services().folderName(QStringLiteral("Select a directory"), common::musicFolder());
    if (folder.isEmpty())
        return;
    // Only .ogg files from the chosen folder are taken, hidden and system files included.
    const QStringList files = player::Playlist::filesToAdd({folder}, {QStringLiteral("*.ogg")},
                                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& path : files)
        if (m_player->Open(path))
            addEntry(path);
}

void TForm1::AddPaths(const QStringList& paths)
{
    if (!m_player || !m_player->IsReady()) {
        desktop::showMessage(QStringLiteral("Cannot open file (BassPlayer is not ready)"), QStringLiteral("Confirm"),
                             desktop::MessageIcon::Warning, desktop::MessageButtons::Ok);
        return;
    }
    // Patterns are the native and plug-in type lists joined together, then split on ';'.
    const QStringList patterns = (m_player->GetNativeFileTypes() + m_player->GetPluginFileTypes())
                                     .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& file : player::Playlist::filesToAdd(paths, patterns))
        if (m_player->Open(file))
            addEntry(file);
}

void TForm1::SpeedButton4Click()
{
    const int index = SelectedIndex();
    // Does nothing when no entry is current.
    if (index < 0)
        return;
    m_playlist.remove(index);
    showPlaylist();
}

void TForm1::ClearAll1Click()
{
    m_playlist.clear();
    showPlaylist();
}

// ---- transport -----------------------------------------------------------------------------

void TForm1::showFormat()
{
    // The rate is cached for PluginStartPlay. A zero rate leaves both labels as they were; any
    // channel count other than 1 shows "Stereo".
    m_sampleRate = m_player->StreamInfo().SampleRate;
    if (m_sampleRate != 0) {
        samplerate->setText(QString::number(m_sampleRate) + QStringLiteral("Hz"));
        channels->setText(m_player->StreamInfo().Channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo"));
    }
}

void TForm1::spSkinButton2Click()
{
    if (!m_player || m_playlist.isEmpty())
        return;
    // With nothing selected, Play starts from the first entry.
    if (SelectedIndex() < 0)
        SelectEntry(0);
    // While paused, Play resumes the open stream. In any other mode it stops, reopens the selected
    // entry and marks it playing, so Play while playing restarts the selected entry.
    if (m_player->Mode() != TPlayerState::Paused) {
        m_player->Stop();
        m_player->Open(m_playlist.at(SelectedIndex()).fileName);
        m_playlist.setPlaying(SelectedIndex());
    }
    m_player->Play();
    showFormat();
    updateTitle();
}

void TForm1::spSkinButton3Click()
{
    if (m_player)
        m_player->SetPaused(true);
}

void TForm1::spSkinButton4Click()
{
    if (m_player)
        m_player->Stop();
}

void TForm1::spSkinButton1Click()
{
    // -1 means there is no previous entry, and then nothing happens.
    const int previous = m_playlist.previous();
    if (previous >= 0) {
        SelectEntry(previous);
        spSkinButton2Click();
    }
}

void TForm1::spSkinButton5Click()
{
    const int next = m_playlist.next();
    if (next >= 0) {
        SelectEntry(next);
        spSkinButton2Click();
    }
}

void TForm1::TogglePlayPause()
{
    // Any state other than Playing, Paused included, goes to Play, which resumes a paused stream.
    if (m_player && m_player->Mode() == TPlayerState::Playing)
        spSkinButton3Click();
    else
        spSkinButton2Click();
}

void TForm1::PlayEnd(TBASSPlayer*)
{
    // The next track starts once the engine has finished handling this end, not inside it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_player && m_player->Mode() == TPlayerState::Stopped && m_playlist.next() >= 0)
                spSkinButton5Click();
        },
        Qt::QueuedConnection);
}

QString TForm1::NextFileToJoin(TBASSPlayer*)
{
    // The entry the end of play would go to next.
    m_joinIndex = m_playlist.next();
    return m_joinIndex >= 0 ? m_playlist.at(m_joinIndex).fileName : QString();
}

void TForm1::JoinedEntryPlays()
{
    // Entries removed or added meanwhile moved it: it is found by its file then.
    const QString& file = m_player->StreamFileName();
    int index = m_joinIndex;
    m_joinIndex = -1;
    // Example: the joined entry was at 4, and entry 2 was removed meanwhile. Index 4 now names
    // another file, so the search finds the file at 3. If it is not found, index is -1, nothing is
    // selected, and the title falls back to the stream's own details.
    if (m_playlist.at(index).fileName != file) {
        const auto& entries = m_playlist.entries();
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const PlaylistEntry& entry) { return entry.fileName == file; });
        index = found == entries.end() ? -1 : int(found - entries.begin());
    }
    if (index >= 0)
        SelectEntry(index);
    m_playlist.setPlaying(index);
    showFormat();
    updateTitle();
}

void TForm1::SpeedButton5Click()
{
    if (m_player)
        m_player->ShowPluginConfig();
}

void TForm1::SpeedButton2Click()
{
    showMinimized();
}

void TForm1::SpeedButton3Click()
{
    close();
}

void TForm1::VolumeKnobChange()
{
    if (m_player)
        m_player->SetVolume(VolumeKnob->value());
}

void TForm1::PosSliderStartTracking()
{
    // While the user drags, the timer stops moving the slider.
    m_tracking = true;
}

void TForm1::PosSliderStopTracking()
{
    if (m_player) {
        // The product is 64-bit because 200 times a 32-bit length can exceed 32 bits. Example:
        // value 50 of a 240000 ms stream gives 12000000 / 200 = 60000 ms.
        const std::uint64_t product = std::uint64_t(PosSlider->value()) * m_player->GetLength();
        SeekTo(std::uint32_t(double(product) / PosSliderMax));
    }
    m_tracking = false;
}

void TForm1::SeekTo(std::uint32_t ms)
{
    if (m_player)
        m_player->SetPosition(ms);
}

void TForm1::PluginStartPlay(TBASSPlayer*, std::uint16_t, std::uint32_t sampleRate)
{
    // Only fills a rate still unknown; the channel count is ignored.
    if (m_sampleRate == 0 && sampleRate != 0)
        m_sampleRate = sampleRate;
}

void TForm1::Timer_StatTimer()
{
    if (!m_player)
        return;
    const TPlayerState state = m_player->Mode();
    switch (state) {
    case TPlayerState::Standby:
        label_State->setText(QStringLiteral("Standby"));
        break;
    case TPlayerState::Ready:
        label_State->setText(QStringLiteral("Ready to play"));
        break;
    case TPlayerState::Stopped:
        label_State->setText(QStringLiteral("Stopped"));
        break;
    case TPlayerState::Paused:
        label_State->setText(QStringLiteral("Paused"));
        break;
    case TPlayerState::Playing:
        label_State->setText(QStringLiteral("Playing ") + playerTimeText(m_player->GetPosition()));
        break;
    }
    // The spectrum falls back to its background whenever nothing plays.
    if (state != TPlayerState::Playing)
        GaugePaintBox->ShowBackground();
    // The slider follows playback in Ready, Paused and Playing, unless the user is dragging it. A
    // zero length is skipped to avoid dividing by zero; position 30000 of 120000 gives 50.
    if (state != TPlayerState::Standby && !m_tracking && state != TPlayerState::Stopped) {
        const std::uint64_t length = m_player->GetLength();
        if (length != 0)
            PosSlider->setValue(int(std::uint64_t(m_player->GetPosition()) * PosSliderMax / length));
    }
    // Runs on every 50 ms tick; updateTitle sets the title only when its text changes.
    updateTitle();
}

void TForm1::updateTitle()
{
    QString title = AppTitle;
    if (m_player && (m_player->Mode() == TPlayerState::Playing || m_player->Mode() == TPlayerState::Paused)) {
        // The entry that sounds, whatever is selected meanwhile; once it left the list, the file's own name.
        const int index = m_playlist.playing();
        const QString song = index >= 0 ? m_playlist.at(index).songName : songName(m_player->StreamInfo());
        title = song + QStringLiteral(" [") + playerTimeText(m_player->GetPosition()) + QLatin1Char('/') +
                playerTimeText(m_player->GetLength()) + QStringLiteral("] - ") + AppTitle;
    }
    // The label gets the title elided to its width minus 8, that is 202 of 210 pixels.
    if (windowTitle() != title) {
        setWindowTitle(title);
        TitleText->setText(TitleText->fontMetrics().elidedText(title, Qt::ElideRight, TitleText->width() - 8));
    }
}

// ---- spectrum, equalizer, effects ----------------------------------------------------------

void TForm1::DisplayFFTBand(TBASSPlayer*, const TBandOut& bandOut)
{
    GaugePaintBox->DisplayFFTBand(bandOut);
}

void TForm1::EQSliderChange(int band)
{
    if (band < 1 || band > 10)
        return;
    // Only the changed band is recomputed, but all ten gains are sent.
    m_gains[size_t(band - 1)] = float(Sliders[size_t(band - 1)]->value() - 15);
    if (m_player)
        m_player->SetEQGains(m_gains);
}

void TForm1::switchEffect(QCheckBox* box, std::uint8_t bit)
{
    if (!m_player)
        return;
    // Reads the engine's current flags and sets or clears only this bit, leaving the other effects
    // as they are.
    const std::uint8_t flags = m_player->EffectFlags();
    m_player->SetEffects(box->isChecked() ? std::uint8_t(flags | bit) : std::uint8_t(flags & ~bit));
}

void TForm1::cbEqualizerClick()
{
    switchEffect(cbEqualizer, EffectEqualizer);
}

void TForm1::cbFlangerClick()
{
    switchEffect(cbFlanger, EffectFlanger);
}

void TForm1::cbEchoClick()
{
    switchEffect(cbEcho, EffectEcho);
}

void TForm1::cbReverbClick()
{
    switchEffect(cbReverb, EffectReverb);
}

// ---- drag and drop, moving the window ------------------------------------------------------

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying URLs are accepted; the local-file check comes at drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // Non-local URLs are dropped without notice. If the engine is not ready, AddPaths shows the
    // message.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    AddPaths(paths);
}

void TForm1::mousePressEvent(QMouseEvent* event)
{
    // A press in the top 26 pixels records where the cursor is relative to the window's corner. A
    // press below that stores a null point, which turns dragging off.
    m_dragOffset = event->position().y() < 26 ? event->globalPosition().toPoint() - frameGeometry().topLeft() : QPoint();
    QWidget::mousePressEvent(event);
}

void TForm1::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragOffset.isNull() && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}
