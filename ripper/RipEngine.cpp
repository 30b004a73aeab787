#include "ripper/RipEngine.h"

#include "mp3enc/WavToMp3.h"
#include "ripper/Playlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ripper {

namespace {

// The Vorbis writer as the rip uses it: quality 0.1, serial 0, 11 ms between blocks, which
// leaves the machine responsive while a long album is encoded.
constexpr float oggQuality = 0.1f;
constexpr int oggSerial = 0;
constexpr int oggPauseMs = 11;

// Gauge share of reading a track that an encoder follows.
constexpr int readShareBeforeEncoding = 40;

} // namespace

QString titleOfName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

RipEngine::RipEngine(QObject* parent) : QObject(parent)
{
    VorbisOut1.setInput(&WaveIn1);
    connect(&VorbisOut1, &TVorbisOut::done, this, &RipEngine::VorbisOut1done);
    connect(&VorbisOut1, &TVorbisOut::progress, this, &RipEngine::VorbisOut1Progress);
    connect(&VorbisOut1, &TVorbisOut::error, this, &RipEngine::VorbisOut1Error);
}

RipEngine::~RipEngine()
{
    // The writer removes its unfinished output when it is destroyed (right after this body);
    // the temporary files are ours.
    disconnect(&VorbisOut1, nullptr, this, nullptr);
    VorbisOut1.Stop();
    for (const Conversion& conversion : m_conversions)
        deleteIfExists(conversion.workPath);
}

void RipEngine::begin(RipJob job)
{
    m_job = std::move(job);
    m_folder = m_job.folder;
    if (m_folder.endsWith(QLatin1Char('/')) || m_folder.endsWith(QDir::separator()))
        m_folder.chop(1);
    // A conversion of an earlier rip that is still winding down is cleaned up when it ends.
    for (Conversion& conversion : m_conversions)
        conversion.stale = true;
    m_active = true;
    m_stop = false;
    m_done = 0;
    m_skipped = 0;
    m_total = checkedCount();
    m_trackGauge = 0;
    m_totalGauge = 0;
    emit progressChanged(0, 0);
}

int RipEngine::checkedCount() const
{
    int count = 0;
    for (const RipRow& row : m_job.rows)
        count += row.checked ? 1 : 0;
    return count;
}

QString RipEngine::finalPath(const RipRow& row) const
{
    return m_folder + QLatin1Char('/') + trimmedName(row);
}

QString RipEngine::workPath(const RipRow& row) const
{
    return m_job.format == RipFormat::Wav ? finalPath(row) : finalPath(row) + QStringLiteral(".convert");
}

void RipEngine::deleteIfExists(const QString& path) const
{
    if (QFileInfo(path).isFile())
        QFile::remove(path);
}

void RipEngine::setTrackGauge(int value)
{
    m_trackGauge = value;
    m_totalGauge = m_total > 0 ? m_done * 100 / m_total + m_trackGauge / m_total : 0;
    emit progressChanged(m_trackGauge, m_totalGauge);
}

void RipEngine::stop()
{
    m_stop = true;
    VorbisOut1.Stop();
}

void RipEngine::Rip_now()
{
    if (!m_active)
        return;
    if (m_stop) {
        end({RipResult::End::Stopped, {}, RipResult::Window::Close});
        return;
    }
    m_total = checkedCount();
    switch (m_job.format) {
    case RipFormat::Wav: ripWav(); break;
    case RipFormat::Mp3: ripMp3(); break;
    case RipFormat::Ogg: ripOgg(); break;
    }
}

bool RipEngine::readTrack(const RipRow& row, const QString& path, int progressScale)
{
    emit trackStarted(QStringLiteral("Track ") + row.caption);
    setTrackGauge(0);
    const TrackReadResult result = readTrackToWav(m_job.drive, {path, row.frames, row.start, progressScale}, m_stop,
                            [this](int trackProgress) { setTrackGauge(trackProgress); });
    switch (result) {
    case TrackReadResult::Complete:
    case TrackReadResult::Stopped:
        return true;
    case TrackReadResult::ReadFailed:
        fail(QStringLiteral("Track %1 could not be read from the CD, so %2 was not saved.")
                 .arg(row.caption, trimmedName(row)));
        return false;
    case TrackReadResult::FileFailed:
        fail(QStringLiteral("Track %1 could not be written to %2: the folder cannot be written to or the disk is full.")
                 .arg(row.caption, QDir::toNativeSeparators(path)));
        return false;
    }
    return false;
}

void RipEngine::ripWav()
{
    QString lastPath;
    for (const RipRow& row : m_job.rows) {
        if (!row.checked)
            continue;
        lastPath = workPath(row);
        if (!readTrack(row, lastPath, 100))
            return;
        ++m_done;
        if (m_stop)
            break;
        emit trackSaved(row.caption, lastPath);
    }
    if (m_stop) {
        deleteIfExists(lastPath);
        end({RipResult::End::Stopped, {}, RipResult::Window::Close});
        return;
    }
    succeed();
}

void RipEngine::ripMp3()
{
    const BE_CONFIG config = mp3enc::configFor(m_job.mp3);
    QString lastWork, lastFinal;
    for (const RipRow& row : m_job.rows) {
        if (!row.checked)
            continue;
        lastWork = workPath(row);
        lastFinal = finalPath(row);
        if (!readTrack(row, lastWork, readShareBeforeEncoding))
            return;
        if (m_stop) {
            lastFinal.clear();  // not written yet: a file of that name is not this rip's
            break;
        }

        mp3enc::EncodeCallbacks callbacks;
        callbacks.progress = [this](qint64 position, qint64 size) {
            setTrackGauge(readShareBeforeEncoding
                          + int(size > 0 ? position * (100 - readShareBeforeEncoding) / size : 0));
            QCoreApplication::processEvents();
        };
        callbacks.stopRequested = [this] { return m_stop; };
        const mp3enc::EncodeResult encoded = mp3enc::encodeWavToMp3(lastWork, lastFinal, config, callbacks);
        switch (encoded.outcome) {
        case mp3enc::EncodeOutcome::Finished:
        case mp3enc::EncodeOutcome::Stopped:
            break;
        case mp3enc::EncodeOutcome::StreamNotOpened:
            fail(encoded.message, RipResult::Window::Close);
            return;
        case mp3enc::EncodeOutcome::Failed:
            fail(encoded.message, RipResult::Window::StayOpen);
            return;
        case mp3enc::EncodeOutcome::FailedFinishing:
            fail(encoded.message, RipResult::Window::StayOpenCaptionClose);
            return;
        }
        deleteIfExists(lastWork);
        ++m_done;
        if (m_stop)
            break;
        if (!tagMp3(row, lastFinal))
            return;
        emit trackSaved(row.caption, lastFinal);
    }
    if (m_stop) {
        deleteIfExists(lastWork);
        deleteIfExists(lastFinal);
        end({RipResult::End::Stopped, {}, RipResult::Window::Close});
        return;
    }
    succeed();
}

bool RipEngine::tagMp3(const RipRow& row, const QString& path)
{
    m_tag.reset();
    m_tag.setTitle(titleOfName(trimmedName(row)));
    m_tag.setArtist(m_job.artist);
    m_tag.setAlbum(m_job.album);
    m_tag.setGenre(m_job.genre);
    if (m_tag.SaveToFile(path))
        return true;
    fail(QStringLiteral("Track %1: the tag could not be written to %2.").arg(row.caption, QDir::toNativeSeparators(path)));
    return false;
}

void RipEngine::ripOgg()
{
    bool finished = true;
    m_skipped = 0;
    for (const RipRow& row : m_job.rows) {
        if (!row.checked)
            continue;
        if (m_skipped != m_done) {
            ++m_skipped;  // converted by an earlier call
            continue;
        }
        const QString work = workPath(row);
        if (!readTrack(row, work, readShareBeforeEncoding))
            return;
        if (m_stop) {
            deleteIfExists(work);
            break;
        }
        // A busy writer (an earlier rip's conversion winding down) refuses at once; its input
        // and output must not change under it.
        if (VorbisOut1.isBusy()) {
            deleteIfExists(work);
            fail(VorbisOut1.Run());
            return;
        }
        finished = false;
        WaveIn1.setFileName(work);
        VorbisOut1.setInput(&WaveIn1);
        VorbisOut1.setFileName(finalPath(row));
        VorbisOut1.setQuality(oggQuality);
        VorbisOut1.setSerial(oggSerial);
        VorbisOut1.setPause(oggPauseMs);
        VorbisOut1.setTitle(titleOfName(trimmedName(row)));
        VorbisOut1.setArtist(m_job.artist);
        VorbisOut1.setAlbum(m_job.album);
        VorbisOut1.setGenre(m_job.genre);
        if (const QString refusal = VorbisOut1.Run(); !refusal.isEmpty()) {
            deleteIfExists(work);
            fail(refusal);
            return;
        }
        m_conversions.push_back({row.caption, work, finalPath(row), false});
        break;
    }
    if (m_stop) {
        end({RipResult::End::Stopped, {}, RipResult::Window::Close});
        return;
    }
    if (finished)
        succeed();
}

std::optional<RipEngine::Conversion> RipEngine::takeConversion()
{
    if (m_conversions.empty())
        return std::nullopt;
    Conversion conversion = m_conversions.front();
    m_conversions.pop_front();
    deleteIfExists(conversion.workPath);
    if (!conversion.stale)
        return conversion;
    deleteIfExists(conversion.finalPath);  // an earlier rip was stopped during this one
    return std::nullopt;
}

void RipEngine::VorbisOut1done()
{
    const std::optional<Conversion> conversion = takeConversion();
    if (!conversion)
        return;
    if (m_stop)
        deleteIfExists(conversion->finalPath);
    ++m_done;
    if (!m_stop)
        emit trackSaved(conversion->caption, conversion->finalPath);
    Rip_now();
}

void RipEngine::VorbisOut1Progress(int percent)
{
    if (!m_conversions.empty() && !m_conversions.front().stale)
        setTrackGauge(percent * 60 / 100 + 40);
}

void RipEngine::VorbisOut1Error(const QString& message)
{
    const std::optional<Conversion> conversion = takeConversion();
    if (!conversion)
        return;
    deleteIfExists(conversion->finalPath);
    if (m_stop)
        end({RipResult::End::Stopped, {}, RipResult::Window::Close});
    else
        fail(QStringLiteral("Track %1: %2").arg(conversion->caption, message));
}

void RipEngine::succeed()
{
    if (m_job.createPlaylist && !writeRipPlaylist(m_folder, m_job.rows)) {
        fail(QStringLiteral("The playlist could not be written to %1.")
                 .arg(QDir::toNativeSeparators(m_folder + QStringLiteral("/Playlist.pls"))));
        return;
    }
    end({RipResult::End::Finished, {}, RipResult::Window::Close});
}

void RipEngine::fail(const QString& message, RipResult::Window window)
{
    end({RipResult::End::Failed, message, window});
}

void RipEngine::end(RipResult result)
{
    m_active = false;
    emit finished(result);
}

} // namespace ripper
