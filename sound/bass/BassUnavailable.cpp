// libbass.so: the parts of the interface this library does not offer (3D sound, EAX, samples,
// CD audio, recording, net streams, DirectSound objects). Each answers with an error code and
// changes nothing, so a caller that binds them all still works.

#include "sound/Bass.h"
#include "sound/bass/ExportSupport.h"

using namespace bassexport;

namespace {
// The false answer these BASSBOOL calls return alongside their error code.
constexpr BASSBOOL kNo = 0;
}

// No DirectSound object exists; the answer is null with BASS_ERROR_NOTAVAIL.
BASSAPI void* BASS_GetDSoundObject(uint32_t) { return fail<void*>(BASS_ERROR_NOTAVAIL, nullptr); }
// Functions without a return value still call fail, so the error code is set even though nothing
// is returned.
BASSAPI void BASS_Set3DAlgorithm(uint32_t) { fail(BASS_ERROR_NO3D); }
// Every 3D call answers BASS_ERROR_NO3D rather than NOTAVAIL, and the EAX calls BASS_ERROR_NOEAX.
BASSAPI BASSBOOL BASS_Set3DFactors(float, float, float) { return fail(BASS_ERROR_NO3D, kNo); }
BASSAPI BASSBOOL BASS_Get3DFactors(float*, float*, float*) { return fail(BASS_ERROR_NO3D, kNo); }
// Neither the listener's position nor its factors are stored; the Get calls leave their output
// pointers untouched.
BASSAPI BASSBOOL BASS_Set3DPosition(const BASS_3DVECTOR*, const BASS_3DVECTOR*, const BASS_3DVECTOR*,
                                    const BASS_3DVECTOR*)
{
    return fail(BASS_ERROR_NO3D, kNo);
}
BASSAPI BASSBOOL BASS_Get3DPosition(BASS_3DVECTOR*, BASS_3DVECTOR*, BASS_3DVECTOR*, BASS_3DVECTOR*)
{
    return fail(BASS_ERROR_NO3D, kNo);
}
// There is nothing to apply, so it reports NO3D like the rest.
BASSAPI void BASS_Apply3D() { fail(BASS_ERROR_NO3D); }
BASSAPI BASSBOOL BASS_SetEAXParameters(int, float, float, float) { return fail(BASS_ERROR_NOEAX, kNo); }
BASSAPI BASSBOOL BASS_GetEAXParameters(uint32_t*, float*, float*, float*) { return fail(BASS_ERROR_NOEAX, kNo); }
// No CLSID is used; the pointer is ignored.
BASSAPI void BASS_SetCLSID(void*) { fail(BASS_ERROR_NOTAVAIL); }

// Per-channel 3D attributes and positions fail the same way for any handle, valid or not; no
// handle is looked up.
BASSAPI BASSBOOL BASS_ChannelSet3DAttributes(uint32_t, int, float, float, int, int, int)
{
    return fail(BASS_ERROR_NO3D, kNo);
}
BASSAPI BASSBOOL BASS_ChannelGet3DAttributes(uint32_t, uint32_t*, float*, float*, uint32_t*, uint32_t*, uint32_t*)
{
    return fail(BASS_ERROR_NO3D, kNo);
}
BASSAPI BASSBOOL BASS_ChannelSet3DPosition(uint32_t, BASS_3DVECTOR*, BASS_3DVECTOR*, BASS_3DVECTOR*)
{
    return fail(BASS_ERROR_NO3D, kNo);
}
BASSAPI BASSBOOL BASS_ChannelGet3DPosition(uint32_t, BASS_3DVECTOR*, BASS_3DVECTOR*, BASS_3DVECTOR*)
{
    return fail(BASS_ERROR_NO3D, kNo);
}
// The per-channel EAX mix reports NOEAX for any handle.
BASSAPI BASSBOOL BASS_ChannelSetEAXMix(uint32_t, float) { return fail(BASS_ERROR_NOEAX, kNo); }
BASSAPI BASSBOOL BASS_ChannelGetEAXMix(uint32_t, float*) { return fail(BASS_ERROR_NOEAX, kNo); }

// Loading or creating a sample fails with NOTAVAIL and a zero or null answer.
BASSAPI HSAMPLE BASS_SampleLoad(BASSBOOL, void*, uint32_t, uint32_t, uint32_t, uint32_t)
{
    return fail<HSAMPLE>(BASS_ERROR_NOTAVAIL, 0);
}
BASSAPI void* BASS_SampleCreate(uint32_t, uint32_t, uint32_t, uint32_t)
{
    return fail<void*>(BASS_ERROR_NOTAVAIL, nullptr);
}
BASSAPI HSAMPLE BASS_SampleCreateDone() { return fail<HSAMPLE>(BASS_ERROR_NOTAVAIL, 0); }
// Since no sample can be created, every call that takes an HSAMPLE reports BASS_ERROR_HANDLE
// instead of NOTAVAIL.
BASSAPI void BASS_SampleFree(HSAMPLE) { fail(BASS_ERROR_HANDLE); }
BASSAPI BASSBOOL BASS_SampleGetInfo(HSAMPLE, BASS_SAMPLE*) { return fail(BASS_ERROR_HANDLE, kNo); }
BASSAPI BASSBOOL BASS_SampleSetInfo(HSAMPLE, BASS_SAMPLE*) { return fail(BASS_ERROR_HANDLE, kNo); }
// Playing answers 0, the null HCHANNEL, in all four play variants.
BASSAPI HCHANNEL BASS_SamplePlay(HSAMPLE) { return fail<HCHANNEL>(BASS_ERROR_HANDLE, 0); }
BASSAPI HCHANNEL BASS_SamplePlayEx(HSAMPLE, uint32_t, int, int, int, BASSBOOL)
{
    return fail<HCHANNEL>(BASS_ERROR_HANDLE, 0);
}
BASSAPI HCHANNEL BASS_SamplePlay3D(HSAMPLE, BASS_3DVECTOR*, BASS_3DVECTOR*, BASS_3DVECTOR*)
{
    return fail<HCHANNEL>(BASS_ERROR_HANDLE, 0);
}
BASSAPI HCHANNEL BASS_SamplePlay3DEx(HSAMPLE, BASS_3DVECTOR*, BASS_3DVECTOR*, BASS_3DVECTOR*, uint32_t, int,
                                     int, BASSBOOL)
{
    return fail<HCHANNEL>(BASS_ERROR_HANDLE, 0);
}
BASSAPI BASSBOOL BASS_SampleStop(HSAMPLE) { return fail(BASS_ERROR_HANDLE, kNo); }

// CD audio calls answer NOTAVAIL, with 0, null or uint32_t(-1) according to their return type.
BASSAPI BASSBOOL BASS_CDInit(const char*, uint32_t) { return fail(BASS_ERROR_NOTAVAIL, kNo); }
BASSAPI void BASS_CDFree() { fail(BASS_ERROR_NOTAVAIL); }
BASSAPI BASSBOOL BASS_CDInDrive() { return fail(BASS_ERROR_NOTAVAIL, kNo); }
BASSAPI BASSBOOL BASS_CDPlay(uint32_t, BASSBOOL, BASSBOOL) { return fail(BASS_ERROR_NOTAVAIL, kNo); }
// Track counts and lengths fail with uint32_t(-1), not 0.
BASSAPI uint32_t BASS_CDGetTracks() { return fail<uint32_t>(BASS_ERROR_NOTAVAIL, uint32_t(-1)); }
BASSAPI uint32_t BASS_CDGetTrackLength(uint32_t) { return fail<uint32_t>(BASS_ERROR_NOTAVAIL, uint32_t(-1)); }
BASSAPI const char* BASS_CDGetID(uint32_t) { return fail<const char*>(BASS_ERROR_NOTAVAIL, nullptr); }
BASSAPI BASSBOOL BASS_CDDoor(BASSBOOL) { return fail(BASS_ERROR_NOTAVAIL, kNo); }

BASSAPI const char* BASS_RecordGetDeviceDescription(uint32_t)
{
    return fail<const char*>(BASS_ERROR_NOTAVAIL, nullptr);
}
// Recording is not offered: init, start and input calls all fail with NOTAVAIL.
BASSAPI BASSBOOL BASS_RecordInit(int) { return fail(BASS_ERROR_NOTAVAIL, kNo); }
BASSAPI void BASS_RecordFree() { fail(BASS_ERROR_NOTAVAIL); }
BASSAPI BASSBOOL BASS_RecordGetInfo(BASS_RECORDINFO*) { return fail(BASS_ERROR_NOTAVAIL, kNo); }
// The RECORDPROC is never called.
BASSAPI BASSBOOL BASS_RecordStart(uint32_t, uint32_t, RECORDPROC*, void*) { return fail(BASS_ERROR_NOTAVAIL, kNo); }
BASSAPI const char* BASS_RecordGetInputName(uint32_t) { return fail<const char*>(BASS_ERROR_NOTAVAIL, nullptr); }
BASSAPI BASSBOOL BASS_RecordSetInput(uint32_t, uint32_t) { return fail(BASS_ERROR_NOTAVAIL, kNo); }
BASSAPI uint32_t BASS_RecordGetInput(uint32_t) { return fail<uint32_t>(BASS_ERROR_NOTAVAIL, uint32_t(-1)); }
// Net configuration answers uint32_t(-1), like the other numeric failures here.
BASSAPI uint32_t BASS_SetNetConfig(uint32_t, uint32_t) { return fail<uint32_t>(BASS_ERROR_NOTAVAIL, uint32_t(-1)); }
