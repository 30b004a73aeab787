// Tags are outside input: any file must load without harm, and a tag saved over it must keep
// every byte after the old ID3v2 tag. The frame walk (all versions, unsynchronisation, extended
// headers, footers, frame flags) is also driven directly over the bytes, whole and with the
// bodies cut short as the player reads them, and every frame is laid out as version 2.3.
#include "tags/ID3v1.h"
#include "tags/ID3v2.h"
#include "tags/ID3v2Fields.h"
#include "tags/ID3v2FrameLayout.h"
#include "tags/ID3v2FrameWalk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

// Rebuilt files are synced to disk; on a RAM file system that costs nothing.
QString workFolderTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/fuzz_id3-XXXXXX");
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the audio starts: after the ID3v2 tag (and the footer a version 4 tag announces) when
// its stated size fits the file, else at 0.
qint64 audioStart(const QByteArray& file)
{
    if (file.size() < 10 || !file.startsWith("ID3"))
        return 0;
    const auto b = [&](int i) { return qint64(quint8(file.at(i))); };
    const qint64 footer = b(3) == 4 && (b(5) & 0x10) ? 10 : 0;
    const qint64 size = (b(6) << 21) + (b(7) << 14) + (b(8) << 7) + b(9) + 10 + footer;
    return size > file.size() ? 0 : size;
}

// The walk and the layout on the bytes themselves, without a file. True when the frames of the
// tag can be reached (its extended header fits the tag).
bool walkBytes(const QByteArray& input)
{
    using namespace tags::id3v2;
    QByteArray bytes = input;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    const Header header = parseHeader(bytes.left(HeaderSize), bytes.size());
    const FrameWalk whole = walkFrames(buffer, header, {}, WholeBodies);
    for (const StoredFrame& frame : whole.frames) {
        if (!frame.wholeBody())
            abort();
        (void)frameData(frame, header);
        if (frameAsVersion23(frame, header).size() < FrameHeaderSize)
            abort();
    }
    (void)shownFields(whole, header, FrameValueLimit);
    // Bodies read only for the fields, and only their first bytes: the same frames in the same order.
    const FrameWalk limited = walkFrames(buffer, header, holdsAField, 16);
    if (limited.frames.size() > whole.frames.size())
        abort();
    for (size_t i = 0; i < limited.frames.size(); ++i)
        if (limited.frames[i].id != whole.frames[i].id || limited.frames[i].body.size() > 16)
            abort();
    return whole.stop != FrameWalk::Stop::ExtendedHeader;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(workFolderTemplate());
    const QString path = dir.filePath(QStringLiteral("song.mp3"));
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
            return 0;
    }

    TID3v1 v1;
    if (v1.LoadFromFile(path) != (size >= 128))
        abort();
    (void)v1.tagBytes();

    TID3v2 v2;
    if (v2.LoadFromFile(path) != (size >= 10))
        abort();
    if (readAll(path) != input)
        abort();

    const bool framesReachable = walkBytes(input);

    // Saving the loaded tag back replaces only the old tag, and saving what that gives again
    // changes nothing: every frame is kept, byte for byte once it is in the version 2.3 layout.
    // A tag whose frames cannot be reached is not saved over at all.
    if (size >= 10) {
        if (!framesReachable) {
            if (v2.SaveToFile(path) || readAll(path) != input)
                abort();
            return 0;
        }
        if (!v2.SaveToFile(path))
            abort();
        const QByteArray saved = readAll(path);
        if (saved != v2.tagBytes() + input.mid(audioStart(input)))
            abort();
        TID3v2 again;
        if (!again.LoadFromFile(path) || !again.SaveToFile(path) || readAll(path) != saved)
            abort();
    }
    return 0;
}
