/*
 * Supplies the paragraphs of the burner's help boxes: the window is a desktop::HelpBox built from
 * a list of paragraphs, and each static function answers the text for one option (caching,
 * Burn-Proof, ID3 tags) as a list holding one string per paragraph.
 */
#include "burner/THelpWindow.h"

namespace burner {

// Adds nothing to the base class; the paragraphs given are handed on as they are.
THelpWindow::THelpWindow(const QStringList& paragraphs, QWidget* parent) : desktop::HelpBox(paragraphs, parent) {}

QStringList THelpWindow::cacheTexts()
{
    // Two paragraphs: what caching does to MP3 and to PCM WAV files before a burn, then when the
    // setting is worth using.
    return {QStringLiteral("Check this item if audio tracks should be cached/decompressed prior to being burned. MP3s "
                           "will be decoded before recording if this setting is used. PCM .wav files will be copied "
                           "locally and written to a raw file before burning if this setting is enabled. "),
            QStringLiteral("Use this setting if your machine is too slow to decompress .mp3 files 'on-the-fly', or if "
                           "burning audio files from a network location.")};
}

QStringList THelpWindow::burnProofTexts()
{
    // A single paragraph; the box shows it alone.
    return {QStringLiteral("Enables Burn-Proof mode for buffer under-run free recording. If your CD-R drive supports "
                           "this capability, it will be almost impossible to burn a bad disc.")};
}

QStringList THelpWindow::id3TagTexts()
{
    // Two paragraphs: what a tag holds and how the compilation list shows title and artist, then
    // where the v1 and v2 versions sit in the file and how their fields differ.
    return {QStringLiteral("An ID3 tag is the information stored inside an MP3 file besides the sound: the title, "
                           "artist, album, year, track number, genre and a comment. Players show it while the file "
                           "plays, and the CD Burner shows title and artist in its compilation list. It is not the "
                           "same as the file name."),
            QStringLiteral("There are two versions of the ID3 tag. V1 sits at the end of the file, has room for 30 "
                           "characters per field and chooses the genre from a fixed list. V2 sits at the start of the "
                           "file, holds longer texts and any genre you type.")};
}

} // namespace burner
