/*
 * Writes the samples as raw little-endian 16-bit values into the temporary folder, then names that
 * file in SDL_DISKAUDIOFILEIN for SDL's disk capture device.
 */
#include "DiskMicrophone.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>

namespace editortest {

DiskMicrophone::DiskMicrophone(const testsupport::StereoSamples& samples)
{
    QFile file(m_dir.filePath("microphone.raw"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (std::int16_t v : samples) {
        char bytes[2];
        qToLittleEndian<qint16>(v, bytes);
        file.write(bytes, 2);
    }
    // This overwrites any earlier value, and the destructor unsets the variable rather than
    // restoring it.
    setenv("SDL_DISKAUDIOFILEIN", QFile::encodeName(file.fileName()).constData(), 1);
}

DiskMicrophone::~DiskMicrophone()
{
    unsetenv("SDL_DISKAUDIOFILEIN");
}

} // namespace editortest
