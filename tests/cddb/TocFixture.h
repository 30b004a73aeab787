#pragma once

#include "cdaudio/CdAudio.h"

#include <cstdint>
#include <initializer_list>

namespace cddbtest {

// A TOC of tracks 1..n starting at the given block addresses, followed by the lead-out.
inline CDToc makeToc(std::initializer_list<std::uint32_t> trackStarts, std::uint32_t leadOut)
{
    CDToc toc{};
    toc.firstTrack = 1;
    toc.lastTrack = std::uint8_t(trackStarts.size());
    int i = 0;
    for (std::uint32_t start : trackStarts) {
        toc.entries[i].trackNumber = std::uint8_t(i + 1);
        setTocEntryStart(toc.entries[i++], start);
    }
    toc.entries[i].trackNumber = 0xAA;
    setTocEntryStart(toc.entries[i], leadOut);
    return toc;
}

} // namespace cddbtest
