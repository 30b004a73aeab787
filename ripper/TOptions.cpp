/*
 * Builds the options dialog and moves the main window's settings to and from its controls. The
 * constructor lays out four tabs of controls and wires the buttons. Every showing reloads the
 * controls from the main window's live settings through showSettings. Apply copies those settings,
 * overwrites the shown fields from the controls and hands the copy to TMainForm::storeSettings;
 * only when that succeeds does it update the session's rows and folder. OK is Apply followed by
 * closing, Cancel closes without storing, and Default only refills the controls.
 */
#include "ripper/TOptions.h"

#include "desktop/DesktopServices.h"
#include "ripper/RipperSettings.h"
#include "ripper/RipperTexts.h"
#include "ripper/TMainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The combo is not editable, so currentText is either one of the items or empty when nothing is
// selected. Button3Click relies on this when it parses the CPU, compression and FLAC texts as
// numbers.
QComboBox* listCombo(QWidget* parent, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(false);
    combo->addItems(items);
    combo->setMinimumWidth(140);
    return combo;
}

// A word-wrapped label for the explanatory text placed under a control.
QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Selects the item whose text is `text`; none when it is not among the items.
void selectText(QComboBox* combo, const QString& text)
{
    // findText returns -1 when the text is absent, and setCurrentIndex(-1) clears the selection,
    // so currentText becomes empty. For example, a stored cpu of 4 gives "4", which is not among
    // "1" to "3"; Apply then cannot parse the box and refuses to store until the user picks an
    // item. The match is exact and case-sensitive, so "44100hz" selects nothing.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

// Every widget is created with a parent inside this dialog, so Qt's parent chain deletes them with
// it. Only m_main is held by reference, and the main window must outlive the dialog.
TOptions::TOptions(TMainForm& mainForm, QWidget* parent)
    : QDialog(parent)
    , m_main(mainForm)
{
    setWindowTitle(QStringLiteral("Options"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1);

    // General
    auto* general = new QWidget(PageControl1);
    auto* generalLayout = new QVBoxLayout(general);
    cddbCheck = new QCheckBox(QStringLiteral("Get the CDDB information automatically"), general);
    generalLayout->addWidget(cddbCheck);
    generalLayout->addWidget(note(QStringLiteral(
        "This operation will grab the CDDB info from internet. So if your internet connection is a slow "
        "connection, this operation will stop Kestrin CD Ripper response for several seconds."), general));
    auto* cddbForm = new QFormLayout;
    cddbServerEdit = new QLineEdit(general);
    cddbEmailEdit = new QLineEdit(general);
    cddbForm->addRow(QStringLiteral("CDDB server"), cddbServerEdit);
    cddbForm->addRow(QStringLiteral("E-mail sent to the server"), cddbEmailEdit);
    generalLayout->addLayout(cddbForm);
    generalLayout->addSpacing(8);
    playlistCheck = new QCheckBox(QStringLiteral("Create the playlist file automatically after ripping"), general);
    generalLayout->addWidget(playlistCheck);
    trackNumberCheck = new QCheckBox(QStringLiteral("Start file names with the track number"), general);
    generalLayout->addWidget(trackNumberCheck);
    auto* trust = new QGroupBox(QStringLiteral("Rips you can trust"), general);
    auto* trustLayout = new QVBoxLayout(trust);
    auto* offsetForm = new QFormLayout;
    offsetForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // Both offset spins share one symmetric range of ±MAX_READ_OFFSET samples. QSpinBox clamps a
    // value set outside the range, so a stored offset beyond it is shown clamped and written back
    // clamped on Apply.
    const auto offsetSpin = [trust] {
        auto* spin = new QSpinBox(trust);
        spin->setRange(-ripper::RipperSettings::MAX_READ_OFFSET, ripper::RipperSettings::MAX_READ_OFFSET);
        spin->setSuffix(QStringLiteral(" samples"));
        return spin;
    };
    readOffsetSpin = offsetSpin();
    imageReadOffsetSpin = offsetSpin();
    offsetForm->addRow(QStringLiteral("Read offset of the drive"), readOffsetSpin);
    offsetForm->addRow(QStringLiteral("Read offset of CD images"), imageReadOffsetSpin);
    trustLayout->addLayout(offsetForm);
    testAndCopyCheck = new QCheckBox(QStringLiteral("Test and copy: read every track twice and compare"), trust);
    ripLogCheck = new QCheckBox(QStringLiteral("Write a rip log and a cue sheet beside the files"), trust);
    accurateRipCheck = new QCheckBox(QStringLiteral("Check every rip against the AccurateRip database"), trust);
    for (QCheckBox* c : {testAndCopyCheck, ripLogCheck, accurateRipCheck})
        trustLayout->addWidget(c);
    auto* serverForm = new QFormLayout;
    accurateRipServerEdit = new QLineEdit(trust);
    serverForm->addRow(QStringLiteral("AccurateRip server"), accurateRipServerEdit);
    trustLayout->addLayout(serverForm);
    generalLayout->addWidget(trust);
    generalLayout->addStretch(1);
    PageControl1->addTab(general, QStringLiteral("General"));

    // Output Folder
    const auto folderRow = [](QWidget* parent, QLineEdit*& edit, QPushButton*& browse) {
        // The lambda hands the new edit and browse button back through its reference parameters.
        // This is how the folder members get set before the connects at the end of the constructor
        // use them.
        auto* row = new QHBoxLayout;
        edit = new QLineEdit(parent);
        browse = new QPushButton(QStringLiteral("..."), parent);
        browse->setToolTip(QStringLiteral("Open the folder"));
        browse->setFixedWidth(32);
        row->addWidget(edit, 1);
        row->addWidget(browse);
        return row;
    };
    auto* folders = new QWidget(PageControl1);
    auto* foldersLayout = new QVBoxLayout(folders);
    auto* ripGroup = new QGroupBox(QStringLiteral("Default Output Folder For CD Ripper"), folders);
    auto* ripGroupLayout = new QVBoxLayout(ripGroup);
    ripGroupLayout->addLayout(folderRow(ripGroup, ripFolderEdit, ripFolderBrowse));
    ripOpenCheck = new QCheckBox(QStringLiteral("Open the Output Folder After Ripping "), ripGroup);
    ripGroupLayout->addWidget(ripOpenCheck);
    foldersLayout->addWidget(ripGroup);
    auto* tempGroup = new QGroupBox(QStringLiteral("Default Temp Folder For Clone CD"), folders);
    auto* tempGroupLayout = new QVBoxLayout(tempGroup);
    tempGroupLayout->addWidget(note(QStringLiteral(
        "This folder will store the temp files. Please be sure there are more than 700MB free spaces in the hard "
        "drive of this folder."), tempGroup));
    tempGroupLayout->addLayout(folderRow(tempGroup, tempFolderEdit, tempFolderBrowse));
    foldersLayout->addWidget(tempGroup);
    foldersLayout->addStretch(1);
    // TMainForm::CloneCDClick searches for a tab with exactly this text to open this page when the
    // temp folder lacks space. Renaming the tab leaves that search finding nothing.
    PageControl1->addTab(folders, QStringLiteral("Output Folder"));

    // MP3 Options
    auto* mp3 = new QWidget(PageControl1);
    auto* mp3Layout = new QVBoxLayout(mp3);
    auto* mp3Form = new QFormLayout;
    mp3Form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The item texts are the stored values themselves: showSettings selects by exact text and
    // Apply stores currentText, so for example "44100Hz" makes the round trip unchanged.
    sampleRateCombo = listCombo(mp3, {"32000Hz", "44100Hz", "48000Hz"});
    bitRateCombo = listCombo(mp3, {"32kb/s", "40kb/s", "48kb/s", "56kb/s", "64kb/s", "80kb/s", "96kb/s", "112kb/s",
                                   "128kb/s", "160kb/s", "192kb/s", "224kb/s", "256kb/s", "320kb/s"});
    channelCombo = listCombo(mp3, {"STEREO", "DUALCHANNEL", "MONO"});
    mp3Form->addRow(QStringLiteral("Sample Rate"), sampleRateCombo);
    mp3Form->addRow(QStringLiteral("Bit Rate "), bitRateCombo);
    mp3Form->addRow(QStringLiteral("Channel "), channelCombo);
    mp3Layout->addLayout(mp3Form);
    copyrightCheck = new QCheckBox(QStringLiteral("Copyright Bit"), mp3);
    crcCheck = new QCheckBox(QStringLiteral("CRC-Checksum "), mp3);
    privateCheck = new QCheckBox(QStringLiteral("Private Bit "), mp3);
    originalCheck = new QCheckBox(QStringLiteral("Original Bit "), mp3);
    for (QCheckBox* c : {copyrightCheck, crcCheck, privateCheck, originalCheck})
        mp3Layout->addWidget(c);
    mp3Layout->addStretch(1);
    PageControl1->addTab(mp3, QStringLiteral("MP3 Options"));

    // Ogg Options
    auto* ogg = new QWidget(PageControl1);
    auto* oggLayout = new QVBoxLayout(ogg);
    auto* oggForm = new QFormLayout;
    oggForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // CPU and compression are stored as integers, so these items must be plain decimals for
    // QString::number to match them. For example, a compr of 50 selects "50".
    cpuCombo = listCombo(ogg, {"1", "2", "3"});
    comprCombo = listCombo(ogg, {"20", "30", "40", "50", "60", "70", "80", "90"});
    oggForm->addRow(QStringLiteral("CPU Usage"), cpuCombo);
    oggForm->addRow(QStringLiteral("Compr. %"), comprCombo);
    oggLayout->addLayout(oggForm);
    // FLAC shares the page of the other Xiph format: the window keeps its four pages.
    auto* flac = new QGroupBox(QStringLiteral("FLAC Options"), ogg);
    auto* flacLayout = new QVBoxLayout(flac);
    auto* flacForm = new QFormLayout;
    flacForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // FLAC levels 0 to 8 follow the same rule: the stored integer is printed and matched against
    // these items.
    flacLevelCombo = listCombo(flac, {"0", "1", "2", "3", "4", "5", "6", "7", "8"});
    flacForm->addRow(QStringLiteral("Compression level"), flacLevelCombo);
    flacLayout->addLayout(flacForm);
    flacLayout->addWidget(note(QStringLiteral("0 is the fastest, 8 gives the smallest files; 5 is the usual choice. "
                                              "Every level decodes to exactly the sound read from the CD."),
                               flac));
    oggLayout->addWidget(flac);
    oggLayout->addStretch(1);
    PageControl1->addTab(ogg, QStringLiteral("Ogg Options"));

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button3 = new QPushButton(QStringLiteral("Apply"), this);
    Button4 = new QPushButton(QStringLiteral("Default"), this);
    // OK is the default button, so pressing Enter in an edit runs Button1Click and stores the
    // settings.
    Button1->setDefault(true);
    buttons->addWidget(Button4);
    buttons->addStretch(1);
    for (QPushButton* b : {Button1, Button2, Button3})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    resize(560, 560);

    // The connects come last because the browse buttons exist only after folderRow has run for
    // both folder groups.
    connect(Button1, &QPushButton::clicked, this, &TOptions::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TOptions::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TOptions::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TOptions::Button4Click);
    connect(ripFolderBrowse, &QPushButton::clicked, this, &TOptions::ripFolderBrowseClick);
    connect(tempFolderBrowse, &QPushButton::clicked, this, &TOptions::tempFolderBrowseClick);
}

// Reloading before the base handler shows the dialog discards edits left from a showing that was
// cancelled. Each exec of the dialog passes through here.
void TOptions::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TOptions::FormShow()
{
    // Reads the main window's current settings, not a copy kept by the dialog.
    showSettings(m_main.settings);
}

void TOptions::showSettings(const ripper::RipperSettings& shown)
{
    cddbCheck->setChecked(shown.cddbAutomatically);
    cddbServerEdit->setText(shown.cddbServer);
    cddbEmailEdit->setText(shown.cddbEmail);
    playlistCheck->setChecked(shown.createPlaylist);
    trackNumberCheck->setChecked(shown.trackNumberPrefix);
    readOffsetSpin->setValue(shown.readOffset);
    imageReadOffsetSpin->setValue(shown.imageReadOffset);
    testAndCopyCheck->setChecked(shown.testAndCopy);
    // The box shows the effective log choice, which depends on whether the installation is new,
    // rather than the raw ripLog field.
    ripLogCheck->setChecked(shown.ripLogOn(m_main.session.newInstallation));
    accurateRipCheck->setChecked(shown.accurateRip);
    accurateRipServerEdit->setText(shown.accurateRipServer);
    ripFolderEdit->setText(shown.ripFolder);
    ripOpenCheck->setChecked(shown.ripOpen);
    tempFolderEdit->setText(shown.tempFolder);
    selectText(sampleRateCombo, shown.sampleRate);
    selectText(bitRateCombo, shown.bitRate);
    selectText(channelCombo, shown.channel);
    copyrightCheck->setChecked(shown.copyright);
    crcCheck->setChecked(shown.crc);
    privateCheck->setChecked(shown.privateBit);
    originalCheck->setChecked(shown.original);
    selectText(cpuCombo, QString::number(shown.cpu));
    selectText(comprCombo, QString::number(shown.compr));
    selectText(flacLevelCombo, QString::number(shown.flacLevel));
}

// OK takes the same path as Apply, so both the validation and the writing happen only once, inside
// Button3Click.
void TOptions::Button1Click()
{
    // When nothing could be stored the window stays open, so the user can mend the choice.
    if (Button3Click())
        accept();
}

void TOptions::Button2Click()
{
    // Nothing was written, and the next showing reloads the controls from the settings.
    reject();
}

bool TOptions::Button3Click()
{
    // Starting from a copy keeps any fields this window does not show. The main window's settings
    // stay unchanged unless storeSettings succeeds.
    ripper::RipperSettings changed = m_main.settings;
    changed.cddbAutomatically = cddbCheck->isChecked();
    changed.cddbServer = cddbServerEdit->text();
    changed.cddbEmail = cddbEmailEdit->text();
    changed.createPlaylist = playlistCheck->isChecked();
    changed.trackNumberPrefix = trackNumberCheck->isChecked();
    changed.readOffset = readOffsetSpin->value();
    changed.imageReadOffset = imageReadOffsetSpin->value();
    changed.testAndCopy = testAndCopyCheck->isChecked();
    // Stored once chosen: a new installation keeps its log after its first Apply, an older one
    // keeps its files until the user asks for the log.
    if (changed.ripLog || m_main.session.newInstallation
        || ripLogCheck->isChecked() != changed.ripLogOn(m_main.session.newInstallation))
        changed.ripLog = ripLogCheck->isChecked();
    changed.accurateRip = accurateRipCheck->isChecked();
    // Only the AccurateRip server is trimmed; the other text fields are stored exactly as typed.
    changed.accurateRipServer = accurateRipServerEdit->text().trimmed();
    changed.ripFolder = ripFolderEdit->text();
    changed.ripOpen = ripOpenCheck->isChecked();
    changed.tempFolder = tempFolderEdit->text();
    changed.sampleRate = sampleRateCombo->currentText();
    changed.bitRate = bitRateCombo->currentText();
    changed.channel = channelCombo->currentText();
    changed.copyright = copyrightCheck->isChecked();
    changed.crc = crcCheck->isChecked();
    changed.privateBit = privateCheck->isChecked();
    changed.original = originalCheck->isChecked();
    // The ok flags catch an empty combo (no selection, see selectText), because toInt on empty
    // text reports failure.
    bool cpuIsNumber = false;
    bool comprIsNumber = false;
    changed.cpu = cpuCombo->currentText().toInt(&cpuIsNumber);
    changed.compr = comprCombo->currentText().toInt(&comprIsNumber);
    bool flacLevelIsNumber = false;
    changed.flacLevel = flacLevelCombo->currentText().toInt(&flacLevelIsNumber);
    // A box without a selection or a file that cannot be written: the settings in memory and
    // on disk stay as they were, and the program goes on.
    if (!cpuIsNumber || !comprIsNumber || !flacLevelIsNumber || !m_main.storeSettings(changed)) {
        desktop::showMessage(QStringLiteral("Settings.ini not exist!  "), QStringLiteral("Error"),
                             desktop::MessageIcon::Error);
        return false;
    }
    m_main.session.newInstallation = false; // the file now holds the ripper's settings
    m_main.set_foldername_by_artist(); // takes the list's rows into the session as well
    // set_foldername_by_artist has already taken the list's current names into the session, so the
    // prefix is applied to those names. showRowNames then writes the results back into the track
    // list.
    m_main.session.applyTrackNumberPrefix();
    m_main.showRowNames();
    return true;
}

void TOptions::Button4Click()
{
    // A default-constructed RipperSettings fills every control. Nothing is stored until Apply or
    // OK, so Cancel after Default keeps the old settings.
    showSettings(ripper::RipperSettings{});
    ripLogCheck->setChecked(true); // as a new installation has it
}

void TOptions::browseInto(QLineEdit* edit)
{
    // The folder dialog starts from the edit's current text. An empty result leaves the edit as it
    // was; otherwise the path is shown with the platform's separators.
    const QString folder = desktop::services().folderName(ripper::texts::selectDirectory(), edit->text());
    if (!folder.isEmpty())
        edit->setText(QDir::toNativeSeparators(folder));
}

void TOptions::ripFolderBrowseClick()
{
    browseInto(ripFolderEdit);
}

void TOptions::tempFolderBrowseClick()
{
    browseInto(tempFolderEdit);
}
