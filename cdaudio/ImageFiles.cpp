/*
 * Helpers for reading the description files of images and finding the files they name. Every
 * filesystem query passes an error_code, so a missing or unreadable path gives false, -1 or an
 * empty string instead of an exception.
 */
#include "cdaudio/ImageFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace cdaudio {
namespace {

bool isRegularFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool sameLetters(const std::string& a, const std::string& b)
{
    // Compares byte by byte, ignoring case through std::tolower on each byte.
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
                  return std::tolower(x) == std::tolower(y);
              });
}

}  // namespace

bool readImageText(const std::string& path, std::size_t limit, std::string& text, std::string& error)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // The size is checked before opening, so an oversized file is never loaded, and a folder or
    // device fails the regular-file test.
    if (ec || !isRegularFile(path)) {
        error = "cannot be read";
        return false;
    }
    if (size > limit) {
        error = "too large for an image description";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end sets eof along with failbit, so only a failure without eof counts as a
    // read error.
    if (!in.good() && !in.eof()) {
        error = "cannot be read";
        return false;
    }
    return true;
}

std::string resolveImageFile(const std::string& imagePath, const std::string& name)
{
    if (name.empty())
        return {};
    const fs::path written(name);
    // An absolute name with no file behind it is not rejected here; it falls through to the
    // base-name searches beside the image.
    if (written.is_absolute() && isRegularFile(written))
        return written.string();
    const fs::path folder = fs::path(imagePath).parent_path();
    const fs::path beside = folder / written;
    if (!written.is_absolute() && isRegularFile(beside))
        return beside.string();
    // Sheets made on Windows: "C:\Music\x.bin" or "x.BIN" for x.bin.
    std::string base = name;
    // For example, "C:\Music\x.BIN" gives base "x.BIN". It is tried beside the image, then matched
    // against each directory entry ignoring case, so it finds "x.bin".
    const std::size_t cut = base.find_last_of("/\\");
    if (cut != std::string::npos)
        base = base.substr(cut + 1);
    if (base.empty())
        return {};
    if (isRegularFile(folder / base))
        return (folder / base).string();
    std::error_code ec;
    // An image path without a folder scans the current directory. A directory error stops the
    // scan, and an empty string is returned.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (sameLetters(it->path().filename().string(), base) && isRegularFile(it->path()))
            return it->path().string();
    }
    return {};
}

bool isRegularImageFile(const std::string& path)
{
    return isRegularFile(path);
}

std::int64_t imageFileSize(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : std::int64_t(size);
}

}  // namespace cdaudio
