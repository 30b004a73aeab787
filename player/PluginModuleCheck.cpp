/*
 * Checks an input plug-in's In_Module record without faulting on bad addresses, by reading this
 * process's memory through the kernel so an unmapped address gives a short or zero count.
 * inModuleFault copies the record, applies isUsableInModule to the copy, and asks isCodeOfLibrary
 * about each set function pointer. isCodeOfLibrary takes an anchor address from dlinfo and has
 * dl_iterate_phdr run searchSegments over the loaded objects to find the object holding that
 * anchor. readRecordTextSafely copies each text page by page before recordText converts it, and
 * the first failing check is returned as text.
 */
#include "player/PluginModuleCheck.h"

#include "player/PluginRecords.h"

#include <QByteArray>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// The same through a pipe, where a sandbox forbids process_vm_readv: the kernel answers
// EFAULT for memory that is not there. `length` stays far below a pipe's capacity.
std::size_t readOwnMemoryThroughPipe(const void* address, void* into, std::size_t length)
{
    // O_NONBLOCK keeps both ends from blocking the calling thread; O_CLOEXEC keeps them out of any
    // program started meanwhile.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return 0;
    // The kernel copies from `address` during the write, so an unreadable source makes write fail
    // instead of faulting; only what was written is read back.
    const ssize_t written = ::write(ends[1], address, length);
    const ssize_t got = written > 0 ? ::read(ends[0], into, std::size_t(written)) : 0;
    ::close(ends[0]);
    ::close(ends[1]);
    return got > 0 ? std::size_t(got) : 0;
}

// Copies up to `length` bytes from `address` of this process; answers how many could be read.
std::size_t readOwnMemory(const void* address, void* into, std::size_t length)
{
    iovec local{into, length};
    iovec remote{const_cast<void*>(address), length};
    // The count can be smaller than `length` when the range runs into unmapped memory; callers
    // compare it with what they asked for.
    const ssize_t got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
    // Only a missing or forbidden system call falls back to the pipe; any other error, such as
    // EFAULT, answers 0.
    if (got < 0 && (errno == ENOSYS || errno == EPERM))
        return readOwnMemoryThroughPipe(address, into, length);
    return got > 0 ? std::size_t(got) : 0;
}

// Shared state between isCodeOfLibrary and searchSegments, passed through dl_iterate_phdr's data
// pointer.
struct SegmentSearch {
    std::uintptr_t anchor;     // an address inside the library (its first mapping)
    std::uintptr_t address;    // the address asked about
    bool libraryFound = false;
    bool inCode = false;
};

// Runs once per loaded object; returning 1 stops dl_iterate_phdr. Segment bounds are the load bias
// plus p_vaddr, e.g. dlpi_addr 0x7f0000000000 and p_vaddr 0x1000 with p_memsz 0x2000 cover
// [0x7f0000001000, 0x7f0000003000).
int searchSegments(dl_phdr_info* info, std::size_t, void* data)
{
    auto& search = *static_cast<SegmentSearch*>(data);
    bool holdsAnchor = false;
    bool holdsAddress = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        const std::uintptr_t end = start + segment.p_memsz;
        if (search.anchor >= start && search.anchor < end)
            holdsAnchor = true;
        if ((segment.p_flags & PF_X) && search.address >= start && search.address < end)
            holdsAddress = true;
    }
    // The anchor is not in this object, so 0 moves on to the next one.
    if (!holdsAnchor)
        return 0;
    search.libraryFound = true;
    // False when the address lies in a segment of this library that is not executable, or outside
    // the library.
    search.inCode = holdsAddress;
    return 1;
}

// An address inside the library's first mapping, from dlopen's handle.
std::uintptr_t libraryAnchor(void* library)
{
    link_map* map = nullptr;
    if (!library || ::dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return 0;
    // l_ld is the library's dynamic section, which lies in one of its loaded segments.
    return reinterpret_cast<std::uintptr_t>(map->l_ld);
}

} // namespace

// The text is copied in chunks and scanned for its NUL in the copy, so the plug-in's memory is
// never read directly.
std::optional<QString> readRecordTextSafely(const char* text)
{
    // A null text passes as empty, not as unreadable.
    if (!text)
        return QString();
    QByteArray bytes;
    char chunk[256];
    while (std::size_t(bytes.size()) < MaxRecordText) {
        // Never across a page end in one read: the next page may be missing while the text
        // ended before it.
        const auto at = reinterpret_cast<std::uintptr_t>(text) + std::uintptr_t(bytes.size());
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        const std::size_t toPageEnd = page - at % page;
        // Example with 4096-byte pages: a text at ...0ff0 first reads 16 bytes (to the page end),
        // then 256-byte chunks from ...1000.
        const std::size_t want = std::min({sizeof chunk, toPageEnd, MaxRecordText - std::size_t(bytes.size())});
        // A chunk stays within one page, so a short count means that page cannot be read, and the
        // whole text is refused.
        if (readOwnMemory(reinterpret_cast<const void*>(at), chunk, want) != want)
            return std::nullopt;
        const void* nul = std::memchr(chunk, 0, want);
        if (nul) {
            bytes.append(chunk, qsizetype(static_cast<const char*>(nul) - chunk));
            break;
        }
        bytes.append(chunk, qsizetype(want));
    }
    // QByteArray data is NUL-terminated, so recordText ends even for a text cut at MaxRecordText.
    return recordText(bytes.constData());
}

bool isCodeOfLibrary(const void* address, void* library)
{
    SegmentSearch search{libraryAnchor(library), reinterpret_cast<std::uintptr_t>(address)};
    // An anchor of 0 means dlinfo gave no link map for the handle.
    if (search.anchor == 0 || !address)
        return false;
    ::dl_iterate_phdr(&searchSegments, &search);
    return search.libraryFound && search.inCode;
}

QString inModuleFault(const In_Module* module, void* library)
{
    if (!module)
        return QStringLiteral("no record");
    In_Module copy;
    // Every later check works on this copy; a record lying partly in unreadable memory fails here.
    if (readOwnMemory(module, &copy, sizeof copy) != sizeof copy)
        return QStringLiteral("the record is not readable");
    if (!isUsableInModule(&copy))
        return QStringLiteral("not a Winamp 2 input module");
    const std::pair<const char*, const void*> calls[] = {
        {"Init", reinterpret_cast<const void*>(copy.Init)},
        {"Quit", reinterpret_cast<const void*>(copy.Quit)},
        {"GetFileInfo", reinterpret_cast<const void*>(copy.GetFileInfo)},
        {"Play", reinterpret_cast<const void*>(copy.Play)},
        {"Pause", reinterpret_cast<const void*>(copy.Pause)},
        {"UnPause", reinterpret_cast<const void*>(copy.UnPause)},
        {"Stop", reinterpret_cast<const void*>(copy.Stop)},
        {"GetOutputTime", reinterpret_cast<const void*>(copy.GetOutputTime)},
        {"SetOutputTime", reinterpret_cast<const void*>(copy.SetOutputTime)},
        {"Config", reinterpret_cast<const void*>(copy.Config)},
        {"About", reinterpret_cast<const void*>(copy.About)}};
    // After isUsableInModule only Config and About can be null, and null ones are skipped; the
    // first pointer outside the library is named, in the order of the list.
    for (const auto& [name, function] : calls)
        if (function && !isCodeOfLibrary(function, library))
            return QString::fromLatin1(name) + QStringLiteral(" points outside the plug-in");
    // nullopt only for unreadable memory; a null pointer gives an empty text and passes.
    if (!readRecordTextSafely(copy.description))
        return QStringLiteral("description is not readable");
    if (!readRecordTextSafely(copy.FileExtensions))
        return QStringLiteral("FileExtensions is not readable");
    // An empty string means every check passed.
    return {};
}
