/*
 * Test helpers that sit between the CD drive calls and the tests. ImageFolder writes image files
 * into a temporary directory, and ImageDrives points ORVANE_CD_IMAGES at a list of image paths for
 * as long as it lives. OpenDrive turns a position in a fresh drive list into a handle that it
 * closes on destruction. readToc, readFrames and readOnce use that handle with ReadTOC and
 * ReadCDAudioLBA, placing a CDReadBufferHeader at the front of a byte buffer with the audio after
 * it. The remaining functions build expected bytes: byte-swapped samples, a minimal PCM WAVE file
 * and concatenations.
 */
#include "DiscFixture.h"

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace cdtest {

std::string ImageFolder::path(const std::string& name) const
{
    // Resolves the name inside the temporary directory. The file need not exist, so tests also use
    // this for paths they never write, such as missing.cue.
    return dir_.filePath(QString::fromStdString(name)).toStdString();
}

void ImageFolder::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    // Binary and truncating, so writing the same name again replaces the file entirely, as the
    // refusal test does when it rewrites noindex.cue.
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void ImageFolder::writeText(const std::string& name, const std::string& text) const
{
    write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

ImageDrives::ImageDrives(const std::vector<std::string>& images)
{
    // Joins the paths with ':' separators, so {"a.cue", "b.cue"} gives "a.cue:b.cue". An empty
    // vector sets the variable to an empty string, which is how tests count the real drives alone.
    std::string list;
    for (const std::string& image : images)
        list += (list.empty() ? "" : ":") + image;
    setenv("ORVANE_CD_IMAGES", list.c_str(), 1);
    // Also drops images added through AddCDImage, so each object starts from the environment list
    // alone.
    ForgetCDImages();
}

ImageDrives::~ImageDrives()
{
    // Clears both the variable and any added images, so the next test sees only the real drives.
    unsetenv("ORVANE_CD_IMAGES");
    ForgetCDImages();
}

OpenDrive::OpenDrive(int index)
{
    CDDriveList list{};
    list.capacity = CD_MAX_DRIVES;
    // An index at or past the count the call returns leaves handle_ at 0, which tests check for.
    if (index < GetCDList(&list)) {
        CDHandleRequest request{};
        // The drive is named by the list entry's host adapter, target and lun. Size and version
        // are filled in before the call.
        request.size = sizeof request;
        request.version = 1;
        request.hostAdapter = list.entries[index].hostAdapter;
        request.target = list.entries[index].target;
        request.lun = list.entries[index].lun;
        handle_ = GetCDHandle(&request);
    }
}

OpenDrive::~OpenDrive()
{
    if (handle_)
        CloseCDHandle(handle_);
}

Toc readToc(HCDROM handle)
{
    Toc toc;
    CDToc raw{};
    // Any result other than 1 leaves ok false and both vectors empty.
    if (ReadTOC(handle, &raw) != 1)
        return toc;
    toc.ok = true;
    toc.first = raw.firstTrack;
    toc.last = raw.lastTrack;
    // Takes one entry more than the track count, the last being the lead-out, so tracks 1 to 12
    // give 13 entries. CD_TOC_ENTRIES bounds the loop.
    for (int i = 0; i <= raw.lastTrack - raw.firstTrack + 1 && i < CD_TOC_ENTRIES; ++i) {
        toc.starts.push_back(tocEntryStart(raw.entries[i]));
        toc.numbers.push_back(raw.entries[i].trackNumber);
    }
    return toc;
}

ReadResult readFrames(HCDROM handle, std::uint32_t start, std::uint32_t frames, std::uint32_t chunk)
{
    ReadResult result;
    // Room for the header plus one chunk of frames. The same buffer is reused for every call.
    std::vector<std::uint8_t> buffer(sizeof(CDReadBufferHeader) + std::size_t(chunk) * CD_FRAME_BYTES);
    auto* header = reinterpret_cast<CDReadBufferHeader*>(buffer.data());
    std::uint32_t remaining = frames;
    while (remaining > 0) {
        // The header is cleared each round because the call writes its results, such as frameCount
        // and length, back into it.
        std::memset(header, 0, sizeof *header);
        header->capacity = chunk * CD_FRAME_BYTES;
        header->startFrame = start;
        header->frameCount = std::min(chunk, remaining);
        ReadCDAudioLBA(handle, header);
        if (header->frameCount == 0)
            break;
        // The audio lies after the header at the offset the call reports, and only length bytes of
        // it are kept.
        const std::uint8_t* data = buffer.data() + sizeof *header + header->dataOffset;
        result.audio.insert(result.audio.end(), data, data + header->length);
        result.chunkFrames.push_back(header->frameCount);
        start += header->frameCount;
        // The min stops a call that reports more frames than remained from wrapping the unsigned
        // count. For example, 60 frames in chunks of 25 go 25, 25, 10.
        remaining -= std::min(remaining, header->frameCount);
    }
    return result;
}

CDReadBufferHeader readOnce(HCDROM handle, std::uint32_t start, std::uint32_t frames,
                            std::vector<std::uint8_t>* audio)
{
    // Filled with 0xEE so that bytes the call did not write stand out.
    std::vector<std::uint8_t> buffer(sizeof(CDReadBufferHeader) + std::size_t(frames) * CD_FRAME_BYTES, 0xEE);
    auto* header = reinterpret_cast<CDReadBufferHeader*>(buffer.data());
    std::memset(header, 0, sizeof *header);
    header->capacity = frames * CD_FRAME_BYTES;
    header->startFrame = start;
    header->frameCount = frames;
    ReadCDAudioLBA(handle, header);
    if (audio) {
        const std::uint8_t* data = buffer.data() + sizeof *header + header->dataOffset;
        audio->assign(data, data + header->length);
    }
    // Returns a copy of the header as the call left it, so tests can check frameCount even when no
    // audio is wanted.
    return *header;
}

std::vector<std::uint8_t> swapBytes(std::vector<std::uint8_t> bytes)
{
    // An odd trailing byte is left where it is.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

namespace {
void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // Least significant byte first, the byte order RIFF uses.
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void putTag(std::vector<std::uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}
}  // namespace

std::vector<std::uint8_t> waveFile(const std::vector<std::uint8_t>& audio, bool listChunk)
{
    std::vector<std::uint8_t> out;
    // An INFO list of odd size, so the reader must honour the pad byte after it.
    static const char LIST[] = "INFOISFT\x05\0\0\0Test";
    const std::string list(LIST, sizeof LIST);  // 17 bytes, the last the text's NUL
    putTag(out, "RIFF");
    // The RIFF size counts everything after its own field: 4 for WAVE, 24 for the fmt chunk, 8 for
    // the data chunk header, and the audio. The list adds 8 for its header, 17 bytes and 1 pad
    // byte.
    put32(out, std::uint32_t(36 + audio.size() + (listChunk ? 8 + list.size() + 1 : 0)));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    // PCM format 1, 2 channels, 44100 Hz, 176400 bytes a second (44100 × 4), 4-byte sample blocks,
    // 16 bits.
    put16(out, 1);
    put16(out, 2);
    put32(out, 44100);
    put32(out, 176400);
    put16(out, 4);
    put16(out, 16);
    if (listChunk) {
        putTag(out, "LIST");
        put32(out, std::uint32_t(list.size()));
        out.insert(out.end(), list.begin(), list.end());
        // The pad byte brings the odd 17-byte chunk to an even length, while the chunk's size
        // field stays 17.
        out.push_back(0);
    }
    putTag(out, "data");
    put32(out, std::uint32_t(audio.size()));
    out.insert(out.end(), audio.begin(), audio.end());
    return out;
}

std::vector<std::uint8_t> concat(const std::vector<std::vector<std::uint8_t>>& parts)
{
    std::vector<std::uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace cdtest
