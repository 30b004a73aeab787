/*
 * Reads CD audio frames through libcdio's paranoia layer in full verification mode. open builds
 * the Handles bundle in order: the device, its cdda drive, then the paranoia state. It refuses
 * with a message at the first step that fails, and Handles frees the parts in reverse order. read
 * returns frames from a start block until it meets a block off the disc, a non-audio block or a
 * failed read. It records in m_unsettled each block whose read reported a skip or read error, and
 * keeps the last sector read, so asking for that block again copies it instead of rereading it.
 * m_next tracks where paranoia stands, so a seek happens only when a request jumps.
 */
#include "cdaudio/ParanoiaReader.h"

#include "cdaudio/LibcdioDisc.h"

#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <bit>
#include <cstring>

namespace cdaudio {

namespace {

constexpr std::size_t FRAME_BYTES = CDIO_CD_FRAMESIZE_RAW;
static_assert(FRAME_BYTES == 2352);

// Paranoia's callback carries no context of its own; each reading thread counts its own.
thread_local std::uint64_t unsettledOnThisThread = 0;

// Only skips and read errors mark a block unsettled; other callback modes are ignored.
void noteEvent(long, paranoia_cb_mode_t mode)
{
    if (mode == PARANOIA_CB_SKIP || mode == PARANOIA_CB_READERR)
        ++unsettledOnThisThread;
}

} // namespace

struct ParanoiaReader::Handles {
    CdIo_t* cdio = nullptr;
    cdrom_drive_t* drive = nullptr;
    cdrom_paranoia_t* paranoia = nullptr;

    // Frees in reverse order of creation. The drive is closed without freeing the CdIo_t, so
    // cdio_destroy frees that only once.
    ~Handles()
    {
        if (paranoia)
            cdio_paranoia_free(paranoia);
        if (drive)
            cdio_cddap_close_no_free_cdio(drive);
        if (cdio)
            cdio_destroy(cdio);
    }
};

std::unique_ptr<ParanoiaReader> ParanoiaReader::open(const std::string& device, std::string* error)
{
    silenceLibcdio();
    const auto refuse = [error, &device](const char* why) {
        if (error)
            *error = device + ": " + why;
        return nullptr;
    };
    auto handles = std::make_unique<Handles>();
    handles->cdio = cdio_open(device.c_str(), DRIVER_UNKNOWN);
    if (!handles->cdio)
        return refuse("cannot be opened");
    handles->drive = cdio_cddap_identify_cdio(handles->cdio, CDDA_MESSAGE_FORGETIT, nullptr);
    if (!handles->drive)
        return refuse("is no drive for audio reads");
    if (cdio_cddap_open(handles->drive) != 0)
        return refuse("holds no audio disc");
    // Paranoia would guess the disc's byte order from the first audio it reads and swap
    // accordingly: quiet or synthetic audio can fool that guess. Drives give CD audio
    // little-endian, as the plain reads take it; "the host's order" turns the swap off.
    handles->drive->bigendianp = std::endian::native == std::endian::big ? 1 : 0;
    handles->paranoia = cdio_paranoia_init(handles->drive);
    if (!handles->paranoia)
        return refuse("cannot be read with verification");
    cdio_paranoia_modeset(handles->paranoia, PARANOIA_MODE_FULL);
    return std::unique_ptr<ParanoiaReader>(new ParanoiaReader(std::move(handles)));
}

ParanoiaReader::ParanoiaReader(std::unique_ptr<Handles> handles)
    : m_handles(std::move(handles))
{
}

ParanoiaReader::~ParanoiaReader() = default;

bool ParanoiaReader::isAudio(std::int32_t lsn) const
{
    // Maps the sector to its track number. 0 or below means no track holds that sector.
    const int track = cdio_cddap_sector_gettrack(m_handles->drive, lsn);
    return track > 0 && cdio_cddap_track_audiop(m_handles->drive, track_t(track)) == 1;
}

std::uint32_t ParanoiaReader::read(std::uint32_t start, std::uint32_t frames, std::uint8_t* out)
{
    const lsn_t first = cdio_cddap_disc_firstsector(m_handles->drive);
    const lsn_t last = cdio_cddap_disc_lastsector(m_handles->drive);
    std::uint32_t done = 0;
    for (; done < frames; ++done) {
        const std::int64_t block = std::int64_t(start) + done;
        std::uint8_t* target = out + std::size_t(done) * FRAME_BYTES;
        if (block == m_lastBlock) {
            std::memcpy(target, m_lastSector.data(), FRAME_BYTES);
            continue;
        }
        // Stops at the first block outside the disc or in a data track. The caller sees this as a
        // short count.
        if (block < first || block > last || !isAudio(std::int32_t(block)))
            break;
        if (block != m_next)
            cdio_paranoia_seek(m_handles->paranoia, std::int32_t(block), SEEK_SET);
        // Reset before each read, so any events counted belong to this block alone.
        unsettledOnThisThread = 0;
        const std::int16_t* sector = cdio_paranoia_read_limited(m_handles->paranoia, noteEvent, PARANOIA_RETRIES);
        if (!sector) {
            // After a failed read, paranoia's position is unknown. -1 matches no block, so the
            // next read seeks.
            m_next = -1;
            break;
        }
        if (unsettledOnThisThread > 0)
            m_unsettled.push_back(std::uint32_t(block));
        std::memcpy(target, sector, FRAME_BYTES);
        m_lastSector.assign(target, target + FRAME_BYTES);
        m_lastBlock = block;
        m_next = block + 1;
    }
    // A count below `frames` tells where reading stopped; only the first `done` frames of `out`
    // are filled.
    return done;
}

} // namespace cdaudio
