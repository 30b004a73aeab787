#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

namespace rippertest {

// A cue/bin CD image with known audio, in a folder of its own.
class TestDisc {
public:
    explicit TestDisc(std::vector<std::uint32_t> trackFrames, const QString& name = QStringLiteral("disc"));
    const QString& cuePath() const { return m_cue; }
    QString binPath() const;
    QString folder() const { return m_dir.path(); }
    const std::vector<std::uint32_t>& trackFrames() const { return m_frames; }
    // The first block of track `index` (0-based).
    std::uint32_t trackStart(int index) const;
    // Makes track `number` (1-based) a MODE1 data track in the cue sheet, as on an enhanced CD.
    void makeDataTrack(int number) const;

private:
    QTemporaryDir m_dir;
    QString m_cue;
    std::vector<std::uint32_t> m_frames;
};

// The twelve-track disc of the acceptance cases, made once per test program: track 1 has
// 15000 frames (03:20,00), track 2 has 13, track 3 has 60.
const TestDisc& twelveTrackDisc();

// ORVANE_CD_IMAGES names exactly these images for the object's lifetime; images added from
// the menu are forgotten on the way in and out.
class DriveImages {
public:
    explicit DriveImages(const QStringList& images);
    ~DriveImages();
    DriveImages(const DriveImages&) = delete;
    DriveImages& operator=(const DriveImages&) = delete;

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

} // namespace rippertest
