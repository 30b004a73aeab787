/*
 * Wraps a libcdio handle as a DiscSource. The table of contents is read from libcdio on first use
 * and cached. Audio reads walk that table one track at a time, and CD-TEXT comes through the same
 * handle. listRealDrives and openRealDrive first install a handler that drops libcdio's log
 * messages, then list or open devices.
 */
#include "cdaudio/LibcdioDisc.h"


#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace cdaudio {
namespace {

constexpr std::size_t FRAME_BYTES = CDIO_CD_FRAMESIZE_RAW;
static_assert(FRAME_BYTES == 2352);

void dropLogMessage(cdio_log_level_t, const char*)
{
    // libcdio reports every odd thing it meets in an image or drive to stderr; the drive calls
    // report failures through their results instead.
}

std::string trimmed(const char* text)
{
    // A null text gives an empty string.
    std::string s(text ? text : "");
    // Spaces and NUL characters count as blank at both ends. For example, "  DVD-RW \0" becomes
    // "DVD-RW".
    const auto notBlank = [](unsigned char c) { return c != ' ' && c != '\0'; };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notBlank));
    s.erase(std::find_if(s.rbegin(), s.rend(), notBlank).base(), s.end());
    return s;
}

class LibcdioDisc final : public DiscSource {
public:
    // bigEndianTracks_ is indexed by a track's position in layout_.tracks, not its number, and
    // marks tracks whose samples get swapped. A shorter vector leaves the remaining tracks
    // unswapped.
    LibcdioDisc(CdIo_t* cdio, std::vector<bool> bigEndianTracks)
        : cdio_(cdio), bigEndianTracks_(std::move(bigEndianTracks))
    {
    }
    // The object owns the handle and destroys it. Copying is deleted so the handle is destroyed
    // only once.
    ~LibcdioDisc() override { cdio_destroy(cdio_); }
    LibcdioDisc(const LibcdioDisc&) = delete;
    LibcdioDisc& operator=(const LibcdioDisc&) = delete;

    bool readLayout(DiscLayout& layout) override
    {
        if (!loadLayout())
            return false;
        layout = layout_;
        return true;
    }

    std::uint32_t readAudio(std::uint32_t start, std::uint32_t frames, std::uint8_t* out) override
    {
        if (!loadLayout())
            return 0;
        std::uint32_t done = 0;
        while (done < frames && start + done < layout_.leadOut) {
            const std::uint32_t block = start + done;
            const std::size_t track = trackAt(block);
            if (track >= layout_.tracks.size() || !layout_.tracks[track].audio)
                break;
            // Runs end at the next track's start or at the lead-out, so each run lies in one track
            // whose audio flag was checked. For example, next start 15000, block 14990 and 50
            // frames wanted give count 10.
            const std::uint32_t trackEnd =
                track + 1 < layout_.tracks.size() ? layout_.tracks[track + 1].start : layout_.leadOut;
            const std::uint32_t count = std::min(frames - done, trackEnd - block);
            const std::uint32_t got = readRun(block, count, out + done * FRAME_BYTES);
            // Only the frames actually delivered are swapped.
            if (got > 0 && track < bigEndianTracks_.size() && bigEndianTracks_[track]) {
                std::uint8_t* p = out + done * FRAME_BYTES;
                for (std::size_t i = 0; i + 1 < got * FRAME_BYTES; i += 2)
                    std::swap(p[i], p[i + 1]);
            }
            done += got;
            // A short run stops the whole read, so the returned count always covers frames
            // contiguous from start.
            if (got < count)
                break;
        }
        return done;
    }

    CdText readText() override
    {
        CdText text;
        if (!loadLayout())
            return text;
        cdtext_t* cdtext = cdio_get_cdtext(cdio_);  // owned by cdio_
        if (!cdtext)
            return text;
        const auto field = [cdtext](cdtext_field_t key, track_t track) {
            const char* value = cdtext_get_const(cdtext, key, track);
            return value ? cdTextValue(value) : std::string();
        };
        // Track 0 holds the fields that apply to the whole disc.
        text.title = field(CDTEXT_FIELD_TITLE, 0);
        text.performer = field(CDTEXT_FIELD_PERFORMER, 0);
        for (const DiscTrack& track : layout_.tracks) {
            CdTextTrack entry{track.number, field(CDTEXT_FIELD_TITLE, track_t(track.number)),
                              field(CDTEXT_FIELD_PERFORMER, track_t(track.number))};
            // Tracks with neither a title nor a performer are left out, so text.tracks can skip
            // numbers.
            if (!entry.title.empty() || !entry.performer.empty())
                text.tracks.push_back(std::move(entry));
        }
        return text;
    }

private:
    bool loadLayout()
    {
        // loaded_ is set before any check, so a failed load is not retried. layout_ stays empty,
        // and every later call returns false.
        if (loaded_)
            return !layout_.tracks.empty();
        loaded_ = true;
        const track_t first = cdio_get_first_track_num(cdio_);
        const track_t count = cdio_get_num_tracks(cdio_);
        // The sum is computed in int. For example, first 1 with count 99 passes (last track 99),
        // while first 2 with count 99 is rejected (last track 100).
        if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0 || first == 0
            || first + count - 1 > 99)
            return false;
        DiscLayout layout;
        for (track_t t = first; t < first + count; ++t) {
            const lsn_t lsn = cdio_get_track_lsn(cdio_, t);
            // A negative start is rejected because block numbers here are unsigned.
            if (lsn == CDIO_INVALID_LSN || lsn < 0)
                return false;
            DiscTrack track;
            track.number = t;
            track.start = std::uint32_t(lsn);
            track.audio = cdio_get_track_format(cdio_, t) == TRACK_FORMAT_AUDIO;
            // Starts must not decrease, because trackAt's upper_bound relies on that order.
            if (!layout.tracks.empty() && track.start < layout.tracks.back().start)
                return false;
            layout.tracks.push_back(track);
        }
        const lsn_t leadOut = cdio_get_track_lsn(cdio_, CDIO_CDROM_LEADOUT_TRACK);
        // A lead-out before the last track's start is rejected; an equal one is accepted and
        // leaves that track empty.
        if (leadOut == CDIO_INVALID_LSN || leadOut < lsn_t(layout.tracks.back().start))
            return false;
        layout.leadOut = std::uint32_t(leadOut);
        layout_ = std::move(layout);
        return true;
    }

    std::size_t trackAt(std::uint32_t block) const
    {
        const auto it = std::upper_bound(layout_.tracks.begin(), layout_.tracks.end(), block,
                                         [](std::uint32_t b, const DiscTrack& t) { return b < t.start; });
        // Returns tracks.size() for a block before the first track, which readAudio treats as no
        // track. For example, with starts 0 and 15000, block 15000 gives index 1 and block 14999
        // gives index 0.
        return it == layout_.tracks.begin() ? layout_.tracks.size() : std::size_t(it - layout_.tracks.begin() - 1);
    }

    // Reads a run within one track; on a failing run, frame by frame up to the first bad one.
    std::uint32_t readRun(std::uint32_t block, std::uint32_t count, std::uint8_t* out)
    {
        // The whole run is tried in one call first; the frame-by-frame reads below are used only
        // when that call fails.
        if (cdio_read_audio_sectors(cdio_, out, lsn_t(block), count) == DRIVER_OP_SUCCESS)
            return count;
        std::uint32_t got = 0;
        // Stops at the first sector that fails, so got counts only good frames from block onward.
        while (got < count
               && cdio_read_audio_sector(cdio_, out + got * FRAME_BYTES, lsn_t(block + got)) == DRIVER_OP_SUCCESS)
            ++got;
        return got;
    }

    CdIo_t* cdio_;
    std::vector<bool> bigEndianTracks_;
    DiscLayout layout_;
    bool loaded_ = false;
};

}  // namespace

void silenceLibcdio()
{
    static std::once_flag once;
    // call_once installs the handler a single time, even when several threads call this at once.
    std::call_once(once, [] { cdio_log_set_handler(dropLogMessage); });
}

std::vector<RealDrive> listRealDrives()
{
    silenceLibcdio();
    std::vector<RealDrive> drives;
    char** devices = cdio_get_devices(DRIVER_DEVICE);
    if (!devices)
        return drives;
    for (char** d = devices; *d; ++d) {
        RealDrive drive;
        drive.device = *d;
        // A device that cannot be opened is still listed, under its device path.
        if (CdIo_t* cdio = cdio_open(*d, DRIVER_DEVICE)) {
            cdio_hwinfo_t hw{};
            if (cdio_get_hwinfo(cdio, &hw)) {
                drive.identification = trimmed(hw.psz_vendor);
                // Joins the non-empty parts with single spaces. For example, an empty vendor and
                // model "DVD-RW" give "DVD-RW".
                for (const char* part : {hw.psz_model, hw.psz_revision}) {
                    const std::string text = trimmed(part);
                    if (!text.empty())
                        drive.identification += (drive.identification.empty() ? "" : " ") + text;
                }
            }
            cdio_destroy(cdio);
        }
        if (drive.identification.empty())
            drive.identification = drive.device;
        drives.push_back(std::move(drive));
    }
    cdio_free_device_list(devices);
    return drives;
}

std::unique_ptr<DiscSource> openRealDrive(const std::string& device)
{
    silenceLibcdio();
    CdIo_t* cdio = cdio_open(device.c_str(), DRIVER_DEVICE);
    if (!cdio)
        return nullptr;
    // The empty vector means no track of a real drive is byte-swapped.
    return std::make_unique<LibcdioDisc>(cdio, std::vector<bool>{});
}

}  // namespace cdaudio
