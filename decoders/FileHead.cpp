/*
 * Reads up to the first 16 bytes of a file and answers format questions by comparing known byte
 * patterns at its start. A file that cannot be opened, or is too short, gives a head for which
 * tests needing more bytes are false.
 */
#include "decoders/FileHead.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace decoders {

FileHead FileHead::of(const std::string& path)
{
    unsigned char bytes[16] = {};
    std::size_t size = 0;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        size = std::fread(bytes, 1, sizeof bytes, f);
        std::fclose(f);
    }
    return fromBytes(bytes, size);
}

FileHead FileHead::fromBytes(const unsigned char* bytes, std::size_t size)
{
    FileHead head;
    // Longer input is cut to 16 bytes.
    head.m_size = std::min(size, head.m_bytes.size());
    std::copy_n(bytes, head.m_size, head.m_bytes.begin());
    return head;
}

bool FileHead::startsWith(const char* magic, std::size_t size) const
{
    return m_size >= size && std::memcmp(m_bytes.data(), magic, size) == 0;
}

bool FileHead::startsWithId3() const
{
    return startsWith("ID3", 3);
}

bool FileHead::startsLikeMpeg() const
{
    // 0xff followed by a byte with its top three bits set is the 11-bit MPEG frame sync.
    return startsWithId3() || (m_size >= 2 && m_bytes[0] == 0xff && (m_bytes[1] & 0xe0) == 0xe0);
}

bool FileHead::isOgg() const
{
    return startsWith("OggS", 4);
}

bool FileHead::isAsf() const
{
    return startsWith("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8);
}

bool FileHead::isOtherContainer() const
{
    if (isAsf())
        return true;
    for (const char* magic : {"RIFF", "OggS", "fLaC", "FORM", "MThd"})
        if (startsWith(magic, 4))
            return true;
    return false;
}

bool isReadableRegularFile(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a readable regular file passes.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

} // namespace decoders
