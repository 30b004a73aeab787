// Cue sheets and cdrdao tables are outside input: any bytes, written as both kinds of image
// beside real audio files, must open or be refused cleanly, and an opened image must have a
// sane layout and reads that stay within what was asked.
#include "cdaudio/DiscSource.h"
#include "cdaudio/WaveData.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bytes in one raw CD audio frame; the companion audio holds 20 frames and the read buffer holds
// 4.
constexpr std::size_t FRAME = 2352;

void writeFile(const QString& path, const void* data, std::size_t size)
{
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
}

// Companion files the sheets can name: raw audio, a short WAVE file, a file of a partial frame.
const QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    // The lambda runs only on the first call, so the companion files are written once per process
    // and each run rewrites only the sheets.
    static bool ready = [] {
        std::vector<std::uint8_t> audio(20 * FRAME);
        for (std::size_t i = 0; i < audio.size(); ++i)
            audio[i] = std::uint8_t(i * 7);
        for (const char* name : {"a.bin", "b.raw", "disc.bin", "sheet.bin"})
            writeFile(dir.filePath(name), audio.data(), audio.size());
        static const std::uint8_t wave[44] = {'R', 'I', 'F', 'F', 36 + 8, 0, 0, 0, 'W', 'A', 'V', 'E',
                                              'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0,
                                              0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0,
                                              'd', 'a', 't', 'a', 8, 0, 0, 0};
        std::vector<std::uint8_t> w(wave, wave + sizeof wave);
        w.resize(w.size() + 8, 0x11);
        writeFile(dir.filePath("w.wav"), w.data(), w.size());
        // part.bin holds 1000 bytes, less than one 2352-byte frame, so a sheet naming it points at
        // a partial frame.
        writeFile(dir.filePath("part.bin"), audio.data(), 1000);
        return true;
    }();
    (void)ready;
    return dir;
}

void exercise(const std::string& path)
{
    std::unique_ptr<cdaudio::DiscSource> image = cdaudio::openDiscImage(path);
    if (!image)
        return;
    cdaudio::DiscLayout layout;
    // An image whose layout cannot be read counts as a clean refusal; only a layout that reads is
    // checked.
    if (!image->readLayout(layout))
        return;
    if (layout.tracks.empty() || layout.tracks.size() > 99)
        abort();
    for (std::size_t i = 0; i < layout.tracks.size(); ++i) {
        if (layout.tracks[i].start > layout.leadOut)
            abort();
        // Starts must not go down and numbers must run on by one, e.g. 1, 2, 3.
        if (i > 0 && (layout.tracks[i].start < layout.tracks[i - 1].start
                      || layout.tracks[i].number != layout.tracks[i - 1].number + 1))
            abort();
    }
    std::vector<std::uint8_t> buffer(4 * FRAME);
    for (const cdaudio::DiscTrack& track : layout.tracks) {
        // Reads at each start, one past it, the last frame before the lead-out and the lead-out
        // itself must each return at most the 4 frames asked.
        for (const std::uint32_t at : {track.start, track.start + 1, layout.leadOut - 1, layout.leadOut}) {
            if (image->readAudio(at, 4, buffer.data()) > 4)
                abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QTemporaryDir& dir = folder();
    // The same bytes go out under each extension, in the folder beside the companion files, so
    // each image kind parses them and the sheets can name those files.
    for (const char* name : {"sheet.cue", "sheet.toc", "sheet.nrg"}) {
        const QString path = dir.filePath(name);
        writeFile(path, data, size);
        exercise(path.toStdString());
    }
    cdaudio::WaveData wave = cdaudio::findWaveData(
        [&](std::uint64_t offset, void* out, std::size_t bytes) -> std::size_t {
            if (offset >= size)
                return 0;
            const std::size_t n = std::min<std::size_t>(bytes, size - std::size_t(offset));
            std::memcpy(out, data + offset, n);
            return n;
        },
        size);
    // A data range that was found must end inside the input.
    if (wave.ok && wave.offset + wave.size > size)
        abort();
    return 0;
}
