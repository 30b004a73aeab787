/*
 * Picks a reader by extension for headerless formats and CD stubs, and by content for everything
 * else. When that fails, .g721 and .g726 files get a second try as raw G.726, and a failure that
 * remains becomes a message for the user.
 */
#include "audioeditor/formats/AudioFileOpener.h"

#include "audioeditor/formats/CdaReader.h"
#include "audioeditor/formats/HeaderlessReader.h"
#include "decoders/FfmpegReader.h"
#include "decoders/OpenAudioReader.h"

#include <QFile>
#include <QFileInfo>

namespace audioeditor::formats {

std::unique_ptr<decoders::AudioReader> openForEditor(const QString& path, const FileFormat& format, QString& error)
{
    const std::string name = QFile::encodeName(path).toStdString();
    const QString ext = QFileInfo(path).suffix().toLower();
    std::string why;
    std::unique_ptr<decoders::AudioReader> reader;
    // The suffix was lowered, so these tests match any case.
    if (ext == u"raw" || ext == u"pcm")
        reader = HeaderlessReader::openRaw(name, format.raw(), why);
    else if (ext == u"vox")
        reader = HeaderlessReader::openVox(name, format.voxRate(), why);
    else if (ext == u"cda")
        reader = CdaReader::open(path, why);
    else
        reader = decoders::openAudioReader(name, why);
    if (!reader && (ext == u"g721" || ext == u"g726")) {
        // Headerless G.726 at 32 kbit/s (G.721), 8000 Hz mono: FFmpeg's raw G.726 reader.
        decoders::FfmpegOptions raw;
        raw.container = "g726le";
        // A separate message keeps the first reader's text in `why`, which is the one reported.
        std::string rawWhy;
        reader = decoders::FfmpegReader::open(name, rawWhy, raw);
    }
    if (!reader) {
        // For .dsp the fixed text replaces the decoder's message. An empty message from any reader
        // falls back to the generic text.
        error = ext == u"dsp" ? QString::fromUtf8(kDspText) : QString::fromStdString(why);
        if (error.isEmpty())
            error = QStringLiteral("The file is invalid or the format is not supported!");
    }
    return reader;
}

} // namespace audioeditor::formats
