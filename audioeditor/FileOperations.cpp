/*
 * Builds the functions that an OperationJob runs on its worker to open a file, save a snapshot, or
 * decode a file into a clip for another edit. decode() opens a reader and loads it into a block
 * store. It turns a progress refusal into Cancelled and any other failure into a runtime_error
 * carrying a user text, which OperationJob::run stores as the job's error. open and withFileClip
 * build on decode. open fills the shared OpenedFile with tags, a warning and the source bit depth,
 * and save fills the shared SaveResult. part() rescales progress so withFileClip can split one bar
 * between decoding and the clip's use.
 */
#include "audioeditor/FileOperations.h"

#include "audioeditor/formats/AudioFileOpener.h"
#include "audioeditor/formats/DocumentLoader.h"
#include "audioeditor/formats/FileTags.h"
#include "audioeditor/formats/WavCuePoints.h"
#include "audioeditor/formats/WavDeclaredLength.h"

#include <stdexcept>

namespace audioeditor::FileOperations {

namespace {

[[noreturn]] void failWith(const QString& why)
{
    // The message travels in what(); OperationJob::run copies it into error() for the user.
    throw std::runtime_error(why.toStdString());
}

// `progress` seen as running over [from, to] of a larger one.
EditOps::Progress part(const EditOps::Progress& progress, int from, int to)
{
    // Integer arithmetic maps the inner 0..100 onto [from, to]: with from 50 and to 100, an inner
    // 40 reports 50 + 40 × 50 / 100 = 70.
    return [progress, from, to](int percent) { return progress(from + percent * (to - from) / 100); };
}

// The reader is kept past loading because open still asks it for file info and the stored sample
// format.
struct Decoded {
    DocumentState state;
    std::unique_ptr<decoders::AudioReader> reader;
    QString warning;
};

// Decodes `path` into `store`; a stop (the progress answering false) throws Cancelled.
Decoded decode(const QString& path, const formats::FileFormat& format, const std::shared_ptr<BlockStore>& store,
               formats::LoadTarget target, const EditOps::Progress& progress)
{
    QString why;
    Decoded decoded;
    decoded.reader = formats::openForEditor(path, format, why);
    if (!decoded.reader)
        failWith(why);
    // stopped latches: once progress answers false it stays true, so neither callback can forget a
    // stop.
    bool stopped = false;
    int last = 0;
    formats::LoadResult loaded = formats::loadDocument(
        *decoded.reader, store, target,
        [&](int percent) {
            last = percent;
            // The percent callback cannot stop the load by its return value, so the refusal is
            // only recorded here and acted on by the per-chunk check.
            stopped = stopped || !progress(percent);
        },
        // Asked after every chunk, also when the length is unknown and no percent comes.
        [&] { return stopped = stopped || !progress(last); });
    // A stop is checked before the result, so a cancelled load throws Cancelled even if a partial
    // state came back.
    if (stopped)
        throw EditOps::Cancelled();
    if (!loaded.state)
        failWith(loaded.error);
    decoded.state = std::move(*loaded.state);
    decoded.warning = loaded.warning;
    return decoded;
}

// A file's markers as far as its audio goes (a file cut short keeps those inside what is there).
std::vector<Marker> markersWithin(std::vector<Marker> markers, std::int64_t length)
{
    std::vector<Marker> kept;
    for (Marker& m : markers) {
        // A marker starting past the audio is dropped; one starting exactly at the end stays with
        // length 0. With length 1000, start 900 and length 300 gives length 100, while start 1200
        // is dropped.
        if (m.start > length)
            continue;
        m.length = std::min(m.length, length - m.start);
        kept.push_back(std::move(m));
    }
    return kept;
}

} // namespace

OperationJob::Work open(const QString& path, const formats::FileFormat& format, std::shared_ptr<BlockStore> store,
                        std::shared_ptr<OpenedFile> found)
{
    // The snapshot is ignored: an opened file builds its document from nothing.
    return [path, format, store = std::move(store), found = std::move(found)](const DocumentState&,
                                                                              const EditOps::Progress& progress) {
        formats::LoadTarget target;
        // The frame count declared in a WAV header goes to the loader, which can compare it with
        // what is actually there.
        target.declaredFrames = formats::wavDeclaredFrames(path);
        Decoded decoded = decode(path, format, store, target, progress);
        // Cue points are read from the file separately and then trimmed to the decoded length.
        decoded.state.markers = markersWithin(formats::readCuePoints(path), decoded.state.length());
        found->info = formats::readFileInfo(path, *decoded.reader);
        found->warning = decoded.warning;
        const decoders::StoredFormat stored = decoded.reader->storedFormat();
        // Only integer PCM counts; float samples and compressed readers give 0. So does 16-bit
        // PCM, because of the size test below.
        const bool pcm = decoded.reader->kind() == decoders::ReaderKind::Pcm && !stored.floatSamples;
        found->sourcePcmBits =
            pcm && (stored.bitsPerSample == 8 || stored.bitsPerSample == 24) ? stored.bitsPerSample : 0;
        return std::move(decoded.state);
    };
}

OperationJob::Work save(const QString& path, bool selectionOnly, const formats::FileFormat& format,
                        const formats::FileInfo& info, std::shared_ptr<formats::SaveResult> written)
{
    return [path, selectionOnly, format, info, written = std::move(written)](const DocumentState& snapshot,
                                                                             const EditOps::Progress& progress) {
        bool stopped = false;
        // The writers end at the exception and the unfinished temporary file goes.
        *written = formats::saveDocument(snapshot, selectionOnly, path, format, info, [&](int percent) {
            if (!progress(percent)) {
                stopped = true;
                throw EditOps::Cancelled();
            }
        });
        if (!written->ok()) {
            if (stopped)
                throw EditOps::Cancelled();
            failWith(written->error);
        }
        // Saving yields no new document, so an empty state is returned and the owner reads only
        // succeeded().
        return DocumentState();
    };
}

OperationJob::Work withFileClip(const QString& path, const formats::FileFormat& format, bool usesProgress,
                                ClipUse use)
{
    return [path, format, usesProgress, use = std::move(use)](const DocumentState& snapshot,
                                                             const EditOps::Progress& progress) {
        // With usesProgress, decoding fills the first half of the bar: the decoder at 60% shows
        // 30. Otherwise decoding takes all of it.
        const int decodedAt = usesProgress ? 50 : 100;
        // Decoding into the snapshot's own store, at its rate and channel count, gives the clip
        // blocks that the edit's result can share.
        Decoded decoded = decode(path, format, snapshot.store,
                                 formats::LoadTarget{snapshot.sampleRate, snapshot.channelCount()},
                                 part(progress, 0, decodedAt));
        Clip clip;
        clip.sampleRate = decoded.state.sampleRate;
        clip.channels = std::move(decoded.state.channels);
        // A file that decodes to nothing fails with a text naming the path instead of handing use
        // an empty clip.
        if (clip.empty())
            failWith(QStringLiteral("%1 holds no audio.").arg(path));
        return use(snapshot, clip, part(progress, decodedAt, 100));
    };
}

} // namespace audioeditor::FileOperations
