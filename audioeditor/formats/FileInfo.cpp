/*
 * Looks up genre names by position among the first 142 entries of the ID3v1 list, and back. It
 * also tests or resets the tag fields of FileInfo, keeping the format text and sample rate.
 */
#include "audioeditor/formats/FileInfo.h"

#include "audioeditor/formats/Id3Tag.h"

namespace audioeditor::formats {

QString GenreName(int index)
{
    if (index < 0 || index >= kGenreNameCount)
        return QString();
    // The extra size check keeps at() in range if the ID3v1 list holds fewer names than
    // kGenreNameCount.
    return index < id3GenreNames().size() ? id3GenreNames().at(index) : QString();
}

int genreIndex(const QString& name)
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < kGenreNameCount; ++i)
        if (GenreName(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool FileInfo::hasTags() const
{
    // Genre -1, or any index outside 0 to 141, gives an empty name, so it does not count as a tag.
    return !Title.isEmpty() || !Artist.isEmpty() || !Album.isEmpty() || GenreName(Genre) != QString()
        || !Copyright.isEmpty() || Year != 0 || Track != 0 || !URL.isEmpty() || !Composer.isEmpty()
        || !EncodedBy.isEmpty() || !Comment.isEmpty();
}

void FileInfo::clearTags()
{
    // A default FileInfo has Genre -1 and Year and Track 0, so copying only Description and
    // SampleRate into it empties every tag field.
    FileInfo cleared;
    cleared.Description = Description;
    cleared.SampleRate = SampleRate;
    *this = cleared;
}

} // namespace audioeditor::formats
