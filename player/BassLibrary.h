#pragma once

// BassLibrary and BassWmaLibrary: libbass.so and libbasswma.so opened with dlopen from a given
// path, every name of their interface bound with dlsym. The player never links them: a missing
// or incomplete library only leaves the player without sound.
//
// Failure: load() is false when the file cannot be opened or any one name is missing; the
// library is then closed again and every pointer stays null. Loading a loaded library succeeds
// at once.
// Threads: load and unload on the user-interface thread; the bound calls are the library's
// and may be made from any thread.
//
//   BassLibrary bass;
//   if (bass.load(common::joinPath(common::programFolder(), "libbass.so")))
//       bass.calls.BASS_Init(-1, 44100, 0, nullptr);

#include "sound/Bass.h"
#include "sound/BassWma.h"

#include <QString>

// Every export of the library's 1.7 interface, and its gapless join (BASS_StreamQueueFile).
#define ORVANE_BASS_NAMES(X)                                                                          \
    X(BASS_GetVersion) X(BASS_GetDeviceDescription) X(BASS_SetBufferLength) X(BASS_SetGlobalVolumes)   \
    X(BASS_GetGlobalVolumes) X(BASS_SetLogCurves) X(BASS_Set3DAlgorithm) X(BASS_ErrorGetCode)          \
    X(BASS_Init) X(BASS_Free) X(BASS_GetDSoundObject) X(BASS_GetInfo) X(BASS_GetCPU) X(BASS_Start)     \
    X(BASS_Stop) X(BASS_Pause) X(BASS_SetVolume) X(BASS_GetVolume) X(BASS_Set3DFactors)                \
    X(BASS_Get3DFactors) X(BASS_Set3DPosition) X(BASS_Get3DPosition) X(BASS_Apply3D)                   \
    X(BASS_SetEAXParameters) X(BASS_GetEAXParameters) X(BASS_MusicLoad) X(BASS_MusicFree)              \
    X(BASS_MusicGetName) X(BASS_MusicGetLength) X(BASS_MusicPlay) X(BASS_MusicPlayEx)                  \
    X(BASS_MusicSetAmplify) X(BASS_MusicSetPanSep) X(BASS_MusicSetPositionScaler) X(BASS_SampleLoad)   \
    X(BASS_SampleCreate) X(BASS_SampleCreateDone) X(BASS_SampleFree) X(BASS_SampleGetInfo)             \
    X(BASS_SampleSetInfo) X(BASS_SamplePlay) X(BASS_SamplePlayEx) X(BASS_SamplePlay3D)                 \
    X(BASS_SamplePlay3DEx) X(BASS_SampleStop) X(BASS_StreamCreate) X(BASS_StreamCreateFile)            \
    X(BASS_StreamFree) X(BASS_StreamGetLength) X(BASS_StreamPlay) X(BASS_CDInit) X(BASS_CDFree)        \
    X(BASS_CDInDrive) X(BASS_CDPlay) X(BASS_ChannelGetFlags) X(BASS_ChannelStop) X(BASS_ChannelPause)  \
    X(BASS_ChannelResume) X(BASS_ChannelSetAttributes) X(BASS_ChannelGetAttributes)                    \
    X(BASS_ChannelSet3DAttributes) X(BASS_ChannelGet3DAttributes) X(BASS_ChannelSet3DPosition)         \
    X(BASS_ChannelGet3DPosition) X(BASS_ChannelSetPosition) X(BASS_ChannelGetPosition)                 \
    X(BASS_ChannelGetLevel) X(BASS_ChannelGetData) X(BASS_ChannelSetSync) X(BASS_ChannelRemoveSync)    \
    X(BASS_ChannelSetDSP) X(BASS_ChannelRemoveDSP) X(BASS_ChannelSetEAXMix) X(BASS_ChannelGetEAXMix)   \
    X(BASS_StreamCreateURL) X(BASS_StreamGetFilePosition) X(BASS_CDGetTracks) X(BASS_CDGetTrackLength) \
    X(BASS_ChannelIsActive) X(BASS_CDGetID) X(BASS_ChannelSetFX) X(BASS_ChannelRemoveFX)               \
    X(BASS_FXSetParameters) X(BASS_FXGetParameters) X(BASS_ChannelSetLink) X(BASS_ChannelRemoveLink)   \
    X(BASS_MusicPreBuf) X(BASS_StreamPreBuf) X(BASS_Update) X(BASS_StreamGetTags)                      \
    X(BASS_ChannelBytes2Seconds) X(BASS_ChannelSeconds2Bytes) X(BASS_SetCLSID)                         \
    X(BASS_MusicSetChannelVol) X(BASS_MusicGetChannelVol) X(BASS_RecordGetDeviceDescription)           \
    X(BASS_RecordInit) X(BASS_RecordFree) X(BASS_RecordGetInfo) X(BASS_RecordStart) X(BASS_CDDoor)     \
    X(BASS_RecordGetInputName) X(BASS_RecordSetInput) X(BASS_RecordGetInput) X(BASS_SetNetConfig)      \
    X(BASS_ChannelSlideAttributes) X(BASS_ChannelIsSliding) X(BASS_StreamQueueFile)

// Every export of the WMA add-on.
#define ORVANE_BASSWMA_NAMES(X)                                                                     \
    X(BASS_WMA_ErrorGetCode) X(BASS_WMA_StreamCreateFile) X(BASS_WMA_StreamFree)                     \
    X(BASS_WMA_StreamGetLength) X(BASS_WMA_StreamGetTags) X(BASS_WMA_StreamPlay)                     \
    X(BASS_WMA_ChannelSetPosition) X(BASS_WMA_ChannelGetPosition) X(BASS_WMA_ChannelSetSync)         \
    X(BASS_WMA_ChannelRemoveSync) X(BASS_WMA_GetIWMReader) X(BASS_WMA_EncodeGetRates)                \
    X(BASS_WMA_EncodeOpenFile) X(BASS_WMA_EncodeOpenNetwork) X(BASS_WMA_EncodeGetPort)               \
    X(BASS_WMA_EncodeSetNotify) X(BASS_WMA_EncodeGetClients) X(BASS_WMA_EncodeSetTag)                \
    X(BASS_WMA_EncodeWrite) X(BASS_WMA_EncodeClose)

#define ORVANE_DECLARE_CALL(name) decltype(&::name) name = nullptr;
struct BassCalls {
    ORVANE_BASS_NAMES(ORVANE_DECLARE_CALL)
};
struct BassWmaCalls {
    ORVANE_BASSWMA_NAMES(ORVANE_DECLARE_CALL)
};
#undef ORVANE_DECLARE_CALL

// One run-time loaded library whose names are bound into a record of calls.
template <typename Calls>
class LoadedLibrary {
public:
    LoadedLibrary() = default;
    ~LoadedLibrary() { unload(); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool load(const QString& path);
    void unload();
    bool isLoaded() const { return m_handle != nullptr; }
    void* handle() const { return m_handle; }
    // The first name the last failed load could not bind (empty when the file itself failed).
    const QString& missingName() const { return m_missing; }

    Calls calls;

private:
    void* m_handle = nullptr;
    QString m_missing;
};

using BassLibrary = LoadedLibrary<BassCalls>;
using BassWmaLibrary = LoadedLibrary<BassWmaCalls>;

extern template class LoadedLibrary<BassCalls>;
extern template class LoadedLibrary<BassWmaCalls>;
