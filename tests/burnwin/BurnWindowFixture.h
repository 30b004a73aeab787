#pragma once
// The burner's windows over an image recorder of the test's own: a folder for the images, the
// recorder's disc to set as a user would insert one, and ways to run the event loop until a
// write or an erase has ended.
#include "BurnerFixture.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class Twrite;
namespace burner {
class Terase;
}
namespace cdwriter {
class ImageRecorder;
class TCDWriterXP;
}

namespace burnwintest {

class BurnWindowFixture : public burnertest::BurnerFixture {
public:
    BurnWindowFixture();

    Twrite& write();
    burner::Terase& erase();
    cdwriter::TCDWriterXP& writer();
    cdwriter::ImageRecorder& recorder();

    // Adds the files through the main window, as the user would.
    void add(const QStringList& paths);
    // Lets events run until the control has no run going and its last events have arrived.
    void waitForRunEnd();
    // Files in the image folder, sorted.
    QStringList images() const;
    QString imageFolder() const { return m_images.path(); }
    // The texts of the boxes shown so far.
    QStringList boxTexts() const;

private:
    QTemporaryDir m_images;
};

// The 16-bit PCM of a WAV file's data chunk (empty when there is none).
QByteArray pcmOf(const QString& wavPath);

// Rips every track of the CD image `cuePath` with the ripper's command line as WAV into `out`,
// and returns the PCM of each ripped file in the order of their names (track order, unless
// `settingsIni` has the disc named). `settingsIni` is the ripper's settings.ini for the run.
std::vector<QByteArray> ripBack(const QString& cuePath, const QString& out,
                                const QByteArray& settingsIni = "[general]\ncddb_automatically=0\n");

} // namespace burnwintest
