#pragma once

// The ID3v1 genre table: 148 names, index 0 ("Blues") to 147 ("Synthpop"), in the order of the
// ID3v1 genre list with its extensions. A TID3v1 genre byte is an index into it; 255 means none.
//
//   const QStringList& names = ID3Genres();        // for a genre combo box
//   QString name = ID3GenreName(tag.genre());      // empty for 255 or any other unknown index
//   int index = ID3GenreIndex(u"Rock"_s);          // 17; 255 when the name is not in the table

#include <QString>
#include <QStringList>

constexpr int ID3GenreCount = 148;
constexpr int ID3NoGenre = 255;

const QStringList& ID3Genres();
QString ID3GenreName(int index);
int ID3GenreIndex(const QString& name);  // exact, case-sensitive match
