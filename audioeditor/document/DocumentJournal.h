#pragma once

// DocumentJournal: what it takes to get a document back after a crash. After each committed
// edit the engine writes the current state — the source file name, rate, selection, markers,
// and for each channel the list of its blocks' slots in the scratch file — into a small journal
// beside the scratch file ("….journal"). The blocks themselves are already in the scratch file
// (the store writes every block when it is made), so the journal is all that is missing.
//
//   DocumentJournal::write(doc.state(), doc.fileName());            // after an edit, owner thread
//   for (const auto& orphan : DocumentJournal::findOrphans(tempFolder)) {
//       // ask the user; then either
//       auto recovered = DocumentJournal::recover(orphan, engine.newStore());
//       // or DocumentJournal::discard(orphan);
//   }
//
// - write() replaces the journal atomically (a new file renamed over the old), so a crash
//   while writing leaves the previous journal whole. It returns false with the reason when it
//   cannot write; the edit itself stands.
// - An orphan is a journal whose scratch file no living store holds (each store locks its
//   file), i.e. left by a program that ended without closing the document. findOrphans()
//   also removes scratch files that nobody holds and no journal names (nothing to recover).
// - recover() copies the journal's blocks from the orphan's scratch file into `store`
//   (summaries made again) and then removes the orphan's files. A damaged journal (bad
//   checksum, truncated, slots outside the scratch file) throws JournalError after setting the
//   journal aside as "….damaged" and leaving the scratch file: never fatal, and the document's
//   source file is never opened or touched by any of this.
// - parse() is the pure reader of the journal's bytes (fuzzed directly): it returns the
//   contents or the offset and reason of the first fault.
//
// Layout (little-endian): "ORVEJRN1", u32 version 1, string file name (u32 length + UTF-8),
// u32 rate, u32 channels, i64 selStart, i64 selEnd, i32 current marker, per channel u32 count
// and per block u32 unit, u32 units, u8 format (0 int16, 1 float), u32 frames; u32 marker
// count and per marker i64 start, i64 length, three strings, four i32; then the FNV-1a 64
// checksum of everything before it.
//
// write() on the document's owner thread; the rest on any one thread.

#include "audioeditor/document/DocumentState.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace audioeditor {

class JournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DocumentJournal {
public:
    struct BlockRecord {
        std::uint32_t unit = 0;
        std::uint32_t units = 0;
        SampleFormat format = SampleFormat::Int16;
        std::uint32_t frames = 0;
    };
    struct Contents {
        QString fileName;
        int sampleRate = 0;
        std::vector<std::vector<BlockRecord>> channels;
        std::vector<Marker> markers;
        std::int64_t selStart = 0;
        std::int64_t selEnd = 0;
        int currentMarker = 0;
        std::int64_t frames() const;
    };
    struct Parsed {
        bool ok = false;
        Contents contents;
        qint64 errorOffset = -1;
        QString error;
    };
    struct Orphan {
        QString journalPath;
        QString scratchPath;
        Contents contents; // what the journal says (to show before recovering)
    };
    struct Recovered {
        DocumentState state;
        QString fileName;
    };

    static QByteArray serialise(const DocumentState& state, const QString& fileName);
    static Parsed parse(const QByteArray& bytes);

    static bool write(const DocumentState& state, const QString& fileName, QString* error = nullptr);
    static void remove(const BlockStore& store);
    static std::vector<Orphan> findOrphans(const QString& folder);
    static Recovered recover(const Orphan& orphan, const std::shared_ptr<BlockStore>& store);
    static void discard(const Orphan& orphan);
};

} // namespace audioeditor
