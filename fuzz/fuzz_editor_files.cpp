// Files the editor opens are outside input, and so are the parameters a user gives for
// headerless files. The first bytes choose the opener and its parameters (raw: compression,
// rate, channels; VOX: rate; or the extension of a file picked by its contents, .cda and .dsp
// among them), the rest is the file. Every open must refuse with a reason or load a document
// whose channels all have one length; the WAV header walk must stay inside the file.

#include "audioeditor/document/BlockStore.h"
#include "audioeditor/formats/AudioFileOpener.h"
#include "audioeditor/formats/DocumentLoader.h"
#include "audioeditor/formats/WavDeclaredLength.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const char* const kExtensions[] = {"raw", "pcm", "vox", "wav", "cda", "dsp", "mp3", "ogg", "wma", "aiff", "g721"};
const int kRates[] = {6000, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 0, -5, 1000000};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4 || size > (1u << 20))
        return 0;
    static QTemporaryDir folder;
    const int compression = data[0] % 4;          // 0 is out of range on purpose
    const int rate = kRates[data[1] % std::size(kRates)];
    const int channels = data[2] % 4;             // 0 and 3 are refused by the settings
    const char* extension = kExtensions[data[3] % std::size(kExtensions)];

    audioeditor::formats::FileFormat format;
    format.SetRawFormat(compression, rate, channels, 16);
    format.SetVoxRate(rate);

    const QString path = folder.filePath(QStringLiteral("input.") + QString::fromLatin1(extension));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data + 4), qint64(size - 4));
    }
    const std::int64_t declared = audioeditor::formats::wavDeclaredFrames(path);
    if (declared < -1)
        abort();

    QString error;
    auto reader = audioeditor::formats::openForEditor(path, format, error);
    if (!reader) {
        if (error.isEmpty())
            abort(); // a refusal always says why
        return 0;
    }
    auto store = audioeditor::BlockStore::create(folder.path(), 1024);
    audioeditor::formats::LoadTarget target;
    target.declaredFrames = declared;
    if (data[0] & 0x80) { // also the conversion PasteFromFile makes
        target.sampleRate = 22050;
        target.channels = 1 + (data[0] & 1);
    }
    const audioeditor::formats::LoadResult loaded = audioeditor::formats::loadDocument(*reader, store, target);
    if (!loaded.state) {
        if (loaded.error.isEmpty())
            abort();
        return 0;
    }
    for (const auto& channel : loaded.state->channels)
        if (channel.length() != loaded.state->length())
            abort();
    return 0;
}
