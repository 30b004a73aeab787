/*
 * Wraps LAME's ID3 tag writer. It collects LAME's genre list once into a QStringList indexed by
 * genre number. It also renders a FileInfo into an ID3v2-only tag in a short-lived LAME context
 * that is closed before returning.
 */
#include "audioeditor/formats/Id3Tag.h"

#include <lame/lame.h>

#include <vector>

namespace audioeditor::formats {

const QStringList& id3GenreNames()
{
    // A function-local static is built once, on first call, even with several threads calling.
    static const QStringList names = [] {
        std::vector<QString> byNumber;
        id3tag_genre_list(
            [](int number, const char* name, void* cookie) {
                auto& list = *static_cast<std::vector<QString>*>(cookie);
                // Numbers outside 0 to 255 are dropped. Gaps stay as empty strings, so a position
                // in the list always equals the genre number.
                if (number >= 0 && number < 256) {
                    if (int(list.size()) <= number)
                        list.resize(std::size_t(number) + 1);
                    list[std::size_t(number)] = QString::fromLatin1(name);
                }
            },
            &byNumber);
        return QStringList(byNumber.begin(), byNumber.end());
    }();
    return names;
}

QByteArray id3v2TagFor(const FileInfo& info)
{
    // With no tag field set, no LAME context is made and the result is empty.
    if (!info.hasTags())
        return QByteArray();
    lame_t lame = lame_init();
    if (!lame)
        return QByteArray();
    id3tag_init(lame);
    id3tag_add_v2(lame);
    // v2 only, so no ID3v1 trailer is produced.
    id3tag_v2_only(lame);
    // toLatin1 turns characters outside ISO-8859-1 into '?'.
    const auto latin1 = [](const QString& text) { return text.trimmed().toLatin1(); };
    if (!info.Title.isEmpty())
        id3tag_set_title(lame, latin1(info.Title).constData());
    if (!info.Artist.isEmpty())
        id3tag_set_artist(lame, latin1(info.Artist).constData());
    if (!info.Album.isEmpty())
        id3tag_set_album(lame, latin1(info.Album).constData());
    if (info.Year > 0)
        id3tag_set_year(lame, QByteArray::number(info.Year).constData());
    if (info.Track > 0)
        id3tag_set_track(lame, QByteArray::number(info.Track).constData());
    if (!GenreName(info.Genre).isEmpty())
        id3tag_set_genre(lame, QByteArray::number(info.Genre).constData());
    if (!info.Comment.isEmpty())
        id3tag_set_comment(lame, latin1(info.Comment).constData());
    const std::pair<const char*, const QString*> frames[] = {
        {"TCOM=", &info.Composer}, {"TCOP=", &info.Copyright}, {"WOAR=", &info.URL}, {"TENC=", &info.EncodedBy}};
    // Fields without a dedicated setter go in as "FRAMEID=value" strings.
    for (const auto& [frame, value] : frames)
        if (!value->trimmed().isEmpty())
            id3tag_set_fieldvalue(lame, (QByteArray(frame) + latin1(*value)).constData());
    // A first call with no buffer returns the size needed. The second fills the buffer, and the
    // array is cut to the count actually written.
    const std::size_t size = lame_get_id3v2_tag(lame, nullptr, 0);
    QByteArray tag;
    if (size > 0) {
        tag.resize(qsizetype(size));
        tag.resize(qsizetype(lame_get_id3v2_tag(lame, reinterpret_cast<unsigned char*>(tag.data()), size)));
    }
    lame_close(lame);
    return tag;
}

} // namespace audioeditor::formats
