/*
 * Reads a WMA file's audio properties and song texts from the objects of its ASF header.
 * ReadFromFile checks the leading header object, then visits the stated number of objects in turn,
 * stepping by each one's size. The file properties give play time, preroll, flags and the top bit
 * rate. The stream properties give channels, sample rate and bytes per second. The two description
 * objects give the texts through readText. The numbers are range-checked before the duration is
 * worked out, and reset clears every field so each read begins empty.
 */
#include "audioinfo/TWMAfile.h"

#include "audioinfo/ByteFields.h"
#include "audioinfo/ReadOnlyFile.h"
#include "audioinfo/TagTexts.h"

#include <algorithm>

namespace {

// Object identifiers: the GUIDs the ASF container defines, in their on-disk byte order.
const QByteArray kHeaderObject = QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c");
const QByteArray kFilePropertiesObject = QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365");
const QByteArray kStreamPropertiesObject = QByteArray::fromHex("9107dcb7b7a9cf118ee600c00c205365");
const QByteArray kContentDescriptionObject = QByteArray::fromHex("3326b2758e66cf11a6d900aa0062ce6c");
const QByteArray kExtendedContentDescriptionObject =
    QByteArray::fromHex("40a4d0d207e3d21197f000a0c95ea850");

constexpr qint64 kHeaderObjectSize = 30;  // id, size, object count, two reserved bytes
constexpr qint64 kObjectHeaderSize = 24;  // id and 64-bit size
constexpr qint64 kTextByteLimit = 500;    // 250 UTF-16 characters
constexpr quint32 kBroadcastFlag = 1;     // play duration and file size are not known
constexpr quint16 kTextValue = 0;

// Reads at most 500 bytes, so at most 250 UTF-16 characters, however long the stated text is;
// callers still step over the full stated length, so whatever follows a long text stays aligned.
QString readText(audioinfo::ReadOnlyFile& file, qint64 at, qint64 byteLength)
{
    return audioinfo::utf16LeText(file.readAt(at, std::min(byteLength, kTextByteLimit)));
}

} // namespace

TWMAfile::TWMAfile()
{
    reset();
}

void TWMAfile::reset()
{
    m_valid = false;
    m_fileSize = 0;
    m_maxBitRate = 0;
    m_channels = 0;
    m_sampleRate = 0;
    m_bytesPerSecond = 0;
    m_duration = 0;
    m_title.clear();
    m_artist.clear();
    m_album.clear();
    m_year.clear();
    m_genre.clear();
    m_track = 0;
    m_comment.clear();
}

bool TWMAfile::ReadFromFile(const QString& path)
{
    reset();
    audioinfo::ReadOnlyFile file(path);
    m_fileSize = file.size();
    const QByteArray header = file.readAt(0, kHeaderObjectSize);
    // Fewer than 30 bytes, or a different leading identifier, means there is no ASF header and
    // nothing more is read.
    if (file.bytesRead() < kHeaderObjectSize || !header.startsWith(kHeaderObject))
        return false;

    quint64 playDuration = 0;  // 100-ns units, preroll included
    quint64 preroll = 0;       // milliseconds
    // Starting with the broadcast flag set means a file without a file properties object gets the
    // size-based duration below.
    quint32 flags = kBroadcastFlag;
    QString trackText;
    const quint32 objectCount = audioinfo::le32(header, 24);
    qint64 position = kHeaderObjectSize;
    for (quint32 i = 0; i < objectCount; ++i) {
        const QByteArray object = file.readAt(position, kObjectHeaderSize);
        // Only the low 32 bits of the object's 64-bit size are taken.
        const qint64 size = audioinfo::le32(object, 16);
        // An object smaller than its own header would walk in place for ever.
        if (file.bytesRead() < kObjectHeaderSize || size < kObjectHeaderSize)
            break;
        const QByteArray id = object.left(16);
        if (id == kFilePropertiesObject) {
            // Field offsets here and in the stream properties count from the start of the object,
            // its 24-byte header included.
            const QByteArray properties = file.readAt(position, 104);
            playDuration = audioinfo::le64(properties, 64);
            preroll = audioinfo::le64(properties, 80);
            flags = audioinfo::le32(properties, 88);
            m_maxBitRate = audioinfo::le32(properties, 100);
        } else if (id == kStreamPropertiesObject) {
            const QByteArray stream = file.readAt(position, 90);
            m_channels = audioinfo::le16(stream, 80);
            m_sampleRate = audioinfo::le32(stream, 82);
            m_bytesPerSecond = audioinfo::le32(stream, 86);
        } else if (id == kContentDescriptionObject) {
            // Title, author, copyright, description, rating: five lengths, then the texts.
            const QByteArray lengths = file.readAt(position + kObjectHeaderSize, 10);
            qint64 at = position + kObjectHeaderSize + 10;
            for (int k = 0; k < 5; ++k) {
                const qint64 length = audioinfo::le16(lengths, 2 * k);
                if (k == 0)
                    m_title = readText(file, at, length);
                else if (k == 1)
                    m_artist = readText(file, at, length);
                else if (k == 3)
                    m_comment = readText(file, at, length);
                at += length;
            }
        } else if (id == kExtendedContentDescriptionObject) {
            const quint16 count = audioinfo::le16(file.readAt(position + kObjectHeaderSize, 2), 0);
            qint64 at = position + kObjectHeaderSize + 2;
            // The count comes from the file, so the loop also stops once the position passes the
            // end of the file.
            for (quint16 d = 0; d < count && at < m_fileSize; ++d) {
                const qint64 nameLength = audioinfo::le16(file.readAt(at, 2), 0);
                // Upper-casing makes the name matches below ignore case, so "wm/title" and
                // "WM/Title" both set the title.
                const QString name = readText(file, at + 2, nameLength).toUpper();
                at += 2 + nameLength;
                const QByteArray typeAndLength = file.readAt(at, 4);
                const quint16 type = audioinfo::le16(typeAndLength, 0);
                const qint64 valueLength = audioinfo::le16(typeAndLength, 2);
                at += 4;
                // Values of any other type are not read, but they are still stepped over by their
                // stated length at the end of the loop.
                if (type == kTextValue) {
                    const QString value = readText(file, at, valueLength);
                    if (name == u"WM/TITLE")
                        m_title = value;
                    else if (name == u"WM/AUTHOR")
                        m_artist = value;
                    else if (name == u"WM/ALBUMTITLE")
                        m_album = value;
                    else if (name == u"WM/TRACK")
                        trackText = value;
                    else if (name == u"WM/YEAR")
                        m_year = value;
                    else if (name == u"WM/GENRE")
                        m_genre = value;
                    else if (name == u"WM/DESCRIPTION")
                        m_comment = value;
                }
                at += valueLength;
            }
        }
        // Sizes under 24 were turned away above, so every step moves forward.
        position += size;
    }

    bool isNumber = false;
    // The whole text must be a number: "5" gives 5, while "5/12", an empty text or "-1" gives 0.
    m_track = trackText.toInt(&isNumber);
    if (!isNumber || m_track < 0)
        m_track = 0;

    // The accepted ranges are a top bit rate of 1–319999 bit/s, a sample rate of 8000–96000 and
    // 1–39999 bytes per second. Any value outside them, including a 0 left when a properties
    // object is absent, makes the file invalid, and its duration stays 0.
    m_valid = m_maxBitRate >= 1 && m_maxBitRate <= 319999 && (m_channels == 1 || m_channels == 2)
        && m_sampleRate >= 8000 && m_sampleRate <= 96000 && m_bytesPerSecond >= 1
        && m_bytesPerSecond <= 39999;
    if (!m_valid)
        return false;
    // The file properties say how long the audio plays (less the preroll the player waits
    // before it); only a broadcast file, which cannot know it, falls back on the size over the
    // highest bit rate, which also counts the header and packet padding as sound.
    const double playSeconds = double(playDuration) / 1e7 - double(preroll) / 1000;
    // For example, a play duration of 2,000,000,000 (200 s) with a 3000 ms preroll gives 197 s. A
    // broadcast file of 4,000,000 bytes at a top rate of 128000 bit/s gives 4e6 × 8 / 128000 = 250
    // s.
    if (!(flags & kBroadcastFlag) && playSeconds > 0)
        m_duration = playSeconds;
    else
        m_duration = double(m_fileSize) * 8 / m_maxBitRate;
    return m_valid;
}
