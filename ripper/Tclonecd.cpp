/*
 * A three-page clone wizard on a QStackedWidget. FormShow returns it to page 0 with the recorder
 * list refilled. Next copies the main form's drives and moves to page 1 only when a recorder is
 * listed. Clone reads the disc through the main form, makes a private folder and starts a
 * TclonecdReadJob whose listener callbacks drive the gauges. readEnded either hands the WAV files
 * to CDWriterXP1 through write() or reports and ends. The control's events then feed m_gauges
 * until an ending. m_stage gates Escape, and m_tempFiles and m_cloneFolder are what finish, the
 * cancel event and the destructor delete.
 */
#include "ripper/Tclonecd.h"

#include "desktop/DesktopServices.h"
#include "ripper/TMainForm.h"
#include "ripper/TclonecdReadJob.h"
#include "ripper/TclonecdRecorderBox.h"
#include "ripper/Tselect_CDR.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The font is bold at 1.3 times the label's own point size; for example, 9 pt becomes 11.7 pt.
QLabel* titleLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
    return label;
}

QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The leading stretch pushes the buttons to the right, kept in the order given.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace

Tclonecd::Tclonecd(TMainForm& mainForm, QWidget* parent)
    : QDialog(parent)
    , m_main(mainForm)
{
    setWindowTitle(QStringLiteral("Clone CD Wizard"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // This must come before m_recorders is made, which is given the combo boxes and check box that
    // only exist once buildControls has run.
    buildControls();
    m_recorders = std::make_unique<TclonecdRecorderBox>(CDWriterXP1, cboDevices, cboWriteSpeed, chkBurnProof);
    connectControl();
}

Tclonecd::~Tclonecd()
{
    // A read still going is cancelled and its notices dropped; its files go with it.
    m_read.reset();
    deleteTemporaryFiles();
}

void Tclonecd::buildControls()
{
    PageControl1 = new QStackedWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(PageControl1);

    // Page 0: the recorder.
    auto* page0 = new QWidget(PageControl1);
    auto* layout0 = new QVBoxLayout(page0);
    layout0->addWidget(titleLabel(QStringLiteral("CLONE CD TO:"), page0));
    layout0->addWidget(
        note(QStringLiteral("You must have a CD/DVD drive with CD-R capability to clone CD. "), page0));
    auto* grid0 = new QGridLayout;
    cboDevices = new QComboBox(page0);
    cboWriteSpeed = new QComboBox(page0);
    chkBurnProof = new QCheckBox(QStringLiteral("Burn Proof"), page0);
    grid0->addWidget(new QLabel(QStringLiteral("CD-R Drive"), page0), 0, 0);
    grid0->addWidget(cboDevices, 0, 1);
    grid0->addWidget(new QLabel(QStringLiteral(" Write Speed"), page0), 1, 0);
    grid0->addWidget(cboWriteSpeed, 1, 1);
    grid0->addWidget(chkBurnProof, 2, 1);
    grid0->setColumnStretch(1, 1);
    layout0->addLayout(grid0);
    layout0->addStretch();
    btnNext = new QPushButton(QStringLiteral("Next >"), page0);
    btnCancel0 = new QPushButton(QStringLiteral("Cancel"), page0);
    layout0->addLayout(buttonRow({btnNext, btnCancel0}));
    PageControl1->addWidget(page0);

    // Page 1: the source drive.
    auto* page1 = new QWidget(PageControl1);
    auto* layout1 = new QVBoxLayout(page1);
    layout1->addWidget(titleLabel(QStringLiteral("CLONE CD FROM:"), page1));
    layout1->addWidget(note(QStringLiteral("You can select the same CD-R drive to read CD. When reading completed, you "
                                           "will be prompted to load an empty CD-R disc to continue."),
                            page1));
    auto* grid1 = new QGridLayout;
    spCDROMlist = new QComboBox(page1);
    grid1->addWidget(new QLabel(QStringLiteral("CD Drive"), page1), 0, 0);
    grid1->addWidget(spCDROMlist, 0, 1);
    grid1->setColumnStretch(1, 1);
    layout1->addLayout(grid1);
    layout1->addStretch();
    btnClone = new QPushButton(QStringLiteral("Clone >"), page1);
    btnBack = new QPushButton(QStringLiteral("< Back"), page1);
    btnCancel1 = new QPushButton(QStringLiteral("Cancel"), page1);
    layout1->addLayout(buttonRow({btnBack, btnClone, btnCancel1}));
    PageControl1->addWidget(page1);

    // Page 2: the clone running.
    auto* page2 = new QWidget(PageControl1);
    auto* layout2 = new QVBoxLayout(page2);
    lblStatus = titleLabel(QString(), page2);
    layout2->addWidget(lblStatus);
    ProgressBar1 = new QProgressBar(page2);
    ProgressBar2 = new QProgressBar(page2);
    layout2->addWidget(new QLabel(QStringLiteral("Track"), page2));
    layout2->addWidget(ProgressBar1);
    layout2->addWidget(new QLabel(QStringLiteral("Total"), page2));
    layout2->addWidget(ProgressBar2);
    layout2->addStretch();
    btnStop = new QPushButton(QStringLiteral("Stop"), page2);
    layout2->addLayout(buttonRow({btnStop}));
    PageControl1->addWidget(page2);

    resize(460, 260);

    connect(btnNext, &QPushButton::clicked, this, &Tclonecd::btnNextClick);
    connect(btnCancel0, &QPushButton::clicked, this, &Tclonecd::btnCancelClick);
    connect(btnClone, &QPushButton::clicked, this, &Tclonecd::btnCloneClick);
    connect(btnBack, &QPushButton::clicked, this, &Tclonecd::btnBackClick);
    connect(btnCancel1, &QPushButton::clicked, this, &Tclonecd::btnCancelClick);
    connect(btnStop, &QPushButton::clicked, this, &Tclonecd::btnStopClick);
}

void Tclonecd::connectControl()
{
    using W = cdwriter::TCDWriterXP;
    connect(&CDWriterXP1, &W::OnTrackWriteStart, this, &Tclonecd::OnTrackWriteStart);
    connect(&CDWriterXP1, &W::OnTrackWriteStatus, this, &Tclonecd::OnTrackWriteStatus);
    connect(&CDWriterXP1, &W::OnClosingDisc, this, &Tclonecd::OnClosingDisc);
    connect(&CDWriterXP1, &W::OnWriteError, this, &Tclonecd::OnWriteError);
    connect(&CDWriterXP1, &W::OnWritingCancelled, this, &Tclonecd::OnWritingCancelled);
    connect(&CDWriterXP1, &W::OnWritingComplete, this, &Tclonecd::OnWritingComplete);
    connect(&CDWriterXP1, &W::OnCachingTrack, this, [this](int track, int blocks) { m_gauges.cachingTrack(track, blocks); });
    connect(&CDWriterXP1, &W::OnCachingTrackStatus, this, [this](int cached) { showGauges(m_gauges.cachingTrackStatus(cached)); });
}

int Tclonecd::selectedRecorder() const
{
    return m_recorders->selected();
}

void Tclonecd::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void Tclonecd::reject()
{
    // Idle and Ended close as usual. finish and btnStopClick call QDialog::reject directly, so
    // they pass while a clone runs.
    if (m_stage != Stage::Reading && m_stage != Stage::Writing)
        QDialog::reject();
}

void Tclonecd::FormShow()
{
    m_tempFolder = m_main.settings.tempFolder;
    // One trailing separator is removed; for example, "C:/Temp/" becomes "C:/Temp".
    if (m_tempFolder.endsWith(QLatin1Char('/')) || m_tempFolder.endsWith(QDir::separator()))
        m_tempFolder.chop(1);
    m_stage = Stage::Idle;
    PageControl1->setCurrentIndex(0);
    m_recorders->fill();
}

void Tclonecd::btnNextClick()
{
    spCDROMlist->clear();
    // The copies keep the main form's order, so an index in this box names the same drive there,
    // which btnCloneClick relies on.
    for (int i = 0; i < m_main.spCDROMlist->count(); ++i)
        spCDROMlist->addItem(m_main.spCDROMlist->itemText(i));
    spCDROMlist->setCurrentIndex(spCDROMlist->count() > 0 ? 0 : -1);
    // With no recorder listed, Next refills the drive box but stays on page 0.
    if (cboDevices->count() >= 1)
        PageControl1->setCurrentIndex(1);
}

void Tclonecd::btnBackClick()
{
    PageControl1->setCurrentIndex(0);
}

void Tclonecd::btnCancelClick()
{
    close();
}

void Tclonecd::btnCloneClick()
{
    // A stopped read of an earlier clone finishes (and cleans up) before the drive is reused.
    if (m_read && m_read->isBusy())
        m_read->wait();
    // The same index drives the selected drive and, below, the main form's drive box.
    m_main.drive.setSelectedDrive(spCDROMlist->currentIndex());
    {
        // The main window's drive box names the drive whose tracks its list is about to show;
        // its own change handler (a read and a lookup) is not wanted here.
        const QSignalBlocker quiet(m_main.spCDROMlist);
        m_main.spCDROMlist->setCurrentIndex(spCDROMlist->currentIndex());
    }
    // On failure the wizard stays on page 1, so the user can load a disc and press Clone again.
    if (!m_main.readDiscForClone()) {
        desktop::showMessage(QStringLiteral("Please load a CD for cloning!"), QString(), desktop::MessageIcon::Error);
        return;
    }
    if (!makeCloneFolder()) {
        desktop::showMessage(QStringLiteral("The temp folder %1 cannot be created.\nplease set a new temp folder.")
                                 .arg(QDir::toNativeSeparators(m_tempFolder)),
                             QString(), desktop::MessageIcon::Error);
        return;
    }
    // Let the window repaint before the drive keeps the worker busy.
    QElapsedTimer clock;
    clock.start();
    // The loop runs at least once and keeps pumping events until one millisecond has passed.
    do
        QCoreApplication::processEvents();
    while (clock.elapsed() < 1);
    PageControl1->setCurrentIndex(2);
    ProgressBar1->setValue(0);
    ProgressBar2->setValue(0);
    m_stop = false;
    m_tracksRead = 0;
    // The count comes from the list after readDiscForClone, and readProgress divides by it.
    m_totalTracks = m_main.ListView1->topLevelItemCount();
    startReading();
}

bool Tclonecd::makeCloneFolder()
{
    m_cloneFolder.clear();
    m_tempFiles.clear();
    // mkpath also makes missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(m_tempFolder))
        return false;
    // Each clone gets a fresh folder of its own, so clones running side by side (or a
    // left-over file of a crashed one) never mix their tracks.
    QTemporaryDir folder(QDir(m_tempFolder).filePath(QStringLiteral("clone-XXXXXX")));
    if (!folder.isValid())
        return false;
    // Without this, the folder would be deleted as `folder` goes out of scope;
    // deleteTemporaryFiles removes it instead.
    folder.setAutoRemove(false);
    m_cloneFolder = folder.path();
    return true;
}

void Tclonecd::startReading()
{
    std::vector<ripper::TrackReadRequest> tracks;
    for (int k = 0; k < m_totalTracks; ++k) {
        const QString name = m_main.ListView1->topLevelItem(k)->text(TMainForm::ColumnSaveAs).trimmed();
        const QString path = QDir(m_cloneFolder).filePath(name);
        // Every path is recorded before reading starts, so a cleanup also covers files a failed or
        // stopped read left half-written.
        m_tempFiles << path;
        tracks.push_back({path, m_main.drive.trackFrames(k), m_main.drive.trackStart(k), 100});
    }
    lblStatus->setText(QStringLiteral("Clone CD Processing. Please wait..."));
    m_stage = Stage::Reading;
    m_read = std::make_unique<TclonecdReadJob>(m_main.drive.handle(), std::move(tracks));
    // The listeners are set before start(), so no notice can come before they exist.
    m_read->listener.progress = [this](int percent) { readProgress(percent); };
    m_read->listener.trackDone = [this](int) { ++m_tracksRead; };
    m_read->listener.ended = [this](const TclonecdReadJob::Outcome& outcome) {
        readEnded(int(outcome.end), outcome.failedTrack);
    };
    m_read->start();
}

void Tclonecd::readProgress(int trackPercent)
{
    ProgressBar1->setValue(trackPercent);
    const double total = m_totalTracks;
    // Reading fills only the first half of the total gauge. With 4 tracks, 1 already read and the
    // current one at 50%: (100/4 + 50/4) / 2 = (25 + 12.5) / 2 = 18.75, which rounds to 19. All 4
    // read gives 50.
    ProgressBar2->setValue(int(std::lround((m_tracksRead * 100.0 / total + trackPercent / total) / 2.0)));
}

void Tclonecd::readEnded(int endKind, int failedTrack)
{
    using End = TclonecdReadJob::End;
    const auto end = End(endKind);
    // A read that completes after Stop was pressed is not written; it falls through to finish like
    // a stopped read.
    if (end == End::Complete && !m_stop) {
        write();
        return;
    }
    if (end == End::ReadFailed || end == End::FileFailed) {
        // The caption comes from the failed row's number column when that row exists, or else the
        // 1-based index; for example, failedTrack 2 gives "3".
        const QString caption = m_main.ListView1->topLevelItem(failedTrack)
            ? m_main.ListView1->topLevelItem(failedTrack)->text(TMainForm::ColumnNo)
            : QString::number(failedTrack + 1);
        const QString text = end == End::ReadFailed
            ? QStringLiteral("Track %1 could not be read. The cloning has been stopped.").arg(caption)
            : QStringLiteral("Track %1 could not be saved in the temp folder %2. The cloning has been stopped.")
                  .arg(caption, QDir::toNativeSeparators(m_tempFolder));
        desktop::showMessage(text, QStringLiteral("Error"), desktop::MessageIcon::Error);
    }
    finish();
}

void Tclonecd::write()
{
    // Tracks from an earlier clone are cleared before the new ones are queued.
    CDWriterXP1.ClearAudioTracks();
    for (int k = 0; k < m_tempFiles.size(); ++k) {
        if (!QFile::exists(m_tempFiles[k]))
            continue;
        // Each file goes in at count + 1, so positions stay consecutive when a missing file is
        // skipped.
        if (!CDWriterXP1.InsertAudioTrack(m_tempFiles[k], CDWriterXP1.GetAudioTrackCount() + 1)) {
            // Writing the rest would make a disc with a track missing.
            desktop::showMessage(
                QStringLiteral("Track %1 could not be added to the disc. The cloning has been stopped.").arg(k + 1),
                QStringLiteral("Error"), desktop::MessageIcon::Error);
            finish();
            return;
        }
    }
    // The stage is set before the readiness check, so Escape stays blocked while the selection
    // window is open.
    m_stage = Stage::Writing;
    // The write starts at once only when a recorder is selected and an empty disc is present;
    // otherwise the selection window decides through startWrite or stopAndClean.
    if (selectedRecorder() != -1 && CDWriterXP1.IsDiscPresent()
        && CDWriterXP1.GetDiscStatus() == cdwriter::DiscStatusEmpty) {
        startWrite(chkBurnProof->isChecked());
        return;
    }
    if (selectCdr)
        selectCdr->exec();
    else
        stopAndClean();
}

bool Tclonecd::startWrite(bool burnProof)
{
    // Every write uses the settings of a clone: no caching, an audio CD, and the session and disc
    // both closed.
    CDWriterXP1.SetCacheAudioTracks(false);
    CDWriterXP1.SetBurnProof(burnProof);
    CDWriterXP1.SetWriteType(cdwriter::WriteTypeAudioCd);
    CDWriterXP1.SetCloseDisc(true);
    CDWriterXP1.SetCloseSession(true);
    m_stage = Stage::Writing;
    // The gauges are rebuilt with the number of tracks actually queued, so skipped files do not
    // count toward the total.
    m_gauges = cdwriter::WriteGauges(cdwriter::WriteGauges::CloneCd, CDWriterXP1.GetAudioTrackCount());
    if (CDWriterXP1.WriteDisc())
        return true;
    desktop::showMessage(QStringLiteral("Disc Write could not be started."), QStringLiteral("Error"),
                         desktop::MessageIcon::Error);
    finish();
    return false;
}

void Tclonecd::btnStopClick()
{
    // The flag makes readEnded skip the write if the read still ends as Complete.
    m_stop = true;
    if (m_read)
        m_read->cancel();
    CDWriterXP1.CancelWrite();
    // While reading, the read's end deletes the files; while writing, the control's end does.
    if (m_stage != Stage::Reading && m_stage != Stage::Writing)
        m_stage = Stage::Ended;
    QDialog::reject();
}

void Tclonecd::stopAndClean()
{
    // Only after reading: a running write ends with the control's cancel event, which cleans up.
    const bool writing = CDWriterXP1.IsBusy();
    btnStopClick();
    if (!writing)
        finish();
}

void Tclonecd::deleteTemporaryFiles()
{
    for (const QString& path : std::as_const(m_tempFiles))
        QFile::remove(path);
    m_tempFiles.clear();
    // The clone's own folder goes when empty; the temporary folder stays.
    if (!m_cloneFolder.isEmpty())
        QDir().rmdir(m_cloneFolder);
    m_cloneFolder.clear();
}

void Tclonecd::finish()
{
    deleteTemporaryFiles();
    // The stage becomes Ended before the close, so stage() reports the clone as over from here on.
    m_stage = Stage::Ended;
    QDialog::reject();
}

void Tclonecd::showGauges(unsigned shown)
{
    // shown is a bit mask from m_gauges, with each bit refreshing one widget.
    if (shown & cdwriter::WriteGauges::Status)
        lblStatus->setText(m_gauges.status());
    if (shown & cdwriter::WriteGauges::TrackGauge)
        ProgressBar1->setValue(m_gauges.trackPercent());
    if (shown & cdwriter::WriteGauges::TotalGauge)
        ProgressBar2->setValue(m_gauges.totalPercent());
}

void Tclonecd::OnTrackWriteStart(int track, int blocksToWrite)
{
    showGauges(m_gauges.trackWriteStart(track, blocksToWrite));
}

void Tclonecd::OnTrackWriteStatus(int track, int blocksWritten, int)
{
    showGauges(m_gauges.trackWriteStatus(track, blocksWritten));
}

void Tclonecd::OnClosingDisc()
{
    showGauges(m_gauges.closingDisc());
}

void Tclonecd::OnWriteError(int, int)
{
    desktop::showMessage(QStringLiteral("There are some errors with the cloning, please check the CD-R drive"),
                         QStringLiteral("Error"), desktop::MessageIcon::Warning);
    // The error ends the control's run: nothing more will come for these files.
    finish();
}

void Tclonecd::OnWritingCancelled()
{
    showGauges(m_gauges.writingCancelled());
    // This cleans up and marks the end but does not close the wizard itself.
    deleteTemporaryFiles();
    m_stage = Stage::Ended;
}

void Tclonecd::OnWritingComplete()
{
    desktop::showMessage(QStringLiteral("Finish Cloning successfully!"), QStringLiteral("Complete"),
                         desktop::MessageIcon::Warning);
    finish();
    // The eject comes after the files are deleted and the wizard is closed.
    CDWriterXP1.EjectDisc();
}
