/*
 * A test harness that builds the main window and its Ripping window over one disc image. The
 * test's settings file and the drive images are set up before the forms exist. The harness points
 * the output box at a temporary or given folder, relays engine progress to an optional callback
 * and stores how the engine ended the rip. rip() presses the Rip command and runs the event loop
 * until that result arrives. SmallDisk mounts a size-limited tmpfs so that writes fail as on a
 * full disk.
 */
#include "RipWindowFixture.h"

#include "ripper/RipErrorText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <sys/mount.h>

namespace riptest {

// out is declared before m_folder, so it already exists when its path is read here.
RipWindow::RipWindow(const rippertest::TestDisc& disc, const QByteArray& ini, const QString& folder)
    : m_folder(folder.isEmpty() ? out.path() : folder)
{
    // The settings and the drive images come before the form is created and asks for its track
    // list.
    settings.writeIni(ini);
    drives = std::make_unique<rippertest::DriveImages>(QStringList{disc.cuePath()});
    form = std::make_unique<TMainForm>();
    form->Timer1->stop();
    progress = std::make_unique<TRipPropressForm>(*form, form.get());
    // The form reaches the Ripping window through this pointer, and the destructor clears it
    // first.
    form->windows.ripProgress = progress.get();
    form->GetTrackList();
    form->spSkinEdit1->setText(m_folder);
    // With progress as the context object, the connection ends when the Ripping window is
    // destroyed.
    QObject::connect(&progress->engine, &ripper::RipEngine::progressChanged, progress.get(), [this](int track, int total) {
        if (onProgress)
            onProgress(progress->trackLabel->text(), track, total);
    });
    QObject::connect(&progress->engine, &ripper::RipEngine::finished, progress.get(),
                     [this](const ripper::RipResult& r) {
                         // The result is set on every ending, which is what rip() waits for.
                         result = r;
                         // A failure that keeps the window open waits for the user's click.
                         if (r.end == ripper::RipResult::End::Failed
                             && ripper::windowAfter(r.error) != ripper::WindowAfterError::Close)
                             QTimer::singleShot(0, progress.get(), [this] {
                                 // The press is queued with a zero timeout so that it runs after
                                 // this handler has returned. The button's caption is recorded
                                 // first, as the user would see it.
                                 buttonCaption = progress->spSkinButtonStop->text();
                                 progress->spSkinButtonStopClick();
                             });
                     });
}

RipWindow::~RipWindow()
{
    // The pointer is cleared and the Ripping window destroyed before the form that it was given.
    form->windows.ripProgress = nullptr;
    progress.reset();
    form.reset();
}

void RipWindow::choose(const QString& format)
{
    // Any other string picks the MP3 button.
    QRadioButton* button = format == QLatin1String("wav") ? form->wavcheck
        : format == QLatin1String("ogg")                  ? form->oggcheck
        : format == QLatin1String("flac")                 ? form->flaccheck
                                                          : form->mp3check;
    button->click();
}

void RipWindow::check(std::initializer_list<int> rows)
{
    // The rows are 0-based and must exist in the list.
    for (int k : rows)
        form->ListView1->topLevelItem(k)->setCheckState(TMainForm::ColumnNo, Qt::Checked);
}

void RipWindow::rip(bool waitForEnd)
{
    // Clearing the result makes the loop wait for this rip's end and not an earlier one.
    result.reset();
    form->spSkinButton7Click();
    // A guard against a rip that never ends, not a measure of speed.
    QDeadlineTimer guard(120000);
    // Each pass handles events for at most 50 ms, until a result arrives or 120 s have passed.
    while (waitForEnd && !result && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (waitForEnd) {
        EXPECT_TRUE(result.has_value()) << "the rip did not end";
    }
}

SmallDisk::SmallDisk(qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes);
    // Mounting needs privileges. On failure mounted() stays false, and callers skip.
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts even while files on the tmpfs are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

} // namespace riptest
