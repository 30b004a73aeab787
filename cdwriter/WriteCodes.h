#pragma once

// The numbers the recording control speaks in: its disc answers, the codes of its error events
// and the kind of a run's end. A leaf header (no Qt, no other include), so the control, its
// recorders, its write job and every window that reads an event name the same values.
//
// The values are part of the control's interface: windows turn them into texts by number, so
// none of them may change.
//
//   if (writer.GetDiscStatus() != cdwriter::DiscStatusEmpty) ...
//   return RunOutcome::deviceFailure(cdwriter::DeviceErrorNoDisc);

namespace cdwriter {

// TrackFormat of OnEnumAudioTrack.
enum TrackFormat { TrackFormatWav = 0, TrackFormatMp3 = 1 };

// DeviceSupports code for rewritable discs.
constexpr int kSupportsRewritable = 7;

// GetDiscStatus answers.
enum DiscStatus { DiscStatusEmpty = 0, DiscStatusOpen = 1, DiscStatusClosed = 2, DiscStatusOther = 3 };

// GetDiscType answers.
enum DiscType { DiscTypeCdRom = 0, DiscTypeCdI = 16, DiscTypeCdRomXa = 32, DiscTypeOther = 255 };

// The most tracks an audio CD holds (its table of contents numbers them 1 to 99).
constexpr int kMaxAudioTracks = 99;

// WriteType: what WriteDisc writes.
enum WriteTypeCode { WriteTypeAudioCd = 0, WriteTypeDataCd = 1 };

// First argument of OnWriteError.
enum WriteErrorCode {
    WriteErrorReadBuffer = 0,
    WriteErrorWriteBuffer = 1,
    WriteErrorFile = 2,
    WriteErrorDevice = 3,
    WriteErrorNoTracks = 4,
    WriteErrorInvalidFormat = 5,
};

// Second argument of OnWriteError (with WriteErrorDevice) for the cases the control raises.
enum DeviceErrorCode {
    DeviceErrorNone = 1000,
    DeviceErrorNotReady = 1002,
    DeviceErrorWriting = 1005,
    DeviceErrorPastEnd = 1021,
    DeviceErrorDiscIncompatible = 1028,
    DeviceErrorNoDisc = 1033,
    DeviceErrorNotErasable = 1036,
    DeviceErrorUnknown = 1051,
};

// First argument of OnTrackFileError.
enum FileErrorCode { FileErrorOpen = 0, FileErrorRead = 1, FileErrorWrite = 2, FileErrorBuffer = 4 };

} // namespace cdwriter
