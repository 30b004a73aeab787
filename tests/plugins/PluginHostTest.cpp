/*
 * Tests the plug-in host's rules for loading, slots, selection and unloading. It uses real
 * decoders and deliberately broken fixtures placed in a temporary plug-in folder. Each test builds
 * a PluginHost over a pulling sound output and that folder, starts it, and checks the numeric
 * codes from load, unload, select and find along with the texts that loadResultText and
 * unloadResultText give for them. Bad records must be refused both with a probe program set and
 * with an empty probe path. The last test covers the free functions that turn extension lists into
 * file patterns.
 */
#include "PluginTestKit.h"
#include "PullingSoundOutput.h"
#include "player/PluginHost.h"
#include "player/PluginRecords.h"

#include <gtest/gtest.h>

namespace {

// Path of the probe program in the build's program directory; an empty path is used below to test
// the host without it.
const QString Probe = QStringLiteral(ORVANE_PROGRAM_DIR "/orvane-plugin-probe");

struct LoadCase {
    const char* name;
    int code;
    const char* text;
};

TEST(PluginHost, LoadsRealPluginsAndRefusesEachKindOfBadOneWithItsText)
{
    PluginFolder folder;
    folder.addPlugin(QStringLiteral("in_flac.so"));
    folder.addPlugin(QStringLiteral("in_opus.so"));
    folder.addFixture(QStringLiteral("in_noexport.so"));
    folder.addFixture(QStringLiteral("in_null.so"));
    folder.addFixture(QStringLiteral("in_garbage.so"));
    folder.addFixture(QStringLiteral("in_crash.so"));
    folder.addFile(QStringLiteral("in_text.so"), "this is not a shared object\n");

    PullingSoundOutput sound;
    PluginHost host(sound, folder.path());
    host.setProbeProgram(Probe);
    ASSERT_TRUE(host.start());

    // 0 is loaded and 2 is already loaded. 4 covers a file that is not a shared object, a missing
    // file, a path leading out of the folder, and a crashing library. 5 covers a library whose
    // record is absent or unusable.
    const LoadCase cases[] = {
        {"in_flac.so", 0, ""},
        {"in_opus.so", 0, ""},
        {"in_flac.so", 2, "Load denied : Already loaded before"},
        {"in_text.so", 4, "Load denied : Unknown Error"},
        {"in_missing.so", 4, "Load denied : Unknown Error"},
        {"../in_flac.so", 4, "Load denied : Unknown Error"},
        {"in_crash.so", 4, "Load denied : Unknown Error"},
        {"in_noexport.so", 5, "Load denied : Not valid Winamp 2 input plug-in"},
        {"in_null.so", 5, "Load denied : Not valid Winamp 2 input plug-in"},
        {"in_garbage.so", 5, "Load denied : Not valid Winamp 2 input plug-in"},
    };
    for (const LoadCase& c : cases) {
        const int code = host.load(QString::fromUtf8(c.name));
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(loadResultText(code), QString::fromUtf8(c.text)) << c.name;
    }

    // Only the two real plug-ins hold slots, in load order, with what their records say.
    EXPECT_EQ(host.find(QStringLiteral("in_flac.so")), 0);
    EXPECT_EQ(host.find(QStringLiteral("in_opus.so")), 1);
    // Names are matched case-sensitively.
    EXPECT_EQ(host.find(QStringLiteral("IN_FLAC.so")), -1);
    // Failed loads took no slot; every slot after the first two is empty.
    for (int slot = 2; slot < PluginHost::SlotCount; ++slot)
        EXPECT_EQ(host.moduleOf(slot), nullptr);
    const TPluginInfo flac = host.infoOf(0);
    EXPECT_EQ(flac.Name, QStringLiteral("in_flac.so"));
    EXPECT_EQ(flac.Version, 0x100u);
    EXPECT_EQ(flac.Description, QStringLiteral("Orvane FLAC decoder 1.0"));
    EXPECT_EQ(flac.FileExtensions, QStringLiteral("flac;fla"));
    EXPECT_EQ(flac.Seekable, 1u);
    EXPECT_NE(flac.DLLHandle, nullptr);
    // Slots 8 and -1 are out of range (the host holds eight, as a later test shows) and give an
    // empty record.
    EXPECT_EQ(host.infoOf(8).Name, QString());
    EXPECT_EQ(host.infoOf(-1).Name, QString());
    // Each loaded plug-in's extensions become patterns, joined in slot order.
    EXPECT_EQ(host.pluginFileTypes(), QStringLiteral("*.flac;*.fla;*.opus;"));

    // The record now points at the host: its window, its output, and stubs for the rest.
    In_Module* module = host.moduleOf(0);
    EXPECT_EQ(module->hMainWindow, host.emulatorWindow());
    EXPECT_EQ(module->hDllInstance, flac.DLLHandle);
    EXPECT_EQ(module->outMod, host.emulator().module());
    // The stubs report DSP and visualisation as inactive, and dsp_dosamples hands back the sample
    // count it was given, here 2.
    EXPECT_EQ(module->dsp_isactive(), 0);
    EXPECT_EQ(module->SAGetMode(), 0);
    EXPECT_EQ(module->VSAGetMode(nullptr, nullptr), 0);
    short samples[4] = {};
    EXPECT_EQ(module->dsp_dosamples(samples, 2, 16, 2, 44100), 2);
}

// Records of garbage: a text, a function or the record itself that leads nowhere (or out of
// the plug-in), before or after Init. Refused with the probe and without it (where the host's
// own checks must hold: none of these may crash it), and a real plug-in loads after them.
TEST(PluginHost, RefusesRecordsWhoseTextsOrFunctionsLeadNowhereWithAndWithoutTheProbe)
{
    const QStringList hostile{"in_badtext.so", "in_outside.so", "in_wildcall.so", "in_badrecord.so",
                              "in_lategarbage.so"};
    PluginFolder folder;
    folder.addPlugin(QStringLiteral("in_flac.so"));
    for (const QString& name : hostile)
        folder.addFixture(name);
    // A fresh host for each pass: once with the probe, once with an empty probe path.
    for (const QString& probe : {Probe, QString()}) {
        SCOPED_TRACE(probe.isEmpty() ? "without the probe" : "with the probe");
        PullingSoundOutput sound;
        PluginHost host(sound, folder.path());
        host.setProbeProgram(probe);
        ASSERT_TRUE(host.start());
        for (const QString& name : hostile) {
            EXPECT_EQ(host.load(name), 5) << name.toStdString();
            EXPECT_EQ(host.find(name), -1) << name.toStdString();
        }
        // A valid plug-in still takes slot 0 after five refusals, so refused loads leave no slot
        // held.
        ASSERT_EQ(host.load(QStringLiteral("in_flac.so")), 0);
        EXPECT_EQ(host.infoOf(0).Description, QStringLiteral("Orvane FLAC decoder 1.0"));
    }
}

TEST(PluginHost, HoldsEightPluginsAndRefusesTheNinth)
{
    PluginFolder folder;
    // Nine copies under different names, since a second load of one name is refused.
    for (int i = 1; i <= 9; ++i)
        folder.addPlugin(QStringLiteral("in_flac.so"), QStringLiteral("in_flac%1.so").arg(i));
    PullingSoundOutput sound;
    PluginHost host(sound, folder.path());
    ASSERT_TRUE(host.start());
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(host.load(QStringLiteral("in_flac%1.so").arg(i)), 0) << i;
    // 3 means every slot is full.
    EXPECT_EQ(host.load(QStringLiteral("in_flac9.so")), 3);
    EXPECT_EQ(loadResultText(3), QStringLiteral("Load denied : No space to load"));

    // A freed slot is the next one filled.
    EXPECT_EQ(host.unload(QStringLiteral("in_flac3.so")), 0);
    EXPECT_EQ(host.load(QStringLiteral("in_flac9.so")), 0);
    // in_flac3.so was third to load, so slot 2 is the one freed and refilled.
    EXPECT_EQ(host.find(QStringLiteral("in_flac9.so")), 2);
}

TEST(PluginHost, UnloadRefusesThePluginInUseAndOneNotLoaded)
{
    PluginFolder folder;
    folder.addPlugin(QStringLiteral("in_flac.so"));
    folder.addPlugin(QStringLiteral("in_opus.so"));
    PullingSoundOutput sound;
    PluginHost host(sound, folder.path());
    ASSERT_TRUE(host.start());
    ASSERT_EQ(host.load(QStringLiteral("in_flac.so")), 0);
    ASSERT_EQ(host.load(QStringLiteral("in_opus.so")), 0);

    // Slot 5 holds nothing, so selecting it gives -1. Slot 0 becomes the plug-in in use.
    EXPECT_EQ(host.select(5), -1);
    EXPECT_EQ(host.select(0), 0);
    // 8 for the selected plug-in, 7 below for a name never loaded.
    EXPECT_EQ(host.unload(QStringLiteral("in_flac.so")), 8);
    EXPECT_EQ(unloadResultText(8), QStringLiteral("Cannot unload : Plug-in is in use"));
    EXPECT_EQ(host.unload(QStringLiteral("in_mp3.so")), 7);
    EXPECT_EQ(unloadResultText(7), QStringLiteral("Cannot unload : Plug-in is not loaded"));
    EXPECT_EQ(unloadResultText(6), QStringLiteral("Cannot unload : Unknown Error"));

    // Choosing another plug-in frees the first.
    EXPECT_EQ(host.select(1), 0);
    EXPECT_EQ(host.unload(QStringLiteral("in_flac.so")), 0);
    // After the unload, slot 0 is empty and the flac extensions are gone from the pattern list.
    EXPECT_EQ(host.moduleOf(0), nullptr);
    EXPECT_EQ(host.pluginFileTypes(), QStringLiteral("*.opus;"));
}

TEST(PluginHost, RefusesEveryLoadWhileTheOutputIsNotReady)
{
    PluginFolder folder;
    folder.addPlugin(QStringLiteral("in_flac.so"));
    PullingSoundOutput sound;
    PluginHost host(sound, folder.path());
    // Without start the output is not ready, and load returns 1.
    EXPECT_FALSE(host.isReady());
    EXPECT_EQ(host.load(QStringLiteral("in_flac.so")), 1);
    EXPECT_EQ(loadResultText(1), QStringLiteral("Load denied : Output plug-in is not ready"));
}

TEST(PluginRecords, FileTypesBecomePatterns)
{
    // Each ';'-separated entry becomes "*." + entry + ";", but an empty entry yields only ";". So
    // an empty list gives ";" and a trailing ';' adds one more.
    const std::pair<const char*, const char*> cases[] = {
        {"mp3;mp2", "*.mp3;*.mp2;"}, {"flac", "*.flac;"}, {"", ";"}, {"ogg;", "*.ogg;;"}};
    for (const auto& [text, patterns] : cases)
        EXPECT_EQ(filePatternsOf(QString::fromUtf8(text)), QString::fromUtf8(patterns)) << text;
    // Only the text before the first NUL is taken, the extension list ahead of its description. A
    // null pointer gives an empty string.
    EXPECT_EQ(firstExtensionList("mp3;mp2\0MPEG audio\0"), QStringLiteral("mp3;mp2"));
    EXPECT_EQ(firstExtensionList(nullptr), QString());
}

} // namespace
