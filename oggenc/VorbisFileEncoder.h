#pragma once

// VorbisFileEncoder: one conversion of a TWaveIn into an Ogg Vorbis file, block by block, on
// whichever thread calls it. TVorbisOut drives it on its worker; the ripper's Ogg output
// drives it from the rip job's worker.
//
// - begin() creates the output, opens the input and writes the header pages. On failure it
//   returns the text for the user and leaves nothing behind (end() has been done).
// - encodeBlock() reads and encodes one block of 64 KiB of PCM; `endNow` ends the stream as
//   if the input had ended there, so even a stopped file is a well-formed Ogg stream.
// - end(keep) closes both files; an output that is not kept is removed (only a file this
//   conversion created, never a device named as the output). The destructor ends without
//   keeping.
// - One object belongs to one thread at a time.
//
//   oggenc::VorbisFileEncoder enc;
//   if (QString failure = enc.begin(input, path, settings); !failure.isEmpty()) return fail(failure);
//   for (;;) { auto step = enc.encodeBlock(stop); if (step != More) break; }
//   enc.end(step == Finished);

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TWaveIn;

namespace oggenc {

struct VorbisSettings {
    float quality = 0.1f; // libvorbis quality, -0.1 .. 1.0
    int serial = 0; // the Ogg stream's serial number
    // Vorbis comments; empty ones (and numbers of 0) are not written.
    QString title, artist, album, genre;
    QString date; // DATE: the year
    int trackNumber = 0; // TRACKNUMBER
    int trackTotal = 0; // TRACKTOTAL: the tracks of the disc
    // Further comments, written after those above in this order (MUSICBRAINZ_ALBUMID, ...).
    std::vector<std::pair<QByteArray, QString>> extraComments;
};

class VorbisFileEncoder {
public:
    enum class Step { More, Finished, Failed };

    VorbisFileEncoder();
    ~VorbisFileEncoder();
    VorbisFileEncoder(const VorbisFileEncoder&) = delete;
    VorbisFileEncoder& operator=(const VorbisFileEncoder&) = delete;

    QString begin(TWaveIn& input, const QString& outputPath, const VorbisSettings& settings);
    Step encodeBlock(bool endNow = false);
    void end(bool keepOutput);
    bool isActive() const { return m_state != nullptr; }

    // Of the input consumed, 0 to 100 (100 for an empty input).
    int percent() const;
    // The text of the failure a Failed step met.
    const QString& failure() const { return m_failure; }

private:
    struct State;
    std::unique_ptr<State> m_state;
    TWaveIn* m_input = nullptr;
    QString m_failure;
};

} // namespace oggenc
