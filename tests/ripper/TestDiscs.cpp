/*
 * Builds cue/bin CD images for the ripper tests and points the program's image list at them. A
 * TestDisc writes a tone image with the given track lengths into its own temporary folder when it
 * is constructed, and can later turn one cue-sheet track into a data track. DriveImages sets
 * ORVANE_CD_IMAGES for its lifetime, restores or unsets it afterwards, and calls ForgetCDImages on
 * both ends.
 */
#include "TestDiscs.h"

#include "cdaudio/CdAudio.h"
#include "tools/CdImageWriter.h"

#include <QFile>
#include <gtest/gtest.h>
#include <numeric>

namespace rippertest {

// m_dir is declared before m_cue, so the temporary folder already exists when the cue path is
// built inside it.
TestDisc::TestDisc(std::vector<std::uint32_t> trackFrames, const QString& name)
    : m_cue(m_dir.filePath(name + QStringLiteral(".cue")))
    , m_frames(std::move(trackFrames))
{
    std::string error;
    const bool written = cdimage::writeCueBinImage(QFile::encodeName(m_cue).toStdString(), m_frames,
                                                   cdimage::Pattern::Tone, &error);
    EXPECT_TRUE(written) << error;
}

QString TestDisc::binPath() const
{
    QString bin = m_cue;
    // Dropping "cue" keeps the dot: "disc.cue" becomes "disc.bin".
    bin.chop(3);
    return bin + QStringLiteral("bin");
}

std::uint32_t TestDisc::trackStart(int index) const
{
    // Adds up the lengths of the tracks before index; on the twelve-track disc, trackStart(2) =
    // 15000 + 13 = 15013.
    return std::accumulate(m_frames.begin(), m_frames.begin() + index, std::uint32_t(0));
}

const TestDisc& twelveTrackDisc()
{
    static const TestDisc disc({15000, 13, 60, 75, 150, 1, 74, 76, 4500, 300, 2, 100});
    return disc;
}

DriveImages::DriveImages(const QStringList& images)
    : m_previous(qgetenv("ORVANE_CD_IMAGES"))
    , m_hadPrevious(qEnvironmentVariableIsSet("ORVANE_CD_IMAGES"))
{
    // Several images are joined with ':' into one variable value.
    qputenv("ORVANE_CD_IMAGES", QFile::encodeName(images.join(QLatin1Char(':'))));
    ForgetCDImages();
}

DriveImages::~DriveImages()
{
    if (m_hadPrevious)
        qputenv("ORVANE_CD_IMAGES", m_previous);
    else
        qunsetenv("ORVANE_CD_IMAGES");
    ForgetCDImages();
}

void TestDisc::makeDataTrack(int number) const
{
    QFile cue(m_cue);
    ASSERT_TRUE(cue.open(QIODevice::ReadOnly));
    QByteArray sheet = cue.readAll();
    cue.close();
    const QByteArray audio = QString::asprintf("TRACK %02d AUDIO", number).toLatin1();
    ASSERT_TRUE(sheet.contains(audio));
    sheet.replace(audio, QString::asprintf("TRACK %02d MODE1/2352", number).toLatin1());
    // Truncate discards the old sheet, so only the edited text remains.
    ASSERT_TRUE(cue.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(cue.write(sheet), sheet.size());
}

} // namespace rippertest
