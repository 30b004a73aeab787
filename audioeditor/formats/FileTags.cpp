/*
 * Fills a FileInfo from the tags the opened reader reports, then from a second source for two
 * kinds. MPEG files that carry an ID3 tag get a second FFmpeg probe. PCM files get libsndfile's
 * string chunks. The FFmpeg pass reassigns every field, while the libsndfile pass overwrites only
 * the fields it finds. Description and SampleRate are set last from the reader. tagPairs goes the
 * other way, turning the fields into name/value pairs.
 */
#include "audioeditor/formats/FileTags.h"

#include "audioeditor/formats/FormatDescription.h"
#include "decoders/FfmpegReader.h"

#include <QFile>

#include <sndfile.h>

#include <utility>

namespace audioeditor::formats {

namespace {

// Names a field goes by in the containers the decoders report tags from: Vorbis comments,
// FFmpeg's generic keys, ASF's WM/ attributes and RIFF INFO ids.
struct FieldNames {
    // A pointer to one QString member of FileInfo, so a single loop can assign any text field.
    QString FileInfo::*field;
    std::initializer_list<const char*> names;
};

const FieldNames kTextFields[] = {
    {&FileInfo::Title, {"title", "INAM"}},
    {&FileInfo::Artist, {"artist", "author", "IART"}},
    {&FileInfo::Album, {"album", "WM/AlbumTitle", "IPRD"}},
    {&FileInfo::Copyright, {"copyright", "ICOP"}},
    {&FileInfo::URL, {"url", "WM/URL", "contact", "WM/AuthorURL"}},
    {&FileInfo::Composer, {"composer", "WM/Composer"}},
    {&FileInfo::EncodedBy, {"encoded_by", "encodedby", "WM/EncodedBy", "ISFT"}},
    {&FileInfo::Comment, {"comment", "description", "ICMT"}},
};

// Names are tried in the given order; the first non-empty value wins and is returned trimmed.
QString firstTag(const decoders::AudioReader& reader, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const std::string value = reader.tag(name);
        if (!value.empty())
            return QString::fromStdString(value).trimmed();
    }
    return QString();
}

// Reads digits until the first non-digit: "2024-05-01" gives 2024 and "7/12" gives 7. Text that
// starts with a non-digit gives 0, which FileInfo reads as none.
int leadingNumber(const QString& text)
{
    // "2024-05-01", "7/12": the number in front.
    int value = 0;
    for (QChar c : text.trimmed()) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
        // Stops before the int can overflow; a run of digits that large counts as no number at
        // all.
        if (value > 100000000)
            return 0;
    }
    return value;
}

int genreFromText(const QString& text)
{
    // "(17)", "17" and "Rock" all name genre 17.
    QString t = text.trimmed();
    // "(17)Rock" is cut to "17" by taking the characters between the parentheses: mid(1, 3 - 1).
    if (t.startsWith(u'(') && t.contains(u')'))
        t = t.mid(1, t.indexOf(u')') - 1);
    bool number = false;
    const int index = t.toInt(&number);
    // A number outside 0 to 141 gives -1 without a name lookup. Only non-numeric text is matched
    // by name, using the untrimmed original.
    if (number)
        return index >= 0 && index < kGenreNameCount ? index : -1;
    return genreIndex(text);
}

void readDecoderTags(const decoders::AudioReader& reader, FileInfo& info)
{
    // Every text field is assigned, even with an empty value, so this call replaces whatever the
    // fields held before.
    for (const FieldNames& f : kTextFields)
        info.*f.field = firstTag(reader, f.names);
    info.Genre = genreFromText(firstTag(reader, {"genre", "WM/Genre", "IGNR"}));
    info.Year = leadingNumber(firstTag(reader, {"date", "year", "WM/Year", "ICRD"}));
    info.Track = leadingNumber(firstTag(reader, {"tracknumber", "track", "WM/TrackNumber"}));
}

void readSndfileStrings(const QString& path, FileInfo& info)
{
    SF_INFO sfinfo{};
    // The SF_INFO is zeroed so libsndfile detects the format from the header. A file it cannot
    // open leaves info as the decoder filled it.
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &sfinfo);
    if (!file)
        return;
    const auto get = [file](int id) {
        const char* value = sf_get_string(file, id);
        return value ? QString::fromUtf8(value).trimmed() : QString();
    };
    const std::pair<int, QString FileInfo::*> strings[] = {
        {SF_STR_TITLE, &FileInfo::Title},         {SF_STR_ARTIST, &FileInfo::Artist},
        {SF_STR_ALBUM, &FileInfo::Album},         {SF_STR_COPYRIGHT, &FileInfo::Copyright},
        {SF_STR_COMMENT, &FileInfo::Comment},     {SF_STR_SOFTWARE, &FileInfo::EncodedBy},
    };
    // Only non-empty strings overwrite, so fields the decoder already found survive when the chunk
    // lacks them.
    for (const auto& [id, field] : strings)
        if (QString value = get(id); !value.isEmpty())
            info.*field = value;
    if (QString genre = get(SF_STR_GENRE); !genre.isEmpty())
        info.Genre = genreFromText(genre);
    // A year or track that parses to 0 is treated as absent and keeps the earlier value.
    if (int year = leadingNumber(get(SF_STR_DATE)))
        info.Year = year;
    if (int track = leadingNumber(get(SF_STR_TRACKNUMBER)))
        info.Track = track;
    sf_close(file);
}

// An ID3v2 tag at the start or an ID3v1 tag at the end; most MP3 files with tags have one.
bool hasId3(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.read(3) == "ID3")
        return true;
    // An ID3v1 tag is the last 128 bytes of the file, starting with "TAG". A shorter file or a
    // failed seek means no tag.
    return file.size() >= 128 && file.seek(file.size() - 128) && file.read(3) == "TAG";
}

void readId3(const QString& path, FileInfo& info)
{
    // mpg123 passes on only title and artist; FFmpeg reads every ID3v2 and ID3v1 field (and
    // costs a second probe of the file, so only when there is a tag to read).
    if (!hasId3(path))
        return;
    std::string why;
    // A second reader is opened only to read its tags. If it fails to open, the first pass's
    // fields stay unchanged and the reason in why is discarded.
    if (auto tags = decoders::FfmpegReader::open(QFile::encodeName(path).toStdString(), why))
        readDecoderTags(*tags, info);
}

} // namespace

FileInfo readFileInfo(const QString& path, const decoders::AudioReader& reader)
{
    FileInfo info;
    readDecoderTags(reader, info);
    // This runs after the first pass so the richer source gets the last word. Other kinds keep
    // only the decoder's tags.
    if (reader.kind() == decoders::ReaderKind::Mpeg)
        readId3(path, info);
    else if (reader.kind() == decoders::ReaderKind::Pcm)
        readSndfileStrings(path, info);
    info.Description = describeFormat(path, reader);
    info.SampleRate = int(reader.sampleRate());
    return info;
}

decoders::Tags tagPairs(const FileInfo& info)
{
    decoders::Tags pairs;
    const auto add = [&pairs](const char* name, const QString& value) {
        // Whitespace-only values are left out, and kept values are trimmed.
        if (!value.trimmed().isEmpty())
            pairs.emplace_back(name, value.trimmed().toStdString());
    };
    add("title", info.Title);
    add("artist", info.Artist);
    add("album", info.Album);
    // Genre -1 maps to an empty name, so no "genre" pair is added.
    add("genre", GenreName(info.Genre));
    add("copyright", info.Copyright);
    // A Year or Track of 0 or below becomes an empty string and is omitted.
    add("date", info.Year > 0 ? QString::number(info.Year) : QString());
    add("track", info.Track > 0 ? QString::number(info.Track) : QString());
    add("url", info.URL);
    add("composer", info.Composer);
    add("encoded_by", info.EncodedBy);
    add("comment", info.Comment);
    return pairs;
}

} // namespace audioeditor::formats
