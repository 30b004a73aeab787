/*
 * Opens a shared library with dlopen and binds every name of one macro table into a calls record,
 * committing it only when all names resolved; the instantiations at the end supply the two types
 * the header declares extern.
 */
#include "player/BassLibrary.h"

#include <QFile>

#include <dlfcn.h>

namespace {

// Binds one name; a missing one is remembered and the binding goes on only to report it.
template <typename Pointer>
void bind(void* handle, const char* name, Pointer& pointer, QString& missing)
{
    pointer = reinterpret_cast<Pointer>(::dlsym(handle, name));
    // Only the first missing name is kept; later names still bind but change nothing.
    if (!pointer && missing.isEmpty())
        missing = QString::fromLatin1(name);
}

void bindAll(void* handle, BassCalls& calls, QString& missing)
{
#define ORVANE_BIND(name) bind(handle, #name, calls.name, missing);
    ORVANE_BASS_NAMES(ORVANE_BIND)
#undef ORVANE_BIND
}

void bindAll(void* handle, BassWmaCalls& calls, QString& missing)
{
#define ORVANE_BIND(name) bind(handle, #name, calls.name, missing);
    ORVANE_BASSWMA_NAMES(ORVANE_BIND)
#undef ORVANE_BIND
}

} // namespace

template <typename Calls>
bool LoadedLibrary<Calls>::load(const QString& path)
{
    // An already loaded library is kept as it is, even if path names another file.
    if (m_handle)
        return true;
    m_missing.clear();
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    // Bound into a local record so a failed load leaves calls untouched.
    Calls bound;
    bindAll(handle, bound, m_missing);
    if (!m_missing.isEmpty()) {
        ::dlclose(handle);
        return false;
    }
    calls = bound;
    m_handle = handle;
    return true;
}

template <typename Calls>
void LoadedLibrary<Calls>::unload()
{
    if (!m_handle)
        return;
    ::dlclose(m_handle);
    m_handle = nullptr;
    calls = Calls{};
}

template class LoadedLibrary<BassCalls>;
template class LoadedLibrary<BassWmaCalls>;
