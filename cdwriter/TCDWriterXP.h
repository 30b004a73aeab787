#pragma once

// TCDWriterXP: the recording control. It holds the compilation (an audio track list and a
// data-disc file list), drives the recorders, writes and erases discs in the background and
// reports through its events.
//
// Recorders are every real recorder libburn finds, followed by the image recorder (a recorder
// whose disc is an image file in a folder; see ImageRecorder.h), which is always the last
// entry unless it is turned off. Recorder indexes count from 0, track numbers and list
// positions from 1. Audio sizes are in blocks of 2,352 bytes (588 stereo 16-bit samples at
// 44,100 Hz, 75 to the second); data sizes in blocks of 2,048 bytes.
//
// What it guarantees
// - InsertAudioTrack accepts PCM files libsndfile reads (any rate, width and channel count)
//   and MPEG layer III files libmpg123 decodes, and refuses everything else (false, list
//   unchanged). Every track becomes 44,100 Hz 16-bit stereo; CD audio passes bit-exact.
// - WriteDisc and EraseDisc start a run in the background and answer at once. Exactly one of
//   OnWritingComplete, OnWritingCancelled, OnWriteError ends a write run (erase runs:
//   OnEraseComplete or OnWriteError). A cancelled or failed run leaves no partial image.
// - The lists cannot change while a run is going (the calls answer false or do nothing).
//
// Threads: create and call the control on the user-interface thread only. Every run event
// reaches that thread as a queued signal, in the order the run raised it. EnumAudioTracks and
// EnumISOItems raise their events synchronously, before they return.
//
//   cdwriter::TCDWriterXP writer;
//   connect(&writer, &cdwriter::TCDWriterXP::OnWritingComplete, window, &Twrite::done);
//   writer.SetActiveDevice(writer.GetDeviceCount() - 1);     // the image recorder
//   writer.InsertAudioTrack("/music/a.wav", writer.GetAudioTrackCount() + 1);
//   writer.SetWriteType(0);
//   writer.WriteDisc();                                      // events follow

#include "cdwriter/WriteCodes.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

namespace cdwriter {

class ImageRecorder;
class Recorder;
class TCDWriterXPPrivate;
struct WriteEvent;
struct WriteJobSetup;

class TCDWriterXP : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool TestWrite READ TestWrite WRITE SetTestWrite)
    Q_PROPERTY(bool CacheAudioTracks READ CacheAudioTracks WRITE SetCacheAudioTracks)
    Q_PROPERTY(int WriteType READ WriteType WRITE SetWriteType)
    Q_PROPERTY(bool CloseDisc READ CloseDisc WRITE SetCloseDisc)
    Q_PROPERTY(bool CloseSession READ CloseSession WRITE SetCloseSession)
public:
    explicit TCDWriterXP(QObject* parent = nullptr);
    ~TCDWriterXP() override;

    // --- Recorders -------------------------------------------------------------------------
    int GetDeviceCount();
    // The device node of a real recorder ("/dev/sr0"), the image folder for the image recorder.
    QString GetDeviceDriveLetter(int index);
    QString GetDeviceVendor(int index);
    QString GetDeviceProduct(int index);
    // True when the recorder at `index` is now the active one; false leaves none active.
    bool SetActiveDevice(int index);
    // Highest write speed in "x" (multiples of 176.4 kB/s); below 1 when unknown or none active.
    int GetMaxWriteSpeed();
    bool SetWriteSpeed(int speed);
    bool IsBurnProofSupported();
    bool SetBurnProof(bool on);
    // Code 7 (kSupportsRewritable): can the recorder erase rewritable discs.
    bool DeviceSupports(int code);
    bool EjectDisc();
    bool LoadDisc();

    // --- The disc in the active recorder -------------------------------------------------
    bool IsDiscPresent();
    int GetDiscStatus();          // DiscStatus
    int GetDiscType();            // DiscType
    bool IsDiscErasable();
    // Capacity of the disc in blocks (0 when unknown or no disc); the argument is ignored.
    int GetDiscCapacity(int unused = 0);
    // Starts blanking the disc (quick: table of contents only). True if started.
    bool EraseDisc(bool quick);

    // --- Audio track list ------------------------------------------------------------------
    // Inserts the file as track `position` (1 .. count + 1). False when the file is not audio
    // the control can write or the position is out of range.
    bool InsertAudioTrack(const QString& path, int position);
    bool RemoveAudioTrack(int track);
    void ClearAudioTracks();
    int GetAudioTrackCount();
    // Sum of the tracks' sizes in blocks.
    int GetAudioTracksSize();
    // Raises OnEnumAudioTrack once per track, in order, before it returns.
    void EnumAudioTracks();

    // --- Data-disc list (files in the root folder) ----------------------------------------
    // False when the name is empty, holds a folder separator, is already taken or the source
    // is not a readable file.
    bool AddISOFile(const QString& fileName, const QString& sourcePath);
    bool RemoveISOItem(const QString& fileName);
    void ResetISOImage();
    int GetISOFileCount();
    // Size of the ISO 9660 image in 2,048-byte blocks, file system included.
    int GetISOImageSize();
    // Raises OnEnumISOItems once per item under `rootPath` ("\" for the root), before it returns.
    void EnumISOItems(const QString& rootPath);

    // --- Conversions ---------------------------------------------------------------------
    // "mm:ss:ff" (75 blocks to the second): 359,846 gives "79:57:71".
    QString BlocksToTimeText(int blocks);
    // kind 1: 2,048-byte data blocks; any other kind: 2,352-byte audio blocks.
    qint64 BlocksToBytes(int blocks, int kind);

    // --- Writing -----------------------------------------------------------------------------
    bool TestWrite() const;
    void SetTestWrite(bool on);
    bool CacheAudioTracks() const;
    void SetCacheAudioTracks(bool on);
    int WriteType() const;        // WriteTypeCode: 0 audio CD, 1 data CD
    void SetWriteType(int type);
    bool CloseDisc() const;
    void SetCloseDisc(bool on);
    bool CloseSession() const;
    void SetCloseSession(bool on);

    // Starts writing the list of WriteType to the active recorder. True if started; false
    // without an active recorder or while a run is going.
    bool WriteDisc();
    // Asks the running write to stop; it ends with OnWritingCancelled.
    void CancelWrite();
    // Details of the last device error, for the user.
    QString GetExtendedError();
    // The name (without extension) of the image the image recorder writes next, for every run
    // until changed; a run fails rather than replace an image of that name. Empty (the default):
    // the time of the write, numbered when taken.
    void SetImageName(const QString& name);
    // The title an audio CD carries as its own CD-TEXT (and an image's cue sheet as its TITLE),
    // for every run until changed; empty (the default): none. The disc's performer follows
    // from its tracks (discPerformerOf).
    void SetDiscTitle(const QString& title);

    // True while a write or erase runs.
    bool IsBusy() const;
    // Blocks until the running write or erase has ended and its events have been delivered.
    // For command-line runs and tests; a window never waits.
    void WaitUntilIdle();
    // The image recorder, for setting its disc state as a user would insert another disc;
    // nullptr when it is turned off.
    ImageRecorder* imageRecorder();

signals:
    void OnPreparingToWrite();
    void OnCachingTrack(int Track, int BlocksToCache);
    void OnCachingTrackStatus(int BlocksCached);
    void OnTrackWriteStart(int Track, int BlocksToWrite);
    void OnTrackWriteStatus(int Track, int BlocksWritten, int DeviceBufferUsed);
    void OnClosingTrack(int Track);
    void OnClosingDisc();
    void OnReadBufferStatus(int ReadBufferUsed);
    void OnTrackFileError(int FileError, const QString& FileName);
    void OnWriteError(int WriteError, int DeviceError);
    void OnWritingComplete();
    void OnWritingCancelled();
    void OnErasingDisc();
    void OnEraseComplete();
    void OnEnumAudioTrack(const QString& FileName, int TrackFormat, int TotalSizeBlocks,
                          qint64 TotalSizeBytes, int TrackNumber);
    void OnEnumISOItems(const QString& ParentDestPath, const QString& ItemDestPath,
                        const QString& ItemName, const QString& SourceFilePath, bool IsDirectory,
                        const QDateTime& FileDate, qint64 FileSize);

private:
    bool startJob(WriteJobSetup setup);
    // A notice of the running job, emitted as the signal of its kind.
    void deliver(const WriteEvent& event);

    std::unique_ptr<TCDWriterXPPrivate> d;
};

} // namespace cdwriter
