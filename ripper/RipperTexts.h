#pragma once

#include <QString>

// Texts the ripper shows from more than one place.
namespace ripper::texts {

inline QString noDisc()
{
    return QStringLiteral("Please load an audio CD into your CD drive!");
}

inline QString unknownArtist()
{
    return QStringLiteral("Unknown Artist");
}

inline QString unknownAlbum()
{
    return QStringLiteral("Unknown Album");
}

inline QString unknownGenre()
{
    return QStringLiteral("Unknown Genre");
}

// The title of the folder pickers.
inline QString selectDirectory()
{
    return QStringLiteral("Select a directory");
}

} // namespace ripper::texts
