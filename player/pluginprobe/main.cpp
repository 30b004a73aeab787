// orvane-plugin-probe PATH: loads a Winamp 2 input plug-in and starts and quits it in a
// process of its own, so a plug-in that crashes or hangs while loading takes down only this
// program and never the player. Before Init and after it, every text the host will read and
// every function it will call is checked (PluginModuleCheck.h). Exit code 0: a usable
// plug-in; 4: it cannot be loaded; 5: it is not a Winamp 2 input plug-in or its record holds
// garbage. A crash shows as a signal, a hang as the player's timeout.

#include "player/PluginModuleCheck.h"
#include "winamp/WinampPlugin.h"

#include <dlfcn.h>

namespace {

int quietPost(WinampWindow*, unsigned, intptr_t, intptr_t) { return 1; }
void quietBox(WinampWindow*, const char*, const char*) {}
WinampWindow probeWindow{&quietPost, &quietBox};

void nothing() {}
void nothingFor(WinampWindow*) {}
int refuseOpen(int, int, int, int, int) { return -1; }
int refuseWrite(char*, int) { return 1; }
int zero() { return 0; }
int zeroFor(int) { return 0; }
void ignore(int) {}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 4;
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 4;
    auto get = reinterpret_cast<WinampGetInModule2>(::dlsym(library, WINAMP_GET_IN_MODULE2));
    In_Module* module = get ? get() : nullptr;
    if (!inModuleFault(module, library).isEmpty())
        return 5;
    Out_Module silent{WINAMP_OUT_VERSION, "probe", 0, &probeWindow, nullptr, &nothingFor, &nothingFor,
                      &nothing, &nothing, &refuseOpen, &nothing, &refuseWrite, &zero, &zero, &zeroFor,
                      &ignore, &ignore, &ignore, &zero, &zero};
    module->hMainWindow = &probeWindow;
    module->hDllInstance = library;
    module->outMod = &silent;
    module->Init();
    // The host reads the record again after Init: here first, where a crash costs nothing.
    if (!inModuleFault(module, library).isEmpty())
        return 5;
    module->Quit();
    return 0;
}
