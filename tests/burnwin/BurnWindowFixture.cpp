/*
 * Implements the window fixture's accessors, its event-loop wait, and two helpers that rip an
 * image back and pull raw PCM out of a WAV. The accessors reach the windows through the base
 * fixture's windows(), so one test's windows share one writer. ripBack runs the ripper's command
 * line with a settings file made for that run and reads each file it wrote through pcmOf.
 */
#include "BurnWindowFixture.h"

#include "burner/Terase.h"
#include "burner/Twrite.h"
#include "cdwriter/ImageRecorder.h"
#include "cdwriter/TCDWriterXP.h"
#include "support/TempSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

namespace burnwintest {

BurnWindowFixture::BurnWindowFixture()
{
    // BurnerFixture turned the image recorder off; these tests write to a folder of their own.
    qputenv("ORVANE_IMAGE_RECORDER_DIR", QFile::encodeName(m_images.path()));
}

Twrite& BurnWindowFixture::write() { return windows().writeWindow(); }
burner::Terase& BurnWindowFixture::erase() { return windows().eraseWindow(); }
cdwriter::TCDWriterXP& BurnWindowFixture::writer() { return windows().writer(); }

cdwriter::ImageRecorder& BurnWindowFixture::recorder()
{
    cdwriter::ImageRecorder* image = writer().imageRecorder();
    EXPECT_NE(image, nullptr);
    return *image;
}

void BurnWindowFixture::add(const QStringList& paths) { main().addFiles(paths); }

void BurnWindowFixture::waitForRunEnd()
{
    QElapsedTimer clock;
    clock.start();
    // Polls for up to 120 s while letting events run in 20 ms slices, so the run's signals reach
    // the windows. WaitUntilIdle then waits out whatever is left.
    while (writer().IsBusy() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    writer().WaitUntilIdle();
    // The last events are queued behind the end of the run.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_FALSE(writer().IsBusy());
}

QStringList BurnWindowFixture::images() const { return QDir(m_images.path()).entryList(QDir::Files, QDir::Name); }

QStringList BurnWindowFixture::boxTexts() const
{
    QStringList texts;
    for (const auto& box : desktop.boxes)
        texts << box.text;
    return texts;
}

QByteArray pcmOf(const QString& wavPath)
{
    const QByteArray file = testsupport::readFile(wavPath);
    // Chunks start after the 12-byte header ("RIFF", size, "WAVE"). Each chunk is 8 header bytes
    // plus its size, padded to even, so a 16-byte fmt chunk at 12 puts the next chunk at 36.
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const qsizetype size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        if (id == "data")
            return file.mid(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return {};
}

std::vector<QByteArray> ripBack(const QString& cuePath, const QString& out, const QByteArray& settingsIni)
{
    testsupport::TempSettings settings;
    settings.writeIni(settingsIni);
    QProcess ripper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("ORVANE_CD_IMAGES"), cuePath);
    ripper.setProcessEnvironment(env);
    ripper.start(QStringLiteral(ORVANE_PROGRAM_DIR "/OrvaneCDRipper"),
                 {QStringLiteral("--rip"), QStringLiteral("--format"), QStringLiteral("wav"), QStringLiteral("--drive"),
                  cuePath, QStringLiteral("--out"), out});
    EXPECT_TRUE(ripper.waitForFinished(120000));
    EXPECT_EQ(ripper.exitCode(), 0) << ripper.readAllStandardError().toStdString();
    QStringList wavs;
    QDirIterator files(out, {QStringLiteral("*.wav")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        wavs << files.next();
    // Sorted by full path, so the order follows the names the ripper gave its files.
    wavs.sort();
    std::vector<QByteArray> pcm;
    for (const QString& wav : wavs)
        pcm.push_back(pcmOf(wav));
    return pcm;
}

} // namespace burnwintest
