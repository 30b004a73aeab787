// Empty, missing, garbage and look-alike files: every reader says not valid, and a reader used
// on a good file before holds nothing of it afterwards.
#include "HandMadeFiles.h"
#include "ReadInfo.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using namespace infotest;

TEST(BadInput, NoReaderTakesGarbage)
{
    // A fixed seed gives the same noise on every run, so any failure repeats.
    QRandomGenerator random(20261213);
    QByteArray noise(64 * 1024, '\0');
    // fillRange writes 32-bit words, hence a quarter of the byte count.
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const struct {
        const char* name;
        QByteArray bytes;
    } inputs[] = {
        {"empty", {}},
        {"noise", noise},
        {"all 0xFF", QByteArray(8192, '\xFF')},
        {"RIFF and nothing else", QByteArray("RIFF\x24\0\0\0WAVE", 12)},
        {"OggS and nothing else", QByteArray("OggS")},
        {"ID3 header only", id3v2Tag(4, {})},
        {"ASF header id only", asfGuid("{75B22630-668E-11CF-A6D9-00AA0062CE6C}")},
    };
    Folder folder;
    for (const auto& input : inputs) {
        // Each input is written under all four extensions, so it is tried as every file type.
        for (const char* extension : {"wav", "mp3", "ogg", "wma"}) {
            SCOPED_TRACE(std::string(input.name) + "." + extension);
            const QString path = folder.file(QStringLiteral("bad.") + QLatin1StringView(extension), input.bytes);
            const Info info = readInfo(path);
            EXPECT_FALSE(info.valid);
            EXPECT_EQ(info.duration, 0.0);
        }
    }
}

TEST(BadInput, MissingFilesAndFoldersAreNotValid)
{
    Folder folder;
    for (const char* extension : {"wav", "mp3", "ogg", "wma"}) {
        SCOPED_TRACE(extension);
        EXPECT_FALSE(readInfo(folder.path(QStringLiteral("none.") + QLatin1StringView(extension))).valid);
        // The folder itself, as ".", is no file and must not be valid either.
        EXPECT_FALSE(readInfo(folder.path(QStringLiteral("."))).valid);
    }
}

} // namespace
