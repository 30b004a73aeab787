/*
 * Fills a TStreamInfo from one of four file-information readers, chosen by the file's upper-cased
 * extension, and answers which library family can play the file. read() clears `info` first, so a
 * file no reader takes keeps only FileName. readWav, readMpeg and the shared readTagged template
 * (Ogg Vorbis and WMA) each call ReadFromFile and then copy that reader's fields. Durations pass
 * through msOf to become milliseconds. The readers are members and are reused for every file.
 */
#include "player/StreamInfoReader.h"

#include <QFileInfo>

#include <cmath>

namespace {

// Rounds to the nearest millisecond (2.3456 s gives 2346 ms); zero, negative or NaN seconds all
// give 0, because the comparison fails for each of them.
std::uint32_t msOf(double seconds)
{
    return seconds > 0 ? std::uint32_t(std::llround(seconds * 1000.0)) : 0;
}

} // namespace

StreamInfoReader::Family StreamInfoReader::read(const QString& path, TStreamInfo& info)
{
    // Clears everything an earlier file set, so a reader that fails leaves nothing stale behind.
    info = TStreamInfo{};
    info.FileName = QFileInfo(path).fileName();
    const QString suffix = QFileInfo(path).suffix();
    // QFileInfo::suffix() takes the text after the last dot, so "a.tar.ogg" gives ".OGG" and
    // "Song.Mp3" gives ".MP3"; a name without a suffix gives an empty text, which matches no case
    // below.
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toUpper();
    if (extension == QLatin1String(".WAV"))
        return readWav(path, info) ? Family::Library : Family::None;
    if (extension == QLatin1String(".MP3"))
        return readMpeg(path, info) ? Family::Library : Family::None;
    if (extension == QLatin1String(".OGG"))
        return readTagged(m_ogg, path, info) ? Family::Library : Family::None;
    // WMA is reported as its own family because the WMA add-on plays it, not the library's
    // streams.
    if (extension == QLatin1String(".WMA"))
        return readTagged(m_wma, path, info) ? Family::Wma : Family::None;
    return Family::None;
}

bool StreamInfoReader::readWav(const QString& path, TStreamInfo& info)
{
    if (!m_wav.ReadFromFile(path))
        return false;
    info.FileSize = std::uint32_t(m_wav.fileSize());
    info.SampleRate = m_wav.sampleRate();
    info.Duration = msOf(m_wav.duration());
    info.Channels = m_wav.channels();
    return true;
}

bool StreamInfoReader::readMpeg(const QString& path, TStreamInfo& info)
{
    if (!m_mpeg.ReadFromFile(path))
        return false;
    info.FileSize = std::uint32_t(m_mpeg.fileLength());
    info.SampleRate = std::uint32_t(m_mpeg.sampleRate());
    info.BitRate = std::uint32_t(m_mpeg.bitRate());
    info.Duration = msOf(m_mpeg.duration());
    info.Title = m_mpeg.title();
    info.Artist = m_mpeg.artist();
    info.Album = m_mpeg.album();
    info.Year = m_mpeg.year();
    info.Genre = m_mpeg.genre();
    // Without an ID3v1 tag the genre number stays 0, whatever genreID() would return.
    info.GenreID = m_mpeg.id3v1().exists() ? m_mpeg.genreID() : 0;
    info.Track = std::uint8_t(m_mpeg.track());
    info.Comment = m_mpeg.comment();
    // Only the text "Mono" counts as one channel; every other channel mode counts as two.
    info.Channels = m_mpeg.channelModeText() == QLatin1String("Mono") ? 1 : 2;
    return true;
}

// Serves any reader that has these member names, here Ogg Vorbis and WMA; unlike readMpeg it sets
// no GenreID.
template <typename Reader>
bool StreamInfoReader::readTagged(Reader& reader, const QString& path, TStreamInfo& info)
{
    if (!reader.ReadFromFile(path))
        return false;
    info.FileSize = std::uint32_t(reader.fileSize());
    info.SampleRate = reader.sampleRate();
    info.BitRate = std::uint32_t(reader.bitRate());
    info.Duration = msOf(reader.duration());
    info.Channels = reader.channels();
    info.Title = reader.title();
    info.Artist = reader.artist();
    info.Album = reader.album();
    info.Year = reader.year();
    info.Genre = reader.genre();
    info.Track = std::uint8_t(reader.track());
    info.Comment = reader.comment();
    return true;
}
