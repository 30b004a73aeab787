/*
 * Keeps up to eight input plug-ins in fixed slots, all writing through one output emulator. load
 * screens a file name in stages: the name, the file, an optional probe process, dlopen, then the
 * record check before and after Init. Only after every stage passes does load fill the lowest free
 * slot. start must run before load, because load refuses while the emulator is not ready. shutDown
 * quits each plug-in before closing its library, then closes the emulator.
 */
#include "player/PluginHost.h"

#include "common/ProgramPaths.h"
#include "player/PluginModuleCheck.h"
#include "player/PluginRecords.h"

#include <QFileInfo>
#include <QProcess>

#include <dlfcn.h>

namespace {

// The members the host puts into every record after Init: no visualisation, no Winamp DSP.
void noSetInfo(int, int, int, int) {}
void noSAVSAInit(int, int) {}
void noSAVSADeInit() {}
void noPcmData(void*, int, int, int) {}
int noSAAdd(void*, int, int) { return 0; }
int noVSAAdd(void*, int) { return 0; }
void noVSASetInfo(int, int) {}
int noSAGetMode() { return 0; }
int noVSAGetMode(int*, int*) { return 0; }
int noDspActive() { return 0; }
// Hands the sample count back, so samples pass through unchanged.
int dspUnchanged(short*, int sampleCount, int, int, int) { return sampleCount; }

// Null when the library lacks the named entry function, or when that function answers null.
In_Module* moduleFrom(void* library)
{
    auto get = reinterpret_cast<WinampGetInModule2>(::dlsym(library, WINAMP_GET_IN_MODULE2));
    return get ? get() : nullptr;
}

constexpr int ProbeTimeoutMs = 10000;

} // namespace

PluginHost::PluginHost(PluginSoundOutput& sound, QString pluginFolder)
    : m_emulator(sound), m_folder(std::move(pluginFolder))
{
    // Fixed at construction, and used only when the file is there and executable; setProbeProgram
    // can replace it.
    const QFileInfo probe(common::joinPath(common::programFolder(), QStringLiteral("orvane-plugin-probe")));
    if (probe.isFile() && probe.isExecutable())
        m_probeProgram = probe.filePath();
}

PluginHost::~PluginHost()
{
    shutDown();
}

bool PluginHost::start()
{
    // Clears the table without closing anything. The emulator's Init runs only after allocate
    // succeeded, and readiness is what is reported.
    m_slots = {};
    m_current = -1;
    if (m_emulator.allocate())
        m_emulator.module()->Init();
    return m_emulator.isReady();
}

void PluginHost::shutDown()
{
    // Quit runs before the library closes; the slot is then reset so find no longer matches it.
    for (Slot& slot : m_slots) {
        if (!slot.module)
            continue;
        slot.module->Quit();
        ::dlclose(slot.info.DLLHandle);
        slot = {};
    }
    m_current = -1;
    m_emulator.close();
    m_emulator.module()->Quit();
    m_emulator.release();
}

int PluginHost::load(const QString& fileName)
{
    if (!isReady())
        return 1;
    if (find(fileName) >= 0)
        return 2;
    int free = -1;
    // Takes the lowest free slot, but fills it only at the end, so any refusal leaves the table
    // unchanged.
    for (int i = 0; i < SlotCount && free < 0; ++i)
        if (!m_slots[i].module)
            free = i;
    if (free < 0)
        return 3;
    // Plug-ins come from the plug-ins folder only: a name that walks out of it is no plug-in.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName == QLatin1String("..")
        || fileName == QLatin1String("."))
        return 4;
    const QString path = common::joinPath(m_folder, fileName);
    if (!QFileInfo(path).isFile())
        return 4;
    // The probe runs in a separate process. If it does not start or finish within 10 s it is
    // killed, giving 4, and a crash also gives 4. Exit code 5 passes through as 5, and any other
    // non-zero code gives 4.
    if (!m_probeProgram.isEmpty()) {
        QProcess probeRun;
        probeRun.start(m_probeProgram, {path});
        const bool finished = probeRun.waitForStarted() && probeRun.waitForFinished(ProbeTimeoutMs);
        if (!finished) {
            probeRun.kill();
            probeRun.waitForFinished();
            return 4;
        }
        if (probeRun.exitStatus() != QProcess::NormalExit)
            return 4;
        if (probeRun.exitCode() != 0)
            return probeRun.exitCode() == 5 ? 5 : 4;
    }

    // RTLD_NOW resolves every symbol here, so a missing one fails at open. RTLD_LOCAL keeps the
    // plug-in's symbols from later libraries.
    void* library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 4;
    In_Module* module = moduleFrom(library);
    // Garbage in the record (a text or a function pointer that leads nowhere) is refused before
    // the host reads or calls any of it, and again after Init, which may fill the record in.
    if (!inModuleFault(module, library).isEmpty()) {
        ::dlclose(library);
        return 5;
    }
    // The window, instance handle and output module must be in the record before Init, which may
    // use them.
    module->hMainWindow = m_emulator.window();
    module->hDllInstance = library;
    module->outMod = m_emulator.module();
    module->Init();
    if (!inModuleFault(module, library).isEmpty()) {
        // Its own Quit only while that still leads into the plug-in; else it stays mapped, as
        // threads Init started may run in it.
        if (isCodeOfLibrary(reinterpret_cast<const void*>(module->Quit), library)) {
            module->Quit();
            ::dlclose(library);
        }
        return 5;
    }

    // Overwritten only after Init, so whatever Init placed in these members is replaced by the
    // stubs.
    module->SetInfo = &noSetInfo;
    module->SAVSAInit = &noSAVSAInit;
    module->SAVSADeInit = &noSAVSADeInit;
    module->SAAddPCMData = &noPcmData;
    module->SAAdd = &noSAAdd;
    module->VSASetInfo = &noVSASetInfo;
    module->VSAAddPCMData = &noPcmData;
    module->VSAAdd = &noVSAAdd;
    module->SAGetMode = &noSAGetMode;
    module->VSAGetMode = &noVSAGetMode;
    module->dsp_isactive = &noDspActive;
    module->dsp_dosamples = &dspUnchanged;

    Slot& slot = m_slots[free];
    slot.module = module;
    slot.info.Name = fileName;
    // A description or extension text that cannot be read becomes empty.
    slot.info.Version = static_cast<std::uint32_t>(module->version);
    slot.info.Description = readRecordTextSafely(module->description).value_or(QString());
    slot.info.FileExtensions = readRecordTextSafely(module->FileExtensions).value_or(QString());
    slot.info.Seekable = static_cast<std::uint32_t>(module->is_seekable);
    slot.info.DLLHandle = library;
    return 0;
}

int PluginHost::unload(const QString& fileName)
{
    const int slot = find(fileName);
    if (slot < 0)
        return 7;
    // The current slot is refused with 8. Quit runs before dlclose; when dlclose answers 6, the
    // slot keeps its entry.
    if (slot == m_current)
        return 8;
    Slot& entry = m_slots[slot];
    entry.module->Quit();
    if (::dlclose(entry.info.DLLHandle) != 0)
        return 6;
    entry = {};
    return 0;
}

// Matches loaded slots by exact, case-sensitive name.
int PluginHost::find(const QString& fileName) const
{
    for (int i = 0; i < SlotCount; ++i)
        if (m_slots[i].module && m_slots[i].info.Name == fileName)
            return i;
    return -1;
}

In_Module* PluginHost::moduleOf(int slot) const
{
    return slot >= 0 && slot < SlotCount ? m_slots[slot].module : nullptr;
}

TPluginInfo PluginHost::infoOf(int slot) const
{
    // moduleOf checks the range first, so the index is already valid here.
    return moduleOf(slot) ? m_slots[slot].info : TPluginInfo{};
}

int PluginHost::select(int slot)
{
    if (!moduleOf(slot))
        return -1;
    m_current = slot;
    return 0;
}

int PluginHost::outputTime(bool fromEmulator)
{
    if (fromEmulator)
        return m_emulator.getOutputTime();
    In_Module* module = moduleOf(m_current);
    // With no current plug-in this reports 0.
    return module ? module->GetOutputTime() : 0;
}

QString PluginHost::pluginFileTypes() const
{
    QString types;
    for (const Slot& slot : m_slots)
        if (slot.module)
            types += filePatternsOf(slot.info.FileExtensions);
    return types;
}

// Code 0 and unknown codes give an empty text.
QString loadResultText(int code)
{
    switch (code) {
    case 1: return QStringLiteral("Load denied : Output plug-in is not ready");
    case 2: return QStringLiteral("Load denied : Already loaded before");
    case 3: return QStringLiteral("Load denied : No space to load");
    case 4: return QStringLiteral("Load denied : Unknown Error");
    case 5: return QStringLiteral("Load denied : Not valid Winamp 2 input plug-in");
    default: return {};
    }
}

QString unloadResultText(int code)
{
    switch (code) {
    case 6: return QStringLiteral("Cannot unload : Unknown Error");
    case 7: return QStringLiteral("Cannot unload : Plug-in is not loaded");
    case 8: return QStringLiteral("Cannot unload : Plug-in is in use");
    default: return {};
    }
}
