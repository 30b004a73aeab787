#pragma once

// EditorEngine: the editing control's engine without any widget. It owns the open document,
// the clip that Copy and Cut fill, the long operation that may be running, and the Position,
// Markers and Effects sub-objects; the control's calls (NewFile, Undo, Redo, Copy, Cut, Paste, Delete,
// Mix, …) forward here with the same names.
//
//   EditorEngine engine;
//   engine.NewFile(44100, 2);
//   engine.position().setSelection(44100, 88200);
//   if (!engine.Cut()) show(engine.lastError());
//   engine.Paste();
//
// What each edit acts on (EditOps has the details): Copy, Cut, Delete and Reverse the
// selection, or the whole document when the selection is empty; Paste and InsertSilence at the
// cursor, replacing the selection; Mix from the cursor for the clip's length (within the
// selection when there is one), with two levels in percent: document × first / 100 + clip ×
// second / 100.
//
// - Splices (Copy, Cut, Paste, Delete, InsertSilence, Undo, Redo) finish before the call
//   returns. Mix, Reverse and MixFromFile are long operations: the call starts them on a worker
//   and returns true; OnBlockOperation (percent) follows while they run, then the result is
//   committed, then OnEndOperation, all on the owner thread. Open, Save and PasteFromFile run
//   the same way but wait for their end in a nested event loop (see Files below). While one
//   runs, every call that would change the document (edits, Undo, Redo, marker changes, files)
//   is refused with kBusyText; selection, view and reads stay live. NewFile and adopt() cancel
//   it.
// - Failure: a call that cannot be done returns false and leaves the document as it was;
//   lastError() says why in words the window can show (a long operation's failure comes with
//   operationFailed and OnEndOperation). A failed scratch write (full disk) is such a failure.
// - OnChangePosition follows every change of length or selection.
// - Transport: Play (1 once, 3 loop) plays the selection, or from the cursor to the end when
//   nothing is selected, from a snapshot; OnChangePlayPosition (~30/s, PlayPosition is what is
//   heard), OnMeter and OnEndPlay (once per playback) follow. An edit while playing stops the
//   playback first, so what is heard is what is shown. Record (1 replace the selection or
//   insert at the cursor, 2 mix into what is there from the cursor) records into new blocks;
//   Stop ends it and the take becomes one undo step named "Record" (a mix runs as a long
//   operation). While recording, edits are refused with Transport::kRecordingText. A device
//   that fails mid-take keeps what was recorded and reports the reason via operationFailed.
//   NewFile, adopt() and the engine's end drop a running take. State: 0, 1 playing (also
//   paused), 2 recording. InputDevice and OutputDevice list SDL's devices (Count 0 without
//   one: Play and Record then fail with a clear lastError()).
// - Crash journal: while the document has unsaved changes, every commit, undo and redo
//   rewrites its journal (DocumentJournal); markSaved() and closing the document remove it. At
//   start the window asks orphanedDocuments() and, if the user wants, recoverDocument(). A
//   journal that cannot be written does not stop the edit; journalError() keeps the reason.
// - Owner thread only (the user-interface thread): the engine is not locked.
//
// Design note (threads): the document, the clip and the Position and Markers data belong to the
// owner thread. A long operation works on a copy of the state made on the owner thread when it
// starts (blocks are immutable and the store locks itself), and its result is committed on the
// owner thread from the job's finished notice. Open works on no snapshot: it decodes into a new
// store of its own, which becomes the document only when the owner adopts the result; Save
// reads its snapshot and touches nothing of the engine's. What a job finds besides its state
// (tags, what was written) goes through a shared object the worker fills and the owner reads
// after finished(), which comes after the worker has been joined. Each job gets a serial; progress and finished
// notices of a job that is no longer the current one (stopped by NewFile, adopt() or the
// engine's end) are dropped, and destroying the job drops whatever it had still posted.

#include "audioeditor/Effects.h"
#include "audioeditor/Markers.h"
#include "audioeditor/Position.h"
#include "audioeditor/document/Document.h"
#include "audioeditor/document/DocumentJournal.h"
#include "audioeditor/effects/EditOps.h"
#include "audioeditor/transport/Transport.h"
#include "audioeditor/formats/FileFormat.h"
#include "audioeditor/formats/FileInfo.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace audioeditor {

class OperationJob;

class EditorEngine : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kBusyText = "Another operation is still running. Wait until it ends.";
    static constexpr const char* kNoDocumentText = "There is no document to edit.";

    explicit EditorEngine(QObject* parent = nullptr);
    ~EditorEngine() override;

    // Properties of the control. FileBufferSize is the sample cache in KiB (default 20000);
    // TempDirectory the folder of scratch files (empty: the settings folder's Temp);
    // UndoRedoCount the undo and redo steps kept (default 20, 0 for none).
    void setFileBufferSize(int kib);
    int FileBufferSize() const { return m_fileBufferKiB; }
    void setTempDirectory(const QString& folder) { m_tempDirectory = folder; }
    const QString& TempDirectory() const { return m_tempDirectory; }
    void setUndoRedoCount(int steps);
    int UndoRedoCount() const { return m_undoSteps; }
    bool CanUndo() const;
    bool CanRedo() const;

    // The document. A reader makes a store with newStore(), feeds a DocumentBuilder and hands
    // the state over with adopt(); NewFile makes an empty document. The old document closes
    // (its scratch file goes); the clip is copied into the new document's store.
    bool NewFile(int sampleRate, int channels);
    std::shared_ptr<BlockStore> newStore(); // null (and lastError()) when no scratch file can be made
    void adopt(DocumentState state, const QString& fileName);
    bool hasDocument() const { return m_document != nullptr; }
    const Document* document() const { return m_document.get(); }
    Document* document() { return m_document.get(); }

    // Files (formats/AudioFileOpener.h and DocumentSaver.h say which formats and how). Open
    // replaces the document (FileInfo read from the file's tags, a WAV file's cue points as
    // markers; a file cut short opens what is there and openWarning() says so); on failure the
    // old document stays. Save writes the whole document, or the selection with
    // `selectionOnly`, atomically: a failed or stopped save leaves the file as it was and no
    // temporary file. Saving the whole document names it after the file and marks it saved. A
    // WAV save keeps an 8- or 24-bit source's sample size unless ChooseWaveFormat fixed one, and
    // writes the markers as cue points. PasteFromFile and MixFromFile decode a file converted to
    // the document's rate and channels (libsoxr) and paste or mix it as Paste and Mix do; the
    // clip stays as it was.
    //
    // All four are long operations on the worker (decoding and encoding on a snapshot, the
    // result committed on the owner thread): OnBlockOperation (percent) as they run, then
    // OnEndOperation; while one runs, another operation or an edit is refused with kBusyText.
    // Open, Save and PasteFromFile answer with their result: the window's open and re-encode
    // steps act on it in order (open, then its message or the refresh; save, then open again).
    // So they wait for their end in a nested event loop: the owner thread's events go on
    // (painting, timers, the gauge, Esc or a close asking to stop), and cancelOperation() from
    // there stops the work: Open keeps the old document, Save leaves the target byte-identical,
    // PasteFromFile changes nothing; the call returns false and wasStopped() is true. Callers
    // must expect re-entry from their own event handlers meanwhile (which are refused with
    // kBusyText). MixFromFile answers at once, as Mix does: true when the work started, a
    // failure later through operationFailed.
    bool Open(const QString& path);
    bool Save(const QString& path, bool selectionOnly = false);
    bool PasteFromFile(const QString& path);
    bool MixFromFile(const QString& path, double documentPercent, double filePercent);
    // Whether the last operation ended because it was stopped (cancelOperation, NewFile, …);
    // false after a file call that failed for any other reason.
    bool wasStopped() const { return m_stopped; }
    const QString& openWarning() const { return m_openWarning; }
    formats::FileFormat& FileFormat() { return m_fileFormat; }
    const formats::FileFormat& FileFormat() const { return m_fileFormat; }
    formats::FileInfo& FileInfo() { return m_fileInfo; }
    const formats::FileInfo& FileInfo() const { return m_fileInfo; }

    bool Undo();
    bool Redo();
    bool Copy();
    bool Cut();
    bool Paste();
    bool Delete();
    bool Mix(double documentPercent, double clipPercent);
    bool InsertSilence(std::int64_t milliseconds);
    bool Reverse();
    // Paste and mix a clip from elsewhere (a decoded file, the system clipboard).
    bool PasteClip(const Clip& clip);
    bool MixClip(const Clip& clip, double documentPercent, double clipPercent);

    // After a save: the document is unmodified and needs no journal.
    void markSaved();
    // Documents left unsaved by a program that ended without closing them, in the scratch folder.
    std::vector<DocumentJournal::Orphan> orphanedDocuments() const;
    // Makes the orphan the open document (modified, named as its source file); false with
    // lastError() when its journal is damaged (then set aside) or its blocks cannot be copied.
    bool recoverDocument(const DocumentJournal::Orphan& orphan);
    const QString& journalError() const { return m_journalError; }

    const Clip& clip() const { return m_clip; }
    void setClip(Clip clip) { m_clip = std::move(clip); }

    // Runs `work` on a snapshot as a long operation named `description` (effects use this).
    bool runOperation(const QString& description, std::function<DocumentState(const DocumentState&,
                                                                              const EditOps::Progress&)> work);
    bool isBusy() const { return m_job != nullptr; }
    // Waits, in a nested event loop, for the running operation's end; whether it succeeded.
    // The engine may be gone when it returns false (its owner closed meanwhile).
    bool waitForOperation();
    // Stops the running operation at its next block; nothing is committed.
    void cancelOperation();

    const QString& lastError() const { return m_lastError; }

    // Transport.
    bool Play(int mode);
    bool Record(int mode);
    void Stop();
    bool Pause();
    bool Continue();
    int State() const { return m_transport.State(); }
    AudioDevice& InputDevice() { return m_transport.InputDevice(); }
    AudioDevice& OutputDevice() { return m_transport.OutputDevice(); }
    Transport& transport() { return m_transport; }
    const Transport& transport() const { return m_transport; }
    // While recording: where the take goes (the cursor, or the start of the replaced selection).
    std::int64_t recordingStart() const { return m_recordSelection.start; }

    Position& position() { return m_position; }
    const Position& position() const { return m_position; }
    Markers& markers() { return m_markers; }
    const Markers& markers() const { return m_markers; }
    Effects& effects() { return m_effects; }

    // For Position and Markers: commits an edited state when no operation runs.
    bool commit(DocumentState next, const QString& description);
    bool refuseEdit(); // true (and lastError()) when no edit may start now
    void positionChanged();
    void visibleRangeChanged();
    void setLastError(const QString& message) { m_lastError = message; }

signals:
    void OnBlockOperation(qint16 percent);
    void OnEndOperation();
    void OnChangePosition();
    // The visible range or the play cursor moved (Position's ViewStart, ViewEnd, PlayPosition
    // written): what a view of the document must redraw, with no change of the document.
    void viewChanged();
    void operationFailed(const QString& message);
    void OnChangePlayPosition();
    void OnMeter(int levelLeft, int levelRight);
    void OnEndPlay();
    // The take being recorded has this many frames (a view may show it growing).
    void recordingGrew(qint64 frames);

private:
    template <typename Edit>
    bool edit(const QString& description, Edit&& makeState);
    void replaceDocument(std::unique_ptr<Document> document);
    void updateJournal();
    void closeDocument();
    // Finishes a job on the owner thread: commits or takes its result, true when it succeeded.
    using JobDone = std::function<bool(OperationJob&)>;
    struct JobOutcome {
        bool ended = false;
        bool ok = false;
    };
    void startJob(const QString& description, DocumentState snapshot,
                  std::function<DocumentState(const DocumentState&, const EditOps::Progress&)> work, JobDone done);
    bool finishEdit(OperationJob& job, bool reportFailure);
    bool jobFailed(OperationJob& job, const QString& stoppedText);
    bool startFileClip(const QString& path, const QString& description, bool usesProgress, bool reportFailure,
                       std::function<DocumentState(const DocumentState&, const Clip&, const EditOps::Progress&)> use);
    void operationFinished(std::uint64_t serial);
    void stopOperation();
    bool fail(const QString& message);
    void takeEnded(const Clip& take, const QString& error);

    std::unique_ptr<Document> m_document;
    Clip m_clip;
    std::unique_ptr<OperationJob> m_job;
    QString m_jobDescription;
    JobDone m_jobDone;
    std::shared_ptr<JobOutcome> m_jobOutcome;
    bool m_stopped = false;
    std::uint64_t m_jobSerial = 0;
    int m_fileBufferKiB = int(BlockStore::kDefaultCacheKiB);
    QString m_tempDirectory;
    int m_undoSteps = UndoHistory::kDefaultSteps;
    QString m_lastError;
    QString m_journalError;
    Position m_position;
    Markers m_markers;
    Effects m_effects;
    Transport m_transport;
    int m_recordMode = 0;
    FrameRange m_recordSelection;
    formats::FileFormat m_fileFormat;
    formats::FileInfo m_fileInfo;
    QString m_openWarning;
    int m_sourcePcmBits = 0; // 8 or 24 for such PCM files: their WAV saves keep that size
};

} // namespace audioeditor
