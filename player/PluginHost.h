#pragma once

// PluginHost: the table of up to eight Winamp 2 input plug-ins, loaded from the plug-ins
// folder, with the output emulator they all write to.
//
// Load and unload answer a result code, each with its text (loadResultText, unloadResultText):
//   load:   0 loaded, 1 the output is not ready, 2 already loaded, 3 no free slot,
//           4 the file cannot be loaded as a plug-in, 5 not a Winamp 2 input plug-in
//   unload: 0 unloaded, 6 not released, 7 not loaded, 8 in use (the current slot)
// A refused load leaves the table as it was and releases what it opened. A plug-in whose
// record is not a usable input module (wrong version, missing functions, texts that cannot be
// read, functions that lead outside the plug-in: PluginModuleCheck.h) is refused with 5 before
// any of its functions run, and after its Init when that left such a record. When a probe program is set, a plug-in is first loaded and
// started in that program, so one that crashes there is refused with 4 and never enters the
// player.
//
// Threads: every operation runs on the user-interface thread. The plug-ins decode on threads
// of their own and reach the host only through the emulator (see OutputEmulator.h).
//
//   PluginHost host(soundOutput, common::joinPath(common::programFolder(), "Plugins"));
//   if (host.start() && host.load("in_flac.so") == 0) { const int slot = host.find("in_flac.so"); ... }

#include "player/MessageWindow.h"
#include "player/OutputEmulator.h"
#include "player/TPluginInfo.h"
#include "winamp/WinampPlugin.h"

#include <QString>
#include <array>

class PluginHost {
public:
    static constexpr int SlotCount = 8;

    PluginHost(PluginSoundOutput& sound, QString pluginFolder);
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // Empties the table, takes the ring and starts the emulator; true when ready.
    bool start();
    // Quits and releases every plug-in, then the emulator and the ring.
    void shutDown();

    int load(const QString& fileName);
    int unload(const QString& fileName);

    // The program that test-loads a plug-in first (see above); empty loads directly. By
    // default orvane-plugin-probe of the program folder, when it is there.
    void setProbeProgram(const QString& program) { m_probeProgram = program; }

    int find(const QString& fileName) const;  // slot, or -1
    In_Module* moduleOf(int slot) const;       // nullptr outside 0..7 or for an empty slot
    TPluginInfo infoOf(int slot) const;        // empty record outside 0..7 or for an empty slot
    int select(int slot);                      // 0 and the slot becomes current, or -1
    int currentSlot() const { return m_current; }

    // fromEmulator: the emulator's output time; else the current plug-in's own.
    int outputTime(bool fromEmulator);
    void markSeek() { m_emulator.markSeek(); }
    bool isReady() const { return m_emulator.isReady(); }
    WinampWindow* emulatorWindow() { return m_emulator.window(); }
    void setEngineWindow(MessageWindow* engine) { m_emulator.setEngineWindow(engine); }
    OutputEmulator& emulator() { return m_emulator; }
    const QString& pluginFolder() const { return m_folder; }

    // "*.flac;*.fla;*.opus;" for the loaded plug-ins in slot order; empty with none loaded.
    QString pluginFileTypes() const;

private:
    struct Slot {
        In_Module* module = nullptr;
        TPluginInfo info;
    };

    OutputEmulator m_emulator;
    QString m_folder;
    QString m_probeProgram;
    std::array<Slot, SlotCount> m_slots;
    int m_current = -1;
};

QString loadResultText(int code);
QString unloadResultText(int code);
