#include "cdwriter/LibburnRecorder.h"

#include "cdwriter/BurnRun.h"
#include "cdwriter/DataDiscImage.h"
#include "cdwriter/WriteCodes.h"

#include <cdio/cdio.h>
#include <libburn/libburn.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace burn;

namespace cdwriter {

namespace {

constexpr int kAudioBlockBytes = 2352;
constexpr int kCdSpeedKb = 176;

// A grabbed drive, released when the object goes.
class Grab {
public:
    Grab(const QByteArray& address, bool load)
    {
        initBurnLibraries();
        if (burn_drive_scan_and_grab(&m_info, const_cast<char*>(address.constData()), load ? 1 : 0) <= 0)
            m_info = nullptr;
    }
    ~Grab() { release(false); }
    void release(bool eject)
    {
        if (!m_info)
            return;
        burn_drive_release(m_info[0].drive, eject ? 1 : 0);
        burn_drive_info_free(m_info);
        m_info = nullptr;
    }
    burn_drive* drive() const { return m_info ? m_info[0].drive : nullptr; }

private:
    burn_drive_info* m_info = nullptr;
};

// The libburn source of one audio track: pulls whole blocks from the feed, hands libburn
// whatever size it asks for.
struct AudioSourceData {
    AudioTrackFeed* feed = nullptr;
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(kAudioBlockBytes);
    int blockUsed = kAudioBlockBytes;   // bytes of `block` already handed out
    int blocksRead = 0;
    bool failed = false;
};

int readAudio(burn_source* source, unsigned char* buffer, int size)
{
    auto* data = static_cast<AudioSourceData*>(source->data);
    int done = 0;
    while (done < size) {
        if (data->blockUsed == kAudioBlockBytes) {
            if (data->failed)
                return -1;
            if (data->blocksRead == data->feed->blocks)
                break;
            if (!data->feed->read(data->block.data(), 1)) {
                data->failed = true;
                return -1;
            }
            ++data->blocksRead;
            data->blockUsed = 0;
        }
        const int count = std::min(size - done, kAudioBlockBytes - data->blockUsed);
        std::memcpy(buffer + done, data->block.data() + data->blockUsed, std::size_t(count));
        data->blockUsed += count;
        done += count;
    }
    return done;
}

off_t audioSize(burn_source* source)
{
    return off_t(static_cast<AudioSourceData*>(source->data)->feed->blocks) * kAudioBlockBytes;
}

int setAudioSize(burn_source*, off_t) { return 1; }

void freeAudio(burn_source* source) { delete static_cast<AudioSourceData*>(source->data); }

burn_source* audioSource(AudioTrackFeed& feed)
{
    auto* source = static_cast<burn_source*>(calloc(1, sizeof(burn_source)));
    source->refcount = 1;
    source->read = readAudio;
    source->get_size = audioSize;
    source->set_size = setAudioSize;
    source->free_data = freeAudio;
    source->data = new AudioSourceData{&feed};
    return source;
}

// A CD-TEXT field in the block's default character set, ISO-8859-1 (characters outside it
// become '?'), at most 80 characters, control characters as blanks, NUL-terminated as libburn
// takes it; empty for none.
QByteArray cdTextField(const QString& text)
{
    if (text.isEmpty())
        return {};
    QByteArray latin1 = text.left(80).toLatin1();
    for (char& c : latin1)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';  // a NUL would end the field, other control characters garble it
    latin1.append('\0');
    return latin1;
}

void setCdText(burn_track* track, int packType, const QString& text)
{
    QByteArray field = cdTextField(text);
    if (!field.isEmpty())
        burn_track_set_cdtext(track, 0, packType, const_cast<char*>(""),
                              reinterpret_cast<unsigned char*>(field.data()), int(field.size()), 0);
}

void setCdText(burn_session* session, int packType, const QString& text)
{
    QByteArray field = cdTextField(text);
    if (!field.isEmpty())
        burn_session_set_cdtext(session, 0, packType, const_cast<char*>(""),
                                reinterpret_cast<unsigned char*>(field.data()), int(field.size()), 0);
}

} // namespace

LibburnRecorder::LibburnRecorder(ScannedDrive drive) : m_drive(std::move(drive)) {}

int LibburnRecorder::maxWriteSpeed() const
{
    std::lock_guard lock(m_stateLock);
    return m_maxSpeed;
}

bool LibburnRecorder::setWriteSpeed(int speed)
{
    return speed > 0;  // applied when the next write grabs the drive
}

DiscInfo LibburnRecorder::disc()
{
    std::unique_lock busy(m_lock, std::try_to_lock);
    if (!busy.owns_lock()) {
        std::lock_guard lock(m_stateLock);
        return m_lastDisc;
    }
    DiscInfo info;
    int speed = 0;
    Grab grab(m_drive.address, false);
    if (burn_drive* drive = grab.drive()) {
        burn_disc_status status = burn_disc_get_status(drive);
        for (int tries = 0; status == BURN_DISC_UNREADY && tries < 50; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            status = burn_disc_get_status(drive);
        }
        info.present = status != BURN_DISC_EMPTY && status != BURN_DISC_UNGRABBED;
        switch (status) {
        case BURN_DISC_BLANK: info.status = DiscStatusEmpty; break;
        case BURN_DISC_APPENDABLE: info.status = DiscStatusOpen; break;
        case BURN_DISC_FULL: info.status = DiscStatusClosed; break;
        default: info.status = DiscStatusOther; break;
        }
        int profile = 0;
        char name[80] = {};
        burn_disc_get_profile(drive, &profile, name);
        // 0x08 CD-ROM, 0x09 CD-R, 0x0a CD-RW: all CD-DA or CD-ROM media to the burner.
        info.type = profile >= 0x08 && profile <= 0x0a ? DiscTypeCdRom : DiscTypeOther;
        info.erasable = info.present && burn_disc_erasable(drive);
        if (info.status == DiscStatusEmpty || info.status == DiscStatusOpen)
            info.capacityBlocks = int(burn_disc_available_space(drive, nullptr) / 2048);
        speed = burn_drive_get_write_speed(drive) / kCdSpeedKb;
    }
    std::lock_guard lock(m_stateLock);
    m_lastDisc = info;
    if (speed > 0)
        m_maxSpeed = speed;
    return info;
}

bool LibburnRecorder::eject()
{
    std::unique_lock busy(m_lock, std::try_to_lock);
    if (!busy.owns_lock())
        return false;
    Grab grab(m_drive.address, false);
    if (!grab.drive())
        return false;
    grab.release(true);
    return true;
}

bool LibburnRecorder::load()
{
    std::unique_lock busy(m_lock, std::try_to_lock);
    if (!busy.owns_lock())
        return false;
    // libburn loads the tray when it grabs; libcdio closes it without grabbing.
    const driver_return_code_t result = cdio_close_tray(m_drive.address.constData(), nullptr);
    return result == DRIVER_OP_SUCCESS;
}

RunOutcome LibburnRecorder::writeAudio(std::vector<AudioTrackFeed>& tracks, const WriteSettings& settings,
                                       WriteProgress& progress)
{
    std::lock_guard busy(m_lock);
    Grab grab(m_drive.address, true);
    burn_drive* drive = grab.drive();
    if (!drive)
        return RunOutcome::deviceFailure(DeviceErrorNotReady, takeBurnMessages());
    if (burn_disc_get_status(drive) != BURN_DISC_BLANK)
        return RunOutcome::deviceFailure(DeviceErrorDiscIncompatible, QStringLiteral("The disc is not blank"));

    burn_disc* disc = burn_disc_create();
    burn_session* session = burn_session_create();
    burn_disc_add_session(disc, session, BURN_POS_END);
    setCdText(session, 0x80, settings.discTitle);
    setCdText(session, 0x81, settings.discPerformer);
    std::vector<burn_track*> burnTracks;
    std::vector<burn_source*> sources;
    BurnLayout layout;
    layout.audio = true;
    for (AudioTrackFeed& feed : tracks) {
        burn_track* track = burn_track_create();
        burn_track_define_data(track, 0, 0, 1, BURN_AUDIO);
        burn_source* source = audioSource(feed);
        // About four seconds of sound between the decoder and the drive.
        burn_source* fifo = burn_fifo_source_new(source, kAudioBlockBytes, 300, 0);
        burn_source_free(source);
        burn_track_set_source(track, fifo);
        setCdText(track, 0x80, feed.title);
        setCdText(track, 0x81, feed.performer);
        burn_session_add_track(session, track, BURN_POS_END);
        burnTracks.push_back(track);
        sources.push_back(fifo);
        layout.trackBlocks.push_back(feed.blocks);
    }
    const RunOutcome outcome = runBurn(drive, disc, layout, settings, progress);
    for (burn_source* source : sources)
        burn_source_free(source);
    for (burn_track* track : burnTracks)
        burn_track_free(track);
    burn_session_free(session);
    burn_disc_free(disc);
    return outcome;
}

RunOutcome LibburnRecorder::writeData(DataTrackFeed& track, const WriteSettings& settings, WriteProgress& progress)
{
    std::lock_guard busy(m_lock);
    return burnDataTrack(m_drive.address, track, settings, progress);
}

RunOutcome LibburnRecorder::erase(bool quick)
{
    std::lock_guard busy(m_lock);
    Grab grab(m_drive.address, true);
    burn_drive* drive = grab.drive();
    if (!drive)
        return RunOutcome::deviceFailure(DeviceErrorNotReady, takeBurnMessages());
    if (burn_disc_get_status(drive) == BURN_DISC_EMPTY)
        return RunOutcome::deviceFailure(DeviceErrorNoDisc);
    if (!burn_disc_erasable(drive))
        return RunOutcome::deviceFailure(DeviceErrorNotErasable);
    burn_disc_erase(drive, quick ? 1 : 0);
    burn_progress state{};
    while (burn_drive_get_status(drive, &state) != BURN_DRIVE_IDLE)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (burn_disc_get_status(drive) != BURN_DISC_BLANK)
        return RunOutcome::deviceFailure(DeviceErrorNotErasable, takeBurnMessages());
    return RunOutcome::complete();
}

} // namespace cdwriter
