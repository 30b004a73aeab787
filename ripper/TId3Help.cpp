/*
 * Builds the ID3 help box by handing the base help box two paragraphs and the parent: the first
 * says what ID3 tags are and how they differ from file names, the second names the tag versions.
 */
#include "ripper/TId3Help.h"

TId3Help::TId3Help(QWidget* parent)
    : desktop::HelpBox({QStringLiteral(" When you play your MP3 files by Winamp or some other players, you can find "
                                       "out the Artist, Title, Album or some other information with the MP3 files "
                                       "you are playing. These information are ID3 tags and them can be embedded in "
                                       "MP3 files. They are different from the MP3 file name."),
                        QStringLiteral("There are two versions with ID3 Tag: V1 and V2. Currently V1 is more "
                                       "popular than V2.")},
                       parent)
{
}
