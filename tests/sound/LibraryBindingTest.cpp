// The player loads libbass.so and libbasswma.so from its program folder and binds every name
// of their interfaces; one name missing means the library counts as not loaded.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

// Every name the player binds from libbass.so; the test below checks that the list has 107
// entries.
const std::vector<std::string> kBassNames = {
    "BASS_GetVersion", "BASS_GetDeviceDescription", "BASS_SetBufferLength", "BASS_SetGlobalVolumes",
    "BASS_GetGlobalVolumes", "BASS_SetLogCurves", "BASS_Set3DAlgorithm", "BASS_ErrorGetCode", "BASS_Init",
    "BASS_Free", "BASS_GetDSoundObject", "BASS_GetInfo", "BASS_GetCPU", "BASS_Start", "BASS_Stop",
    "BASS_Pause", "BASS_SetVolume", "BASS_GetVolume", "BASS_Set3DFactors", "BASS_Get3DFactors",
    "BASS_Set3DPosition", "BASS_Get3DPosition", "BASS_Apply3D", "BASS_SetEAXParameters",
    "BASS_GetEAXParameters", "BASS_MusicLoad", "BASS_MusicFree", "BASS_MusicGetName", "BASS_MusicGetLength",
    "BASS_MusicPlay", "BASS_MusicPlayEx", "BASS_MusicSetAmplify", "BASS_MusicSetPanSep",
    "BASS_MusicSetPositionScaler", "BASS_SampleLoad", "BASS_SampleCreate", "BASS_SampleCreateDone",
    "BASS_SampleFree", "BASS_SampleGetInfo", "BASS_SampleSetInfo", "BASS_SamplePlay", "BASS_SamplePlayEx",
    "BASS_SamplePlay3D", "BASS_SamplePlay3DEx", "BASS_SampleStop", "BASS_StreamCreate",
    "BASS_StreamCreateFile", "BASS_StreamFree", "BASS_StreamGetLength", "BASS_StreamPlay", "BASS_CDInit",
    "BASS_CDFree", "BASS_CDInDrive", "BASS_CDPlay", "BASS_ChannelGetFlags", "BASS_ChannelStop",
    "BASS_ChannelPause", "BASS_ChannelResume", "BASS_ChannelSetAttributes", "BASS_ChannelGetAttributes",
    "BASS_ChannelSet3DAttributes", "BASS_ChannelGet3DAttributes", "BASS_ChannelSet3DPosition",
    "BASS_ChannelGet3DPosition", "BASS_ChannelSetPosition", "BASS_ChannelGetPosition", "BASS_ChannelGetLevel",
    "BASS_ChannelGetData", "BASS_ChannelSetSync", "BASS_ChannelRemoveSync", "BASS_ChannelSetDSP",
    "BASS_ChannelRemoveDSP", "BASS_ChannelSetEAXMix", "BASS_ChannelGetEAXMix", "BASS_StreamCreateURL",
    "BASS_StreamGetFilePosition", "BASS_CDGetTracks", "BASS_CDGetTrackLength", "BASS_ChannelIsActive",
    "BASS_CDGetID", "BASS_ChannelSetFX", "BASS_ChannelRemoveFX", "BASS_FXSetParameters", "BASS_FXGetParameters",
    "BASS_ChannelSetLink", "BASS_ChannelRemoveLink", "BASS_MusicPreBuf", "BASS_StreamPreBuf", "BASS_Update",
    "BASS_StreamGetTags", "BASS_ChannelBytes2Seconds", "BASS_ChannelSeconds2Bytes", "BASS_SetCLSID",
    "BASS_MusicSetChannelVol", "BASS_MusicGetChannelVol", "BASS_RecordGetDeviceDescription", "BASS_RecordInit",
    "BASS_RecordFree", "BASS_RecordGetInfo", "BASS_RecordStart", "BASS_CDDoor", "BASS_RecordGetInputName",
    "BASS_RecordSetInput", "BASS_RecordGetInput", "BASS_SetNetConfig", "BASS_ChannelSlideAttributes",
    "BASS_ChannelIsSliding"};

// The 20 names bound from libbasswma.so.
const std::vector<std::string> kWmaNames = {
    "BASS_WMA_ErrorGetCode", "BASS_WMA_StreamCreateFile", "BASS_WMA_StreamFree", "BASS_WMA_StreamGetLength",
    "BASS_WMA_StreamGetTags", "BASS_WMA_StreamPlay", "BASS_WMA_ChannelSetPosition",
    "BASS_WMA_ChannelGetPosition", "BASS_WMA_ChannelSetSync", "BASS_WMA_ChannelRemoveSync",
    "BASS_WMA_GetIWMReader", "BASS_WMA_EncodeGetRates", "BASS_WMA_EncodeOpenFile",
    "BASS_WMA_EncodeOpenNetwork", "BASS_WMA_EncodeGetPort", "BASS_WMA_EncodeSetNotify",
    "BASS_WMA_EncodeGetClients", "BASS_WMA_EncodeSetTag", "BASS_WMA_EncodeWrite", "BASS_WMA_EncodeClose"};

// The player's rule: load by path, bind every name, and give the library up if one is missing.
bool loadAndBindAll(const std::string& path, const std::vector<std::string>& names, std::string& missing)
{
    // RTLD_NOW resolves every undefined symbol at load, so a library with a missing dependency
    // fails here; RTLD_LOCAL keeps its symbols out of the global namespace.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        // A failed load leaves the loader's error text in missing, not a function name.
        missing = dlerror();
        return false;
    }
    // Names are checked in list order and the first missing one stops the loop, so missing names
    // that one.
    for (const auto& name : names)
        if (!dlsym(lib, name.c_str())) {
            missing = name;
            // A library with one name missing is closed again before false is returned.
            dlclose(lib);
            return false;
        }
    return true;
}

TEST(LibraryBinding, BothLibrariesBindEveryNameFromTheProgramFolder)
{
    // The size checks catch a name dropped from or added to the lists.
    ASSERT_EQ(kBassNames.size(), 107u);
    ASSERT_EQ(kWmaNames.size(), 20u);
    std::string missing;
    EXPECT_TRUE(loadAndBindAll(ORVANE_PROGRAM_DIR "/libbass.so", kBassNames, missing)) << missing;
    EXPECT_TRUE(loadAndBindAll(ORVANE_PROGRAM_DIR "/libbasswma.so", kWmaNames, missing)) << missing;
}

TEST(LibraryBinding, ALibraryMissingOneNameIsRefused)
{
    std::string missing;
    // The library in this folder lacks one export; since checking stops at the first missing name,
    // the expected result means the 106 names before the last one all bind.
    EXPECT_FALSE(loadAndBindAll(ORVANE_MISSING_EXPORT_DIR "/libbass.so", kBassNames, missing));
    EXPECT_EQ(missing, "BASS_ChannelIsSliding");
}

} // namespace
