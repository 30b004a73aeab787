#pragma once

// FileHead: what the first bytes of a file say about its format, so a reader is picked by the
// contents and not the name, and a library is never handed a file plainly meant for another.
// Reading the head is the only file access; the tests are pure. Any thread.
//
//   const decoders::FileHead head = decoders::FileHead::of(path);
//   if (head.startsLikeMpeg()) ...

#include <array>
#include <cstddef>
#include <string>

namespace decoders {

class FileHead {
public:
    static FileHead of(const std::string& path);
    static FileHead fromBytes(const unsigned char* bytes, std::size_t size);

    // An ID3v2 tag or an MPEG frame sync at the very start.
    bool startsLikeMpeg() const;
    bool startsWithId3() const;
    bool isOgg() const;
    bool isAsf() const;
    // RIFF, Ogg, FLAC, AIFF/IFF, MIDI or ASF: containers whose bytes could pass for an MPEG
    // frame header further in.
    bool isOtherContainer() const;

private:
    bool startsWith(const char* magic, std::size_t size) const;
    std::array<unsigned char, 16> m_bytes{};
    std::size_t m_size = 0;
};

// True for a regular file this process may read: a FIFO or a device would block a library's
// open or deliver endless bytes.
bool isReadableRegularFile(const std::string& path);

} // namespace decoders
