// The drive calls over real drives (libcdio) and CD images, with one program-wide drive list
// and handle table guarded by a mutex.

#include "cdaudio/CdAudio.h"

#include "cdaudio/CdText.h"
#include "cdaudio/DiscSource.h"
#include "cdaudio/LibcdioDisc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace {

using cdaudio::DiscSource;

// One entry of the drive list: `image` decides whether GetCDHandle opens `path` with openImage or
// openRealDrive, and `identification` is the text GetCDList copies out (for an image, its file
// name).
struct Drive {
    bool image = false;
    std::string path;            // device or image path, as named
    std::string identification;
};

// An open handle: the disc source and the address mode ModifyCDParms sets and ReadTOC follows; a
// new handle starts with block numbers.
struct OpenDrive {
    std::unique_ptr<DiscSource> source;
    bool msfAddresses = false;
};

// Everything the calls share; each public call below takes `mutex` before touching any other
// field.
struct DriveState {
    std::mutex mutex;
    std::vector<Drive> drives;          // as last enumerated
    // Lets GetCDHandle, CDDrivePath and CDDriveIsImage enumerate once on first use, while
    // GetCDList, AddCDImage and ForgetCDImages enumerate again each time they run.
    bool enumerated = false;
    std::vector<std::string> added;     // images added through AddCDImage, in order
    // Erasing an entry (CloseCDHandle) destroys its source.
    std::map<HCDROM, OpenDrive> handles;
    HCDROM nextHandle = 1;              // never reused, so a stale handle finds nothing
    std::map<std::string, std::string> refusals;  // by samePathKey: why an image did not open
};

// A function-local static, built on the first call; C++ makes that first construction thread-safe.
DriveState& state()
{
    static DriveState s;
    return s;
}

// The spelling paths are compared by: absolute, then lexically normalised, so "disc.cue" and
// "./disc.cue" in the working directory give one key; links are not resolved. When absolute()
// fails, the path as given is normalised instead.
std::string samePathKey(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

std::string fileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

std::vector<std::string> environmentImages()
{
    std::vector<std::string> images;
    const char* value = std::getenv("ORVANE_CD_IMAGES");
    std::string list = value ? value : "";
    std::size_t pos = 0;
    // Looping while pos <= size reads the piece after the last ':'; empty pieces are skipped, so
    // "a.cue::b.toc:" gives a.cue and b.toc.
    while (pos <= list.size()) {
        // find() returns npos when no ':' is left; clamping it to the size makes the rest of the
        // text the last piece.
        const std::size_t end = std::min(list.find(':', pos), list.size());
        if (end > pos)
            images.push_back(list.substr(pos, end - pos));
        pos = end + 1;
    }
    return images;
}

// Real drives first, then the images of ORVANE_CD_IMAGES, then the added ones; an image named
// twice appears once. Caller holds the mutex.
void enumerate(DriveState& s)
{
    std::vector<Drive> drives;
    for (cdaudio::RealDrive& real : cdaudio::listRealDrives())
        drives.push_back(Drive{false, std::move(real.device), std::move(real.identification)});
    std::vector<std::string> keys;
    std::vector<std::string> images = environmentImages();
    images.insert(images.end(), s.added.begin(), s.added.end());
    for (const std::string& image : images) {
        const std::string key = samePathKey(image);
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            continue;
        keys.push_back(key);
        drives.push_back(Drive{true, image, fileName(image)});
    }
    // Truncation comes after de-duplication, and real drives come first, so they keep their
    // indices; images past the eighth entry are left out.
    if (drives.size() > CD_MAX_DRIVES)
        drives.resize(CD_MAX_DRIVES);
    s.drives = std::move(drives);
    s.enumerated = true;
}

// Opens an image and notes why it was refused, or forgets an earlier refusal. Caller holds the
// mutex.
std::unique_ptr<DiscSource> openImage(DriveState& s, const std::string& path)
{
    std::string error;
    std::unique_ptr<DiscSource> image = cdaudio::openDiscImage(path, &error);
    // Keyed like the drive list, so CDImageRefusal finds the reason under any spelling of the
    // path.
    const std::string key = samePathKey(path);
    if (image)
        s.refusals.erase(key);
    else
        s.refusals[key] = error;
    return image;
}

OpenDrive* findHandle(DriveState& s, HCDROM handle)
{
    const auto it = s.handles.find(handle);
    return it == s.handles.end() ? nullptr : &it->second;
}

// Block 0 gives absolute 150: 0 minutes, 2 seconds, frame 0. Block 16500 gives absolute 16650:
// 16650 / 4500 = 3 minutes, 16650 / 75 = 222, 222 % 60 = 42 seconds, 16650 % 75 = 0 frames; the
// first byte stays 0.
void putAddress(CDTocEntry& entry, std::uint32_t block, bool msf)
{
    if (!msf) {
        setTocEntryStart(entry, block);
        return;
    }
    // Minute/second/frame of the absolute disc time, which counts the two-second lead-in.
    const std::uint32_t absolute = block + 2 * CD_FRAMES_PER_SECOND;
    entry.startAddress[0] = 0;
    entry.startAddress[1] = std::uint8_t(absolute / (60 * CD_FRAMES_PER_SECOND));
    entry.startAddress[2] = std::uint8_t(absolute / CD_FRAMES_PER_SECOND % 60);
    entry.startAddress[3] = std::uint8_t(absolute % CD_FRAMES_PER_SECOND);
}

// addressControl holds ADR in the high nibble and the control bits in the low one.
constexpr std::uint8_t TOC_ADR_AUDIO = 0x10;  // ADR 1 (position), control 0: audio track
constexpr std::uint8_t TOC_ADR_DATA = 0x14;   // control bit 2: data track
constexpr std::uint8_t LEAD_OUT_TRACK = 0xAA;

}  // namespace

int GetCDList(CDDriveList* list)
{
    if (!list)
        return 0;
    DriveState& s = state();
    std::lock_guard lock(s.mutex);
    enumerate(s);
    // Bounded by the caller's capacity and by the eight entries the record has.
    const std::size_t room = std::min<std::size_t>(list->capacity, CD_MAX_DRIVES);
    const std::size_t count = std::min(room, s.drives.size());
    // Zeroing first leaves every identification NUL-terminated, since at most 64 bytes are copied
    // into 65.
    std::memset(list->entries, 0, sizeof list->entries);
    for (std::size_t i = 0; i < count; ++i) {
        CDDriveEntry& entry = list->entries[i];
        // GetCDHandle takes this number back as the index into s.drives.
        entry.hostAdapter = std::uint8_t(i);  // the drive's index in this list
        const std::string& text = s.drives[i].identification;
        std::memcpy(entry.identification, text.data(), std::min(text.size(), sizeof entry.identification - 1));
    }
    list->count = std::uint8_t(count);
    return int(count);
}

HCDROM GetCDHandle(const CDHandleRequest* request)
{
    if (!request)
        return 0;
    DriveState& s = state();
    std::lock_guard lock(s.mutex);
    // A handle can be asked for before any GetCDList; otherwise the index refers to the list as
    // last enumerated.
    if (!s.enumerated)
        enumerate(s);
    if (request->hostAdapter >= s.drives.size() || request->target != 0 || request->lun != 0)
        return 0;
    const Drive& drive = s.drives[request->hostAdapter];
    std::unique_ptr<DiscSource> source =
        drive.image ? openImage(s, drive.path) : cdaudio::openRealDrive(drive.path);
    if (!source)
        return 0;
    // Handles start at 1 and only grow, so 0 stays the failure value.
    const HCDROM handle = s.nextHandle++;
    s.handles.emplace(handle, OpenDrive{std::move(source), false});
    return handle;
}

int ModifyCDParms(HCDROM handle, int parameter, std::uint32_t value)
{
    DriveState& s = state();
    std::lock_guard lock(s.mutex);
    OpenDrive* drive = findHandle(s, handle);
    if (!drive || parameter != CDP_MSF)
        return 0;
    drive->msfAddresses = value != 0;
    return 1;
}

int ReadTOC(HCDROM handle, CDToc* toc)
{
    if (!toc)
        return 0;
    DriveState& s = state();
    std::lock_guard lock(s.mutex);
    OpenDrive* drive = findHandle(s, handle);
    cdaudio::DiscLayout layout;
    // 99 tracks plus the lead-out fill the 100 entries; a layout of 100 or more tracks leaves no
    // room for the lead-out and is refused.
    if (!drive || !drive->source->readLayout(layout) || layout.tracks.empty()
        || layout.tracks.size() >= CD_TOC_ENTRIES)
        return 0;
    std::memset(toc, 0, sizeof *toc);
    const std::size_t entries = layout.tracks.size() + 1;
    // Counts the two track-number bytes and the entries, not the length field itself: 12 tracks
    // give 13 entries, 2 + 104 = 106.
    toc->length = std::uint16_t(2 + entries * sizeof(CDTocEntry));
    toc->firstTrack = std::uint8_t(layout.tracks.front().number);
    toc->lastTrack = std::uint8_t(layout.tracks.back().number);
    for (std::size_t i = 0; i < layout.tracks.size(); ++i) {
        CDTocEntry& entry = toc->entries[i];
        entry.addressControl = layout.tracks[i].audio ? TOC_ADR_AUDIO : TOC_ADR_DATA;
        entry.trackNumber = std::uint8_t(layout.tracks[i].number);
        putAddress(entry, layout.tracks[i].start, drive->msfAddresses);
    }
    CDTocEntry& leadOut = toc->entries[layout.tracks.size()];
    leadOut.addressControl = TOC_ADR_AUDIO;
    leadOut.trackNumber = LEAD_OUT_TRACK;
    putAddress(leadOut, layout.leadOut, drive->msfAddresses);
    return 1;
}

int ReadCDAudioLBA(HCDROM handle, CDReadBufferHeader* buffer)
{
    if (!buffer)
        return 0;
    DriveState& s = state();
    std::lock_guard lock(s.mutex);
    OpenDrive* drive = findHandle(s, handle);
    // Clamped to what fits: capacity 23520 with frameCount 20 reads 10 frames; a data area smaller
    // than one frame reads none.
    const std::uint32_t wanted = std::min<std::uint32_t>(buffer->frameCount, buffer->capacity / CD_FRAME_BYTES);
    // The data area follows the 24-byte header directly.
    std::uint8_t* data = reinterpret_cast<std::uint8_t*>(buffer + 1);
    const std::uint32_t got = drive && wanted > 0 ? drive->source->readAudio(buffer->startFrame, wanted, data) : 0;
    buffer->frameCount = got;
    buffer->length = got * CD_FRAME_BYTES;
    buffer->dataOffset = 0;
    // Status 0 when frames came, 1 when none did.
    buffer->status = got > 0 ? 0 : 1;
    return got > 0 ? 1 : 0;
}

// Under the lock, since the source is the one the other calls on this handle use.
bool readDiscText(HCDROM handle, cdaudio::CdText* text)
{
    if (!text)
        return false;
    DriveState& s = state();
    std::lock_guard lock(s.mutex);
    OpenDrive* drive = findHandle(s, handle);
    if (!drive)
        return false;
    *text = drive->source->readText();
    return true;
}

int CloseCDHandle(HCDROM handle)
{
    DriveState& s = state();
    std::lock_guard lock(s.mutex);
    return s.handles.erase(handle) ? 1 : 0;
}

bool AddCDImage(const char* path, int* index)
{
    if (!path || !*path)
        return false;
    DriveState& s = state();
    std::lock_guard lock(s.mutex);
    // Only an image with a table of contents joins the list: the user picked it to read it.
    const std::unique_ptr<DiscSource> image = openImage(s, path);
    cdaudio::DiscLayout layout;
    if (!image || !image->readLayout(layout))
        return false;
    // Enumerating first brings the environment's and earlier added images up to date before
    // looking for this one.
    enumerate(s);
    const std::string key = samePathKey(path);
    const auto find = [&] {
        return std::find_if(s.drives.begin(), s.drives.end(),
                            [&](const Drive& d) { return d.image && samePathKey(d.path) == key; });
    };
    auto it = find();
    if (it == s.drives.end()) {
        // A full list takes no new image.
        if (s.drives.size() >= CD_MAX_DRIVES)
            return false;
        // Kept as spelled by the caller, which is the path CDDrivePath later returns.
        s.added.push_back(path);
        enumerate(s);
        it = find();
        if (it == s.drives.end())
            return false;
    }
    if (index)
        *index = int(it - s.drives.begin());
    return true;
}

void ForgetCDImages()
{
    DriveState& s = state();
    std::lock_guard lock(s.mutex);
    // Images named in ORVANE_CD_IMAGES stay in the list after this.
    s.added.clear();
    enumerate(s);
}

std::string CDImageRefusal(const std::string& path)
{
    DriveState& s = state();
    std::lock_guard lock(s.mutex);
    const auto it = s.refusals.find(samePathKey(path));
    return it == s.refusals.end() ? std::string() : it->second;
}

std::string CDDrivePath(int index)
{
    DriveState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.enumerated)
        enumerate(s);
    // The index refers to the list as last enumerated, not to a fresh scan.
    return index >= 0 && std::size_t(index) < s.drives.size() ? s.drives[std::size_t(index)].path : std::string();
}

bool CDDriveIsImage(int index)
{
    DriveState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.enumerated)
        enumerate(s);
    return index >= 0 && std::size_t(index) < s.drives.size() && s.drives[std::size_t(index)].image;
}
