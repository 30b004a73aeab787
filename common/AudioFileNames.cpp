/*
 * Maps the four audio formats to and from their lower-case names through one table, and turns
 * characters that are unfit for file names into hyphens. Name lookups compare exactly, while path
 * lookups lowercase the extension first.
 */
#include "common/AudioFileNames.h"

#include <array>

namespace common {

namespace {

struct FormatName {
    AudioFormat format;
    const char* name;
};

// Each format and each name appears once, so a lookup in either direction finds at most one match.
constexpr std::array<FormatName, 4> formats{{
    {AudioFormat::Wav, "wav"},
    {AudioFormat::Mp3, "mp3"},
    {AudioFormat::Ogg, "ogg"},
    {AudioFormat::Flac, "flac"},
}};

} // namespace

QString sanitizeFileName(const QString& text)
{
    // Characters are replaced one for one, so the result has the same length as the input.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|.&");
    QString result = text;
    for (QChar& c : result)
        if (forbidden.contains(c))
            c = QLatin1Char('-');
    return result;
}

QString nameOf(AudioFormat format)
{
    for (const FormatName& f : formats)
        if (f.format == format)
            return QLatin1String(f.name);
    // A value missing from the table gives an empty string, and extensionOf() then gives just ".".
    return {};
}

QString extensionOf(AudioFormat format)
{
    return QLatin1Char('.') + nameOf(format);
}

std::optional<AudioFormat> formatNamed(const QString& name)
{
    for (const FormatName& f : formats)
        if (name == QLatin1String(f.name))
            return f.format;
    return std::nullopt;
}

std::optional<AudioFormat> formatOfPath(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot followed later by a slash belongs to a folder name, so "/a.b/song" gives nothing.
    if (dot < 0 || path.indexOf(QLatin1Char('/'), dot) >= 0)
        return std::nullopt;
    return formatNamed(path.mid(dot + 1).toLower());
}

} // namespace common
