#pragma once

// VorbisReader: Ogg Vorbis through libvorbisfile, as an AudioReader (contract there).
//
// A chained file (several streams one after the other, each with its own rate and channel
// count) reads as one stream in the format of its first link: a later link of another rate is
// resampled to it and one of other channels is mixed to it (mono to every channel, several to
// mono by their mean), so a player's mixer and a recorder see one fixed format and every link
// plays at its own speed. Links in the first format pass unchanged, so a plain file reads
// exactly as libvorbisfile decodes it. The length counts each link converted, and seeks land
// on the exact frame of that count.
//
// 16-bit samples of links in the first format are libvorbisfile's own; converted links are
// rounded (SampleConversion.h). "title" and "artist" (and the other comments, named in lower
// case) come from the first link's comments.

#include "decoders/AudioReader.h"
#include "decoders/PendingFrames.h"

#include <memory>
#include <vector>

namespace decoders {

class FormatConverter;

class VorbisReader final : public AudioReader {
public:
    static std::unique_ptr<VorbisReader> open(const std::string& path, std::string& error);
    ~VorbisReader() override;

    std::int64_t read(std::int16_t* interleaved, std::int64_t frames) override;
    std::int64_t read(float* interleaved, std::int64_t frames) override;
    bool seek(std::int64_t frame) override;

private:
    struct File;
    struct Link {
        std::int64_t sourceStart = 0; // first frame in the file's own count
        std::int64_t sourceFrames = 0;
        std::int64_t start = 0; // first frame as read
        std::int64_t frames = 0; // frames as read
        unsigned rate = 0;
        unsigned channels = 0;
    };

    VorbisReader();
    template <typename Sample> std::int64_t readAs(Sample* out, std::int64_t frames);
    // Decodes the next piece into `direct` when it is in the first format and nothing waits
    // before it, else into m_pending; frames put into `direct` (0 when none, or at the end),
    // -1 on a failure.
    std::int64_t decodeNext(std::int16_t* direct, std::int64_t room);
    std::int64_t decodeNext(float* direct, std::int64_t room);
    // What ov_read gave: -1 a failure, 0 nothing to use (a hole, or the end), 1 a piece of
    // `section`, whose link is now the current one.
    int startPiece(long got, int section);
    bool mayGoDirect() const;
    void queue(std::int64_t frames); // m_floats, in the current link's format, to m_pending
    void enterLink(int link, std::int64_t firstFrame);
    void finishLink();
    bool sameAsFirst(int link) const;

    std::unique_ptr<File> m_file;
    std::vector<Link> m_links;
    int m_link = -1; // the link the last piece came from
    std::unique_ptr<FormatConverter> m_converter; // for m_link when it is not in the first format
    PendingFrames m_pending; // converted frames not yet handed out
    std::vector<std::int16_t> m_shorts;
    std::vector<float> m_floats;
    bool m_ended = false;
    bool m_failed = false;
};

} // namespace decoders
