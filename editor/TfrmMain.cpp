// The main window's construction, start-up and closing; the command handlers are in
// TfrmMainCommands.cpp.
#include "editor/TfrmMain.h"

#include "editor/ControlError.h"

#include "common/ProgramPaths.h"
#include "desktop/DesktopServices.h"
#include "editor/TimeText.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QDateTime>
#include <QGuiApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace editor {

namespace {

// SP_CustomBase serves as the "no standard icon" value: such a button shows text instead, the hint
// when no text is given, so btnCopy reads "Copy" and btnZoomIn reads "+".
QToolButton* toolButton(QToolBar* bar, const QString& hint, QStyle::StandardPixmap glyph, const QString& text = {})
{
    auto* button = new QToolButton(bar);
    button->setToolTip(hint);
    if (glyph != QStyle::SP_CustomBase)
        button->setIcon(bar->style()->standardIcon(glyph));
    else
        button->setText(text.isEmpty() ? hint : text);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

// Paints an 800 by 36 pixel strip with a left-to-right purple gradient and the window title in
// white; the banner label is fixed at the same 36 pixel height.
QPixmap bannerPicture()
{
    QPixmap picture(800, 36);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 800, 0);
    gradient.setColorAt(0, QColor(0x3a, 0x1b, 0x6e));
    gradient.setColorAt(1, QColor(0x6a, 0x3b, 0x9e));
    // The gradient fills the whole pixmap, so no undefined pixels from the unfilled QPixmap remain
    // under the text.
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Arial"), 14, QFont::Bold);
    painter.setFont(font);
    painter.drawText(picture.rect().adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Orvane Audio Editor"));
    return picture;
}

} // namespace

// Builds the window top to bottom: menus, then banner, both toolbars, wave pane and bottom bar
// stacked in the central layout, the toolbars placed as plain widgets rather than main-window
// toolbars. FormCreate runs last because it reads chb_markerpanel, mnuMarkerList, the sliders and
// cmb_recordsource, which must exist by then.
TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent)
    , m_settings(common::settingsFilePath())
{
    // The default runner shows a dialog modally through exec and returns its result; it is held in
    // a member so it can be replaced.
    showModal = [](QDialog& dialog) { return dialog.exec(); };
    setWindowTitle(QStringLiteral("Orvane Audio Editor"));
    resize(800, 543);
    setMinimumSize(640, 440);
    // rect() already has the 800 by 543 size set above, so the window's centre lands on the centre
    // of the primary screen's available area; without a primary screen the position is left as it
    // is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    buildMenus();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    imgBanner = new QLabel(central);
    imgBanner->setPixmap(bannerPicture());
    imgBanner->setFixedHeight(36);
    layout->addWidget(imgBanner);
    buildToolBars();
    layout->addWidget(ToolBar1);
    layout->addWidget(ToolBar2);
    layout->addWidget(buildWavePane(), 1);
    layout->addWidget(buildBottomBar());
    setCentralWidget(central);
    lblStatusFile = new QLabel(this);
    lblStatusFormat = new QLabel(this);
    statusBar()->addWidget(lblStatusFile, 1);
    statusBar()->addPermanentWidget(lblStatusFormat);
    // Signals are connected before FormCreate, so level changes made there already reach the
    // window's handlers.
    connectControl();
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::setDialogs(const Dialogs& dialogs) { m_dialogs = dialogs; }

// Every menu item is described as caption, handler and shortcut and built through one helper,
// which also records the menu by title.
void TfrmMain::buildMenus()
{
    struct Item {
        const char* caption;
        void (TfrmMain::*handler)();
        QKeySequence keys;
    };
    auto addMenu = [this](const char* title, std::initializer_list<Item> items) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(title));
        // The key is the title exactly as written, padding spaces included, so a later lookup
        // needs " File ", not "File".
        menus[QString::fromLatin1(title)] = menu;
        for (const Item& item : items) {
            // A null caption is the separator marker, the separator value defined below.
            if (!item.caption) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromLatin1(item.caption));
            action->setShortcut(item.keys);
            // An item with a null handler is still added but triggers nothing.
            if (item.handler)
                connect(action, &QAction::triggered, this, item.handler);
        }
        return menu;
    };
    // Finds an action by its exact text, or returns null; the Tools captions have no leading
    // space, unlike the other menus, and the lookups below must match them exactly.
    auto action = [](QMenu* menu, const char* caption) {
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(caption))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    const Item separator{nullptr, nullptr, {}};

    QMenu* file = addMenu(" File ", {{" New", &TfrmMain::btnNewClick, QKeySequence(QStringLiteral("Ctrl+N"))},
                                     {" Open...", &TfrmMain::btnOpenClick, QKeySequence(QStringLiteral("Ctrl+O"))},
                                     {" Save ...", &TfrmMain::btnSaveClick, QKeySequence(QStringLiteral("Ctrl+S"))},
                                     {" Save As...", &TfrmMain::SaveAs1Click, QKeySequence(QStringLiteral("Ctrl+Alt+S"))},
                                     {" Save Select As ...", &TfrmMain::mnuSaveSelectAsClick, {}},
                                     {" Save Wave Image", &TfrmMain::SaveWaveImage1Click, {}},
                                     separator,
                                     {" Change Style", &TfrmMain::ChangeStyle1Click, {}},
                                     {" Options", &TfrmMain::mnuwaveformsettingsClick, {}},
                                     separator});
    // Recent Files is added after the list, so it sits below the list's closing separator, with
    // Exit under its own separator after it.
    mnuRecent = file->addMenu(QStringLiteral(" Recent Files"));
    file->addSeparator();
    connect(file->addAction(QStringLiteral(" Exit")), &QAction::triggered, this, &TfrmMain::mnuExitClick);

    addMenu(" Edit ", {{" Undo", &TfrmMain::btnUndoClick, QKeySequence(QStringLiteral("Ctrl+Z"))},
                       {" Redo", &TfrmMain::btnRedoClick, QKeySequence(QStringLiteral("Ctrl+Y"))},
                       separator,
                       {" Delete", &TfrmMain::btndeleteClick, QKeySequence(Qt::Key_Delete)},
                       {" Copy", &TfrmMain::btnCopyClick, QKeySequence(QStringLiteral("Ctrl+C"))},
                       {" Cut", &TfrmMain::btnCutClick, QKeySequence(QStringLiteral("Ctrl+X"))},
                       {" Paste", &TfrmMain::btnPasteClick, QKeySequence(QStringLiteral("Ctrl+V"))},
                       {" Mix", &TfrmMain::btnPasteMixClick, QKeySequence(QStringLiteral("Ctrl+M"))},
                       separator,
                       {" Paste From File...", &TfrmMain::nmuPasteFromFileClick, {}},
                       {" Mix From File", &TfrmMain::mnuMixFromFileClick, {}},
                       separator,
                       {" Copy to Windows Clipboard ", &TfrmMain::mnuCopytoWindowsClipboardClick, {}},
                       {" Paste from Windows Clipboard", &TfrmMain::mnuPastefromWindowsClipboardClick, {}}});

    addMenu(" Operations ", {{" Insert Silence", &TfrmMain::btnInserSilenceClick, {}},
                             {" Delete Silence", &TfrmMain::btnDeleteSilenceClick, {}},
                             separator,
                             {" Amplify +", &TfrmMain::btnAmplifyPlusClick, {}},
                             {" Amplify -", &TfrmMain::btnAmplifyMinusClick, {}},
                             {" Fade In", &TfrmMain::btnFadeInClick, {}},
                             {" Fade Out", &TfrmMain::btnFadeOutClick, {}},
                             {" Stretch +", &TfrmMain::mnuStretchPlusClick, {}},
                             {" Stretch -", &TfrmMain::mnuStretchMinusClick, {}},
                             separator,
                             {" Normalize", &TfrmMain::btnNormalizeClick, {}},
                             {" Invert", &TfrmMain::btnInvertClick, {}},
                             {" Flanger", &TfrmMain::btnFlangerClick, {}},
                             {" Delay", &TfrmMain::btnDelayClick, {}},
                             {" Vibrato", &TfrmMain::btnVibratoClick, {}},
                             {" Reverberate", &TfrmMain::btnReverbClick, {}},
                             {" Reverse", &TfrmMain::btnReverseClick, {}},
                             {" Compressor", &TfrmMain::btnCompressorClick, {}},
                             {" Phaser", &TfrmMain::btnPhaserClick, {}},
                             {" Chorus", &TfrmMain::btnChorusClick, {}},
                             separator,
                             {" Mix Stereo Channels", &TfrmMain::MixStereoChannels1Click, {}}});

    addMenu(" Filters ", {{" Notch", &TfrmMain::btnNFClick, {}},
                          {" Band Pass", &TfrmMain::btnBPFClick, {}},
                          {" High Pass", &TfrmMain::btnHPFClick, {}},
                          {" Low Pass", &TfrmMain::btnLPFClick, {}},
                          {" High Shelf", &TfrmMain::btnHSFClick, {}},
                          {" Low Shelf", &TfrmMain::btnLSFClick, {}},
                          {" FFT", &TfrmMain::btnFFTClick, {}}});

    QMenu* tools = addMenu(" Tools ", {{"Zoom In", &TfrmMain::btnZoomInClick, {}},
                                       {"Zoom Out", &TfrmMain::btnZoomOutClick, {}},
                                       {"Zoom Full", &TfrmMain::btnZoomFullClick, {}},
                                       separator,
                                       {"Play", &TfrmMain::btnPlayClick, {}},
                                       {"Pause", &TfrmMain::btnPauseClick, {}},
                                       {"Continue", &TfrmMain::btnContinueClick, {}},
                                       {"Stop", &TfrmMain::btnStopClick, {}},
                                       {"Play Loop", &TfrmMain::btnPlayLoopClick, {}},
                                       {"Record (Clear)", &TfrmMain::RecordClear1Click, {}},
                                       {"Record (Mix)", &TfrmMain::RecordMix1Click, {}},
                                       separator,
                                       {"Marker Panel", &TfrmMain::mnuMarkerListClick,
                                        QKeySequence(QStringLiteral("Ctrl+R"))},
                                       {"File Info", &TfrmMain::mnuInfoListClick, QKeySequence(QStringLiteral("Ctrl+F"))},
                                       {"Convert  Sample Type", &TfrmMain::mnuConvertSampleTypeClick, {}},
                                       separator,
                                       {"WaveForm View", &TfrmMain::mnuWaveFormViewClick, {}},
                                       {"Spectral View", &TfrmMain::mnuSpectralViewClick, {}}});
    // These menu items need extra setup or are used elsewhere, so they are fetched back by caption
    // after the list built them.
    mnuRecordClear = action(tools, "Record (Clear)");
    mnuRecordMix = action(tools, "Record (Mix)");
    mnuMarkerList = action(tools, "Marker Panel");
    mnuMarkerList->setCheckable(true);
    mnuWaveFormView = action(tools, "WaveForm View");
    mnuSpectralView = action(tools, "Spectral View");
    // A QActionGroup is exclusive by default, so checking one view unchecks the other; WaveForm
    // View starts checked.
    auto* views = new QActionGroup(this);
    for (QAction* view : {mnuWaveFormView, mnuSpectralView}) {
        view->setCheckable(true);
        views->addAction(view);
    }
    mnuWaveFormView->setChecked(true);

    // Help goes through addMenu with an empty list so it is still recorded in menus; About is
    // added by hand because it runs a lambda, not a member.
    QMenu* help = addMenu("Help", {});
    connect(help->addAction(QStringLiteral("About")), &QAction::triggered, this, [] {
        desktop::showMessage(QStringLiteral("Orvane Audio Editor"), QStringLiteral("About"));
    });
}

void TfrmMain::buildToolBars()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setIconSize(QSize(20, 20));
    btnNew = toolButton(ToolBar1, QStringLiteral("Create New File"), QStyle::SP_FileIcon);
    btnOpen = toolButton(ToolBar1, QStringLiteral("Open Existing File"), QStyle::SP_DialogOpenButton);
    btnSave = toolButton(ToolBar1, QStringLiteral("Save File"), QStyle::SP_DialogSaveButton);
    ToolBar1->addSeparator();
    btndelete = toolButton(ToolBar1, QStringLiteral("Delete"), QStyle::SP_TrashIcon);
    btnCopy = toolButton(ToolBar1, QStringLiteral("Copy"), QStyle::SP_CustomBase);
    btnCut = toolButton(ToolBar1, QStringLiteral("Cut"), QStyle::SP_CustomBase);
    btnPaste = toolButton(ToolBar1, QStringLiteral("Paste"), QStyle::SP_CustomBase);
    btnPasteMix = toolButton(ToolBar1, QStringLiteral("Mix"), QStyle::SP_CustomBase);
    ToolBar1->addSeparator();
    btnUndo = toolButton(ToolBar1, QStringLiteral("Undo"), QStyle::SP_ArrowBack);
    btnRedo = toolButton(ToolBar1, QStringLiteral("Redo"), QStyle::SP_ArrowForward);
    ToolBar1->addSeparator();
    btnZoomIn = toolButton(ToolBar1, QStringLiteral("Zoom In"), QStyle::SP_CustomBase, QStringLiteral("+"));
    btnZoomOut = toolButton(ToolBar1, QStringLiteral("Zoom Out"), QStyle::SP_CustomBase, QStringLiteral("-"));
    btnZoomFull = toolButton(ToolBar1, QStringLiteral("Zoom Full"), QStyle::SP_CustomBase, QStringLiteral("[ ]"));
    ToolBar1->addSeparator();
    btnConvertSampleType = toolButton(ToolBar1, QStringLiteral("Convert Sample Type"), QStyle::SP_BrowserReload);
    ToolBar1->addSeparator();
    btnLChannel = toolButton(ToolBar1, QStringLiteral("Show Left Channel"), QStyle::SP_CustomBase, QStringLiteral("L"));
    btnRChannel = toolButton(ToolBar1, QStringLiteral("Show Right Channel"), QStyle::SP_CustomBase, QStringLiteral("R"));
    // Both channel buttons start checked and share one handler, btnLChannelClick, which runs for
    // either of them.
    for (QToolButton* channel : {btnLChannel, btnRChannel}) {
        channel->setCheckable(true);
        channel->setChecked(true);
        connect(channel, &QToolButton::clicked, this, &TfrmMain::btnLChannelClick);
    }
    ToolBar1->addSeparator();
    chb_markerpanel = new QCheckBox(QStringLiteral("Marker Panel"), ToolBar1);
    ToolBar1->addWidget(chb_markerpanel);
    connect(chb_markerpanel, &QCheckBox::clicked, this, &TfrmMain::chb_markerpanelClick);

    // Each toolbar button is wired to the same member as its menu item, so both paths run
    // identical code; the convert button reuses mnuConvertSampleTypeClick.
    const std::pair<QToolButton*, void (TfrmMain::*)()> wiring[] = {
        {btnNew, &TfrmMain::btnNewClick},       {btnOpen, &TfrmMain::btnOpenClick},
        {btnSave, &TfrmMain::btnSaveClick},     {btndelete, &TfrmMain::btndeleteClick},
        {btnCopy, &TfrmMain::btnCopyClick},     {btnCut, &TfrmMain::btnCutClick},
        {btnPaste, &TfrmMain::btnPasteClick},   {btnPasteMix, &TfrmMain::btnPasteMixClick},
        {btnUndo, &TfrmMain::btnUndoClick},     {btnRedo, &TfrmMain::btnRedoClick},
        {btnZoomIn, &TfrmMain::btnZoomInClick}, {btnZoomOut, &TfrmMain::btnZoomOutClick},
        {btnZoomFull, &TfrmMain::btnZoomFullClick}, {btnConvertSampleType, &TfrmMain::mnuConvertSampleTypeClick}};
    for (const auto& [button, handler] : wiring)
        connect(button, &QToolButton::clicked, this, handler);

    // Toolbar 2: the operations and filters, Vibrato before Delay, no Mix Stereo Channels.
    ToolBar2 = new QToolBar(this);
    // Null entries become separators, as in the menus.
    const std::pair<const char*, void (TfrmMain::*)()> operations[] = {
        {"Insert Silence", &TfrmMain::btnInserSilenceClick}, {"Delete Silence", &TfrmMain::btnDeleteSilenceClick},
        {nullptr, nullptr},
        {"Amplify +", &TfrmMain::btnAmplifyPlusClick},       {"Amplify -", &TfrmMain::btnAmplifyMinusClick},
        {"Fade In", &TfrmMain::btnFadeInClick},              {"Fade Out", &TfrmMain::btnFadeOutClick},
        {"Stretch +", &TfrmMain::mnuStretchPlusClick},       {"Stretch -", &TfrmMain::mnuStretchMinusClick},
        {nullptr, nullptr},
        {"Normalize", &TfrmMain::btnNormalizeClick},         {"Invert", &TfrmMain::btnInvertClick},
        {"Flanger", &TfrmMain::btnFlangerClick},             {"Vibrato", &TfrmMain::btnVibratoClick},
        {"Delay", &TfrmMain::btnDelayClick},                 {"Reverberate", &TfrmMain::btnReverbClick},
        {"Reverse", &TfrmMain::btnReverseClick},             {"Compressor", &TfrmMain::btnCompressorClick},
        {"Phaser", &TfrmMain::btnPhaserClick},               {"Chorus", &TfrmMain::btnChorusClick},
        {nullptr, nullptr},
        {"Notch Filter", &TfrmMain::btnNFClick},             {"Band Pass Filter", &TfrmMain::btnBPFClick},
        {"High Pass Filter", &TfrmMain::btnHPFClick},        {"Low Pass Filter", &TfrmMain::btnLPFClick},
        {"High Shelf Filter", &TfrmMain::btnHSFClick},       {"Low Shelf Filter", &TfrmMain::btnLSFClick},
        {"FFT Filter", &TfrmMain::btnFFTClick}};
    for (const auto& [hint, handler] : operations) {
        if (!hint) {
            ToolBar2->addSeparator();
            continue;
        }
        // Short glyph texts stand for the pictures: the initials of the hint.
        QString glyph;
        // The glyph joins the first letter of each word except "Filter": "Amplify +" gives "A+",
        // "Band Pass Filter" gives "BP", "Fade In" gives "FI". Flanger and FFT Filter both come
        // out as "F", and only the tooltip tells them apart.
        for (const QString& word : QString::fromLatin1(hint).split(QLatin1Char(' ')))
            if (word != QLatin1String("Filter"))
                glyph += word.left(1);
        auto* button = toolButton(ToolBar2, QString::fromLatin1(hint), QStyle::SP_CustomBase, glyph);
        connect(button, &QToolButton::clicked, this, handler);
    }
}

// The splitter's left side holds the control's widget in a framed pane above a 9 pixel progress
// gauge, at least 400 pixels wide; the right side is the marker panel.
QWidget* TfrmMain::buildWavePane()
{
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(Splitter1);
    left->setMinimumWidth(400);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    AudioEditor1Pane = new QFrame(left);
    // The cast holds because the pane was created as a QFrame on the line above.
    static_cast<QFrame*>(AudioEditor1Pane)->setFrameShape(QFrame::StyledPanel);
    AudioEditor1Pane->setAutoFillBackground(true);
    QPalette palette = AudioEditor1Pane->palette();
    palette.setColor(QPalette::Window, QColor(0x1a, 0x40, 0x6f)); // the control's background colour
    AudioEditor1Pane->setPalette(palette);
    AudioEditor1Pane->setAcceptDrops(true);
    // The window watches the pane's events, so drops onto the pane are handled in eventFilter.
    AudioEditor1Pane->installEventFilter(this);
    auto* paneLayout = new QVBoxLayout(AudioEditor1Pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    // addWidget reparents the control's widget into the pane, where it fills the whole area with
    // no margins.
    paneLayout->addWidget(&AudioEditor1.widget());
    leftLayout->addWidget(AudioEditor1Pane, 1);
    Gauge1 = new QProgressBar(left);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(false);
    Gauge1->setFixedHeight(9);
    leftLayout->addWidget(Gauge1);

    pnlMarker = new QWidget(Splitter1);
    auto* panel = new QVBoxLayout(pnlMarker);
    panel->addWidget(new QLabel(QStringLiteral("Maker List:"), pnlMarker));
    ListBox_marker = new QListWidget(pnlMarker);
    QPalette white = ListBox_marker->palette();
    white.setColor(QPalette::Base, Qt::white);
    ListBox_marker->setPalette(white);
    panel->addWidget(ListBox_marker, 2);
    panel->addWidget(new QLabel(QStringLiteral("Maker Note:"), pnlMarker));
    memo_marker = new QPlainTextEdit(pnlMarker);
    panel->addWidget(memo_marker, 1);
    auto* buttons = new QHBoxLayout;
    btn_marker_add = new QPushButton(QStringLiteral("Add"), pnlMarker);
    btn_marker_delete = new QPushButton(QStringLiteral("Delete"), pnlMarker);
    btn_marker_clear = new QPushButton(QStringLiteral("Clear"), pnlMarker);
    // The panel takes a fifth of the window, narrower than the buttons' natural width.
    for (auto* button : {btn_marker_add, btn_marker_delete, btn_marker_clear}) {
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(button);
    }
    // With Ignored horizontal policies on the list, note and buttons, their content widths do not
    // set a lower bound on the panel's width.
    ListBox_marker->setMinimumWidth(0);
    ListBox_marker->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    memo_marker->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    panel->addLayout(buttons);
    connect(btn_marker_add, &QPushButton::clicked, this, &TfrmMain::btn_marker_addClick);
    connect(btn_marker_delete, &QPushButton::clicked, this, &TfrmMain::btn_marker_deleteClick);
    connect(btn_marker_clear, &QPushButton::clicked, this, &TfrmMain::btn_marker_clearClick);
    connect(ListBox_marker, &QListWidget::itemClicked, this, &TfrmMain::ListBox_markerClick);
    // Only index 0, the wave side, is kept from collapsing; the marker panel can be dragged shut.
    Splitter1->setCollapsible(0, false);
    return Splitter1;
}

// Lays out four groups in a row: position read-outs with the room spin boxes, a large time label,
// playback buttons with the balance and volume sliders, and the recording controls.
QWidget* TfrmMain::buildBottomBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 6, 2);

    auto* position = new QGridLayout;
    // The time fields start at "0:00.000", cannot be typed in, and keep a fixed 72 pixel width.
    auto field = [bar] {
        auto* edit = new QLineEdit(QStringLiteral("0:00.000"), bar);
        edit->setReadOnly(true);
        edit->setFrame(true);
        edit->setFixedWidth(72);
        return edit;
    };
    position->addWidget(new QLabel(QStringLiteral("Total"), bar), 0, 0);
    position->addWidget(new QLabel(QStringLiteral("Select Start"), bar), 0, 1);
    position->addWidget(new QLabel(QStringLiteral("Select End"), bar), 0, 2);
    edtTotal = field();
    edtSelStart = field();
    edtSelEnd = field();
    position->addWidget(edtTotal, 1, 0);
    position->addWidget(edtSelStart, 1, 1);
    position->addWidget(edtSelEnd, 1, 2);
    auto spin = [bar](int maximum, int value) {
        auto* box = new QSpinBox(bar);
        box->setRange(0, maximum);
        box->setValue(value);
        return box;
    };
    // SpinEdit1 spans 0 to 100 starting at 0, SpinEdit2 0 to 100 starting at 100, SpinEdit3 0 to
    // 500 starting at 100; setValue runs before the connects below, so no change handler fires
    // while building.
    SpinEdit1 = spin(100, 0);
    SpinEdit2 = spin(100, 100);
    SpinEdit3 = spin(500, 100);
    auto* room = new QHBoxLayout;
    room->addWidget(new QLabel(QStringLiteral("Room (H)"), bar));
    room->addWidget(SpinEdit1);
    room->addWidget(SpinEdit2);
    room->addWidget(new QLabel(QStringLiteral("(V)"), bar));
    room->addWidget(SpinEdit3);
    position->addLayout(room, 2, 0, 1, 3);
    row->addLayout(position);
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TfrmMain::SpinEdit1Change);
    connect(SpinEdit2, &QSpinBox::valueChanged, this, &TfrmMain::SpinEdit2Change);
    connect(SpinEdit3, &QSpinBox::valueChanged, this, &TfrmMain::SpinEdit3Change);

    lblTime = new QLabel(QStringLiteral("0:00.000"), bar);
    lblTime->setFont(QFont(QStringLiteral("Arial"), 48, QFont::Bold));
    // The minimum width is that of "0:00.000" in the 48 point font, so the label never gets
    // narrower than a full time at that size.
    lblTime->setMinimumWidth(lblTime->fontMetrics().horizontalAdvance(QStringLiteral("0:00.000")));
    lblTime->setAlignment(Qt::AlignCenter);
    row->addWidget(lblTime, 1);

    auto* transport = new QGridLayout;
    auto button = [bar](const QString& hint, QStyle::StandardPixmap glyph) {
        auto* b = new QToolButton(bar);
        b->setToolTip(hint);
        b->setIcon(bar->style()->standardIcon(glyph));
        return b;
    };
    btnPlay = button(QStringLiteral("Play"), QStyle::SP_MediaPlay);
    btnPause = button(QStringLiteral("Pause"), QStyle::SP_MediaPause);
    btnContinue = button(QStringLiteral("Continue"), QStyle::SP_MediaSeekForward);
    btnStop = button(QStringLiteral("Stop"), QStyle::SP_MediaStop);
    btnPlayLoop = button(QStringLiteral("Loop Play"), QStyle::SP_BrowserReload);
    int column = 0;
    for (auto* b : {btnPlay, btnPause, btnContinue, btnStop, btnPlayLoop})
        transport->addWidget(b, 0, column++);
    // Every slider starts at its maximum: Balance at 100, Volume and Record Volume at 65535, all
    // set before their handlers are connected.
    auto slider = [bar](int maximum) {
        auto* s = new QSlider(Qt::Horizontal, bar);
        s->setRange(0, maximum);
        s->setValue(maximum);
        return s;
    };
    TrackBar1 = slider(100);
    TrackBar2 = slider(65535);
    transport->addWidget(new QLabel(QStringLiteral("Balance"), bar), 1, 0, 1, 5);
    transport->addWidget(TrackBar1, 2, 0, 1, 5);
    transport->addWidget(new QLabel(QStringLiteral("Volume"), bar), 3, 0, 1, 5);
    transport->addWidget(TrackBar2, 4, 0, 1, 5);
    row->addLayout(transport);

    auto* recording = new QGridLayout;
    btnRecordClear = button(QStringLiteral("Record (Clear)"), QStyle::SP_DialogNoButton);
    btnRecordMix = button(QStringLiteral("Record (Mix)"), QStyle::SP_DialogYesButton);
    recording->addWidget(btnRecordClear, 0, 0);
    recording->addWidget(btnRecordMix, 0, 1);
    TrackBar3 = slider(65535);
    recording->addWidget(new QLabel(QStringLiteral("Record Volume"), bar), 1, 0, 1, 2);
    recording->addWidget(TrackBar3, 2, 0, 1, 2);
    cmb_recordsource = new QComboBox(bar);
    cmb_recordsource->setFixedWidth(110);
    recording->addWidget(new QLabel(QStringLiteral("Record Source"), bar), 3, 0, 1, 2);
    recording->addWidget(cmb_recordsource, 4, 0, 1, 2);
    row->addLayout(recording);

    const std::pair<QToolButton*, void (TfrmMain::*)()> wiring[] = {
        {btnPlay, &TfrmMain::btnPlayClick},         {btnPause, &TfrmMain::btnPauseClick},
        {btnContinue, &TfrmMain::btnContinueClick}, {btnStop, &TfrmMain::btnStopClick},
        {btnPlayLoop, &TfrmMain::btnPlayLoopClick}, {btnRecordClear, &TfrmMain::RecordClear1Click},
        {btnRecordMix, &TfrmMain::RecordMix1Click}};
    for (const auto& [b, handler] : wiring)
        connect(b, &QToolButton::clicked, this, handler);
    // From here on a value change calls its handler, so the setValue calls in fillLevels during
    // FormCreate reach TrackBar1Change and TrackBar2Change whenever the value actually changes.
    connect(TrackBar1, &QSlider::valueChanged, this, &TfrmMain::TrackBar1Change);
    connect(TrackBar2, &QSlider::valueChanged, this, &TfrmMain::TrackBar2Change);
    connect(TrackBar3, &QSlider::valueChanged, this, &TfrmMain::TrackBar3Change);
    // activated fires only on a user's choice, not on setCurrentIndex, so fillLevels can fill and
    // select without calling cmb_recordsourceChange.
    connect(cmb_recordsource, &QComboBox::activated, this, &TfrmMain::cmb_recordsourceChange);
    return bar;
}

// Routes the control's signals to the window's handlers; all of them are connected before
// FormCreate runs.
void TfrmMain::connectControl()
{
    connect(&AudioEditor1, &EditorControl::OnChangePosition, this, &TfrmMain::AudioEditor1ChangePosition);
    connect(&AudioEditor1, &EditorControl::OnChangePlayPosition, this, &TfrmMain::AudioEditor1ChangePlayPosition);
    connect(&AudioEditor1, &EditorControl::OnMeter, this, &TfrmMain::AudioEditor1Meter);
    connect(&AudioEditor1, &EditorControl::OnBlockOperation, this, &TfrmMain::AudioEditor1BlockOperation);
    connect(&AudioEditor1, &EditorControl::OnEndOperation, this, &TfrmMain::AudioEditor1EndOperation);
    // An effect or a take that fails after its call returned is shown like a failing call.
    connect(&AudioEditor1, &EditorControl::operationFailed, this, [this] { showControlError(AudioEditor1); });
    connect(&AudioEditor1, &EditorControl::OnEndPlay, this, &TfrmMain::AudioEditor1EndPlay);
    connect(&AudioEditor1, &EditorControl::OnScaleXClick, this, &TfrmMain::AudioEditor1ScaleXClick);
    connect(&AudioEditor1, &EditorControl::OnScaleYClick, this, &TfrmMain::AudioEditor1ScaleYClick);
}

// Applies the stored look and devices to the control, then loads the levels, the file buffer size,
// the marker panel state and the recent list.
void TfrmMain::FormCreate()
{
    m_documentFlag = false;
    m_settings.applyStyle(AudioEditor1);
    // The devices are selected before fillLevels, so the balance, volume and record sources it
    // reads come from the mixers of the chosen devices.
    AudioEditor1.InputDevice.Select(m_settings.inputDevice());
    AudioEditor1.OutputDevice.Select(m_settings.outputDevice());
    fillLevels();
    AudioEditor1.setFileBufferSize(m_settings.fileBuffer());
    const bool panel = m_settings.markerPanel();
    chb_markerpanel->setChecked(panel);
    mnuMarkerList->setChecked(panel);
    // The checkbox, the menu item and the panel all start in the stored state; the panel is
    // applied again on first show, once the splitter has its width.
    setMarkerPanel(panel);
    refreshRecent();
}

// Copies the output mixer's balance and volume into the sliders and lists the input mixer's
// sources in the combo, selecting the active one.
void TfrmMain::fillLevels()
{
    TrackBar1->setValue(AudioEditor1.OutputDevice.Mixer.Balance());
    TrackBar2->setValue(AudioEditor1.OutputDevice.Mixer.Volume());
    cmb_recordsource->clear();
    auto& mixer = AudioEditor1.InputDevice.Mixer;
    const std::int16_t count = mixer.Count();
    // A negative count skips the listing and leaves the combo empty.
    if (count >= 0) {
        int current = mixer.Current();
        // Sources are numbered from 1 and combo rows from 0; with 3 sources and source 2 selected,
        // current becomes 2 and row 1 is shown.
        for (int i = 1; i <= count; ++i) {
            mixer.Select(i);
            cmb_recordsource->addItem(mixer.Name());
            if (mixer.Selected())
                current = i;
        }
        // Selecting each source to read its name moves the mixer's choice, so the one found
        // selected is put back, or the value Current() gave before the loop if none reported
        // selected.
        mixer.Select(current);
        cmb_recordsource->setCurrentIndex(current - 1);
    }
}

// The base handler runs first; the rest happens once only, so later shows after the window is
// hidden and shown again do not reset the panel or rerun SetParam.
void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        setMarkerPanel(chb_markerpanel->isChecked()); // the splitter has its real width now
        FormShow();
    }
}

void TfrmMain::FormShow() { SetParam(); }

// Offers each orphaned document in turn; No deletes that document's journal for good, Yes recovers
// it into the editor and ends the loop.
void TfrmMain::offerRecovery()
{
    for (const auto& orphan : AudioEditor1.engine().orphanedDocuments()) {
        // An orphan without a file name is shown as "Untitled"; the date is its journal file's
        // last change time.
        const QString name = orphan.contents.fileName.isEmpty() ? QStringLiteral("Untitled")
                                                                : QFileInfo(orphan.contents.fileName).fileName();
        const QString date = QFileInfo(orphan.journalPath).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        const auto answer = desktop::showMessage(QStringLiteral("Recover the unsaved work on %1 from %2?").arg(name, date),
                                                 QString(), desktop::MessageIcon::Question,
                                                 desktop::MessageButtons::YesNo);
        if (answer != desktop::MessageResult::Yes) {
            audioeditor::DocumentJournal::discard(orphan);
            continue;
        }
        if (!confirmDiscard())
            return; // the work stays for the next start
        // A failed recovery shows the engine's last error and moves on to the next orphan, so
        // another can still be offered in the same call.
        if (!AudioEditor1.engine().recoverDocument(orphan)) {
            desktop::showMessage(AudioEditor1.engine().lastError(), QStringLiteral("Orvane Audio Editor"),
                                 desktop::MessageIcon::Error);
            continue;
        }
        // The recovered document takes the orphan's file name, which may be empty for work that
        // was never saved.
        m_fileName = orphan.contents.fileName;
        m_documentFlag = true;
        SetParam();
        return; // one document at a time; the others stay for the next start
    }
}

// Refuses to close while a running operation will not stop; otherwise stops playback or recording,
// then asks about unsaved work, and only when all of that passes stores the look and the marker
// panel state.
bool TfrmMain::FormCloseQuery()
{
    if (!stopRunningOperation())
        return false;
    // Any nonzero state is treated as active playback or recording and stopped before the
    // unsaved-work question is asked.
    if (AudioEditor1.State() != 0)
        AudioEditor1.Stop();
    if (!confirmDiscard())
        return false;
    m_settings.storeStyle(AudioEditor1);
    m_settings.storeMarkerPanel(chb_markerpanel->isChecked());
    return true;
}

// The event is ignored when FormCloseQuery refuses, which keeps the window open.
void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// Handles keys that move through the document or control playback; other keys go to the base
// class.
void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const auto& position = AudioEditor1.Position();
    // One arrow step is a tenth of a second in samples, at least 1: at 44100 Hz that is 4410
    // samples; a rate below 10 gives 1.
    const std::int64_t step = std::max<std::int64_t>(1, AudioEditor1.FileInfo.SampleRate() / 10);
    switch (event->key()) {
    case Qt::Key_Escape:
        escapePressed();
        return;
    case Qt::Key_Space:
        // Space stops when the control is in any nonzero state and starts playback otherwise.
        AudioEditor1.State() != 0 ? btnStopClick() : btnPlayClick();
        return;
    case Qt::Key_Home:
        moveCursor(0, shift);
        return;
    case Qt::Key_End:
        // End moves to Total, the position just past the last sample, extending the selection when
        // Shift is held.
        moveCursor(position.Total(), shift);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // From the free end of a selection the keys made, else from the cursor's side.
        const bool ours = position.SelStart() == std::min(m_anchor, m_focus) &&
                          position.SelEnd() == std::max(m_anchor, m_focus);
        const std::int64_t from = ours ? m_focus : position.SelEnd();
        // The new position is not clamped here, so it may fall below 0 or pass Total before
        // moveCursor receives it.
        moveCursor(from + (event->key() == Qt::Key_Left ? -step : step), shift);
        return;
    }
    default:
        QMainWindow::keyPressEvent(event);
    }
}

// Handles drag-and-drop for the wave pane only; events for other watched objects go to the base
// class.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AudioEditor1Pane) {
        if (event->type() == QEvent::DragEnter) {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            if (drag->mimeData()->hasUrls())
                drag->acceptProposedAction();
            // DragEnter on the pane is always consumed, but only accepted when it carries URLs, so
            // other drags are refused.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            QStringList paths;
            // Only local files are kept; a drop with none still reaches AudioEditor1DropFiles with
            // an empty list.
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths << url.toLocalFile();
            drop->acceptProposedAction();
            // The drop ends first: opening runs the event loop while it waits for the worker,
            // and questions may come before it, neither of which belongs inside the drop.
            QMetaObject::invokeMethod(this, [this, paths] { AudioEditor1DropFiles(paths); }, Qt::QueuedConnection);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace editor
