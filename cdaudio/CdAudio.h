#pragma once

// The CD reading layer: drive list, drive handles, table of contents and audio frame reads,
// and the CDDB calls. The records are packed exactly as the programs exchange them.
//
// Drives are every real CD drive found on the machine followed by every CD image named in
// ORVANE_CD_IMAGES (paths separated by ':') and then every image added with AddCDImage(), at
// most eight. A drive's index in that list is its host adapter number (target and LUN 0).
// An image's identification is its file name. Images: cue sheets (BINARY, MOTOROLA or WAVE
// files, one or several; compressed files are refused), cdrdao .toc, Nero .nrg (old and new
// layouts, one session), all read by our own parsers. Audio always comes as 16-bit
// little-endian stereo, whatever byte order the image stores. Data tracks are marked in the
// TOC record (control bit 0x04 of addressControl) and never read as audio. An image that
// cannot be opened, or is laid out longer than any CD, is refused; CDImageRefusal() says why.
//
// The calls may come from any thread: the drive list and the handles are guarded by one lock.

#include <cstddef>
#include <cstdint>
#include <string>

using HCDROM = std::uintptr_t;  // 0 = no handle

constexpr int CD_FRAME_BYTES = 2352;   // one audio frame (block): 588 stereo 16-bit samples
constexpr int CD_FRAMES_PER_SECOND = 75;
constexpr int CD_MAX_DRIVES = 8;
constexpr int CD_TOC_ENTRIES = 100;

#pragma pack(push, 1)

struct CDDriveEntry {
    std::uint8_t hostAdapter;
    std::uint8_t target;
    std::uint8_t lun;
    std::uint8_t pad;
    char identification[65];   // NUL-terminated, at most 64 characters
    std::uint8_t inquiry[52];
};
static_assert(sizeof(CDDriveEntry) == 121);

struct CDDriveList {
    std::uint8_t capacity;     // set to 8 by the caller
    std::uint8_t count;        // drives found
    CDDriveEntry entries[CD_MAX_DRIVES];
};
static_assert(sizeof(CDDriveList) == 970);

struct CDHandleRequest {
    std::uint8_t size;         // 12
    std::uint8_t version;      // 1
    std::uint8_t hostAdapter;
    std::uint8_t target;
    std::uint8_t lun;
    std::uint8_t readMethod;   // 0
    std::uint32_t jitterCorrection;  // boolean
    std::uint8_t jitterCheckFrames;
    std::uint8_t overlapFrames;
};
static_assert(sizeof(CDHandleRequest) == 12);

struct CDTocEntry {
    std::uint8_t reserved1;
    std::uint8_t addressControl;
    std::uint8_t trackNumber;
    std::uint8_t reserved2;
    std::uint8_t startAddress[4];  // big-endian: most significant byte first
};
static_assert(sizeof(CDTocEntry) == 8);

struct CDToc {
    std::uint16_t length;
    std::uint8_t firstTrack;
    std::uint8_t lastTrack;
    CDTocEntry entries[CD_TOC_ENTRIES];  // one per track from the first, then the lead-out
};
static_assert(sizeof(CDToc) == 804);

struct CDReadBufferHeader {
    std::uint32_t startFrame;
    std::uint32_t frameCount;
    std::uint32_t capacity;    // bytes in the data area
    std::uint32_t length;      // bytes of audio the read delivered
    std::uint32_t status;
    std::int32_t dataOffset;   // where the delivered audio starts in the data area
    // followed by `capacity` bytes of data
};
static_assert(sizeof(CDReadBufferHeader) == 24);

#pragma pack(pop)

// The start address of a TOC entry (a frame number with block addressing).
inline std::uint32_t tocEntryStart(const CDTocEntry& entry)
{
    return (std::uint32_t(entry.startAddress[0]) << 24) | (std::uint32_t(entry.startAddress[1]) << 16)
           | (std::uint32_t(entry.startAddress[2]) << 8) | std::uint32_t(entry.startAddress[3]);
}

inline void setTocEntryStart(CDTocEntry& entry, std::uint32_t start)
{
    entry.startAddress[0] = std::uint8_t(start >> 24);
    entry.startAddress[1] = std::uint8_t(start >> 16);
    entry.startAddress[2] = std::uint8_t(start >> 8);
    entry.startAddress[3] = std::uint8_t(start);
}

// ModifyCDParms parameter: TOC start addresses as block numbers (value 0) rather than
// minute/second/frame.
constexpr int CDP_MSF = 36;

// The library calls.
int GetCDList(CDDriveList* list);                 // fills count and entries; returns count
HCDROM GetCDHandle(const CDHandleRequest* request);  // 0 on failure
// Only CDP_MSF is known (returns 1); value 0, the default of a new handle, gives block numbers.
int ModifyCDParms(HCDROM handle, int parameter, std::uint32_t value);
// 1 on success; 0 without a handle, without a readable disc or with a broken image.
int ReadTOC(HCDROM handle, CDToc* toc);
// `buffer` points at a CDReadBufferHeader followed by its data area. A read that fails
// delivers frameCount 0 and length 0, so the caller sees it. At most capacity / 2352 frames are
// read; a read reaching past the lead-out or into a data track delivers the frames before
// it. The audio is 16-bit little-endian stereo at dataOffset 0. Returns 1 when frames came.
int ReadCDAudioLBA(HCDROM handle, CDReadBufferHeader* buffer);
int CloseCDHandle(HCDROM handle);

// Adds a CD image to the drive list (from the menu); false when it cannot be opened as one.
// Returns the index it has (or already had) in the list through `index`.
bool AddCDImage(const char* path, int* index);

// Removes every image added with AddCDImage from the drive list.
void ForgetCDImages();

// Why the image at `path` was last refused when GetCDHandle or AddCDImage tried to open it:
// the file, where (a line of a sheet or table, a byte offset of a Nero image) and what is
// wrong, e.g. "/rips/disc.cue: line 7: track 2 has no INDEX 01". Empty when that image has not
// been refused, or has opened since. Paths match as the drive list matches them (relative
// and absolute spellings of one file are one image).
//
//   if (!GetCDHandle(&request))
//       std::fprintf(stderr, "%s\n", CDImageRefusal(CDDrivePath(index)).c_str());
std::string CDImageRefusal(const std::string& path);

// The device path of a real drive or the path of an image, by its index in the drive list
// (as last filled by GetCDList); empty when there is no such drive.
std::string CDDrivePath(int index);

// Whether drive `index` (as last listed) is a CD image rather than a real drive.
bool CDDriveIsImage(int index);
