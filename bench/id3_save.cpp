// Saves a typical ripped-track ID3v2 tag in front of the file named on the command line.
#include "tags/ID3v2.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_id3_save FILE\n");
        return 2;
    }
    TID3v2 tag;
    tag.setTitle(QStringLiteral("Track-01"));
    tag.setArtist(QStringLiteral("Unknown Artist"));
    tag.setAlbum(QStringLiteral("Unknown Album"));
    tag.setTrack(1);
    tag.setGenre(QStringLiteral("Unknown Genre"));
    return tag.SaveToFile(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
