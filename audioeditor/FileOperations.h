#pragma once

// FileOperations: the work of Open, Save, PasteFromFile and MixFromFile, made into
// OperationJob works, so the engine runs them on its worker like any long edit.
//
//   auto found = std::make_shared<FileOperations::OpenedFile>();
//   auto job = std::make_unique<OperationJob>(DocumentState(), FileOperations::open(path, format, store, found));
//   ... after finished(): job->takeResult() is the document, *found its tags and format.
//
// - open: decodes `path` into `store` (the new document's), reads its tags and, for WAV, its
//   cue points as markers. The result is the new document; `found` carries the rest.
// - save: writes the snapshot (or its selection) atomically; the result is an empty state,
//   `written` says what was written. A stop leaves the target as it was and no temporary file.
// - withFileClip: decodes `path` into the snapshot's store at the snapshot's rate and channel
//   count (the first half of the progress when `use` reports too), then returns `use`'s state.
// - Failure: the work throws (a text for the user), so the job's error() says why; a stop throws
//   EditOps::Cancelled. Runs on the worker; everything it gets is a copy.

#include "audioeditor/OperationJob.h"
#include "audioeditor/formats/DocumentSaver.h"
#include "audioeditor/formats/FileFormat.h"
#include "audioeditor/formats/FileInfo.h"

#include <QString>

#include <memory>

namespace audioeditor::FileOperations {

struct OpenedFile {
    formats::FileInfo info;
    QString warning;        // the file broke off: what is there was opened
    int sourcePcmBits = 0;  // 8 or 24 for such PCM files (their WAV saves keep that size), else 0
};

OperationJob::Work open(const QString& path, const formats::FileFormat& format, std::shared_ptr<BlockStore> store,
                        std::shared_ptr<OpenedFile> found);

OperationJob::Work save(const QString& path, bool selectionOnly, const formats::FileFormat& format,
                        const formats::FileInfo& info, std::shared_ptr<formats::SaveResult> written);

// What to do with the decoded clip; reports 0..100 of its own part through the progress.
using ClipUse = std::function<DocumentState(const DocumentState&, const Clip&, const EditOps::Progress&)>;
OperationJob::Work withFileClip(const QString& path, const formats::FileFormat& format, bool usesProgress,
                                ClipUse use);

} // namespace audioeditor::FileOperations
