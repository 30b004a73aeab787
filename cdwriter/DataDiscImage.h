#pragma once

// DataDiscImage: the data disc of the control's file list as an ISO 9660 image with Joliet and
// Rock Ridge names (both keep the files' own names, non-ASCII characters included), built by
// libisofs and delivered as a libburn data source.
//
// - create() builds the tree from the list; files are read only when the image streams out.
//   On failure it answers null and says why (an unreadable source, a name libisofs refuses).
// - sizeOnly: the image is laid out to learn its size and never streamed (no writer thread).
// - The source is read by one consumer (libburn's writer, or the caller), on any one thread.
// - Destroying the image stops a stream still running and frees everything.
//
//   auto image = cdwriter::DataDiscImage::create(files, false, &error);
//   burn_track_set_source(track, image->source());

#include "cdwriter/Compilation.h"

#include <QString>

#include <memory>

namespace burn {
struct burn_source;
}

namespace cdwriter {

class DataDiscImage {
public:
    static std::unique_ptr<DataDiscImage> create(const std::vector<IsoFileEntry>& files, bool sizeOnly, QString* error);
    ~DataDiscImage();
    DataDiscImage(const DataDiscImage&) = delete;
    DataDiscImage& operator=(const DataDiscImage&) = delete;

    // Size of the whole image in 2,048-byte blocks.
    std::int64_t blocks() const { return m_blocks; }
    burn::burn_source* source() const;

private:
    DataDiscImage() = default;

    void* m_image = nullptr;   // IsoImage* of libisofs
    void* m_source = nullptr;   // libisofs's struct burn_source
    std::int64_t m_blocks = 0;
};

// Starts libisofs and libburn once per process; safe from any thread.
void initBurnLibraries();

} // namespace cdwriter
