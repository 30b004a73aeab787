#pragma once

#include "cdaudio/CdAudio.h"
#include "mp3enc/Mp3Settings.h"
#include "ripper/TrackToWav.h"
#include "ripper/VorbisOut1.h"
#include "ripper/WaveIn1.h"
#include "tags/ID3v2.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace ripper {

enum class RipFormat { Wav, Mp3, Ogg };

// One row of the track list as the rip needs it.
struct RipRow {
    QString caption;             // the track number, "03"
    QString name;                // "Save As Title" as the list holds it: Track-03.mp3
    std::uint32_t frames = 0;    // the row's frame count
    std::uint32_t start = 0;     // the start block of the row's TOC entry
    bool checked = false;
};

// Everything a rip reads from the main window, taken when the progress window is shown.
struct RipJob {
    RipFormat format = RipFormat::Mp3;
    QString folder;              // the output folder text; one trailing separator is dropped
    std::vector<RipRow> rows;    // every row of the list, checked or not, in list order
    QString artist, album, genre;
    bool createPlaylist = true;
    mp3enc::Mp3Settings mp3;
    HCDROM drive = 0;            // the open handle of the selected drive
};

// How a rip ended and what the progress window does about a failure.
struct RipResult {
    enum class End { Finished, Stopped, Failed };
    enum class Window { Close, StayOpen, StayOpenCaptionClose };
    End end = End::Finished;
    QString message;             // the error box text of a failure
    Window window = Window::Close;
};

// The rip itself, without widgets: the progress window and the headless --rip command both
// drive it. WAV and MP3 rip every checked row inside one Rip_now call on the calling thread,
// letting pending events run after every chunk (that is how STOP is seen). OGG reads one track
// per call and hands it to the Vorbis writer; the writer's done calls Rip_now for the next one.
//
// Files: name = the row's "Save As Title" without surrounding blanks. WAV goes straight to
// folder/name; MP3 and OGG go through folder/name.convert, deleted once encoded. A stopped
// or failed track leaves nothing behind but what the encoder failures of the MP3 path keep
// (the complete temporary WAV file); tracks finished earlier stay.
class RipEngine : public QObject {
    Q_OBJECT
public:
    explicit RipEngine(QObject* parent = nullptr);
    ~RipEngine() override;

    // A new rip of `job`: the stop flag is cleared, gauges and the count of finished tracks
    // start at 0. Rip_now then does the work.
    void begin(RipJob job);
    void Rip_now();
    // STOP: the running step ends within one chunk (or one block of the Vorbis writer); its
    // partial files are deleted and finished(Stopped) follows.
    void stop();
    bool stopRequested() const { return m_stop; }

    // The Vorbis writer's notices, on the thread the engine lives on.
    void VorbisOut1done();
    void VorbisOut1Progress(int percent);
    void VorbisOut1Error(const QString& message);

    const QString& outputFolder() const { return m_folder; }
    int trackGauge() const { return m_trackGauge; }
    int totalGauge() const { return m_totalGauge; }

    // The Ogg output: the WAV reader of the temporary file and the Vorbis writer.
    TWaveIn WaveIn1;
    TVorbisOut VorbisOut1;

signals:
    void trackStarted(const QString& label);        // "Track 03"
    void progressChanged(int track, int total);     // the two gauges, 0 to 100
    void trackSaved(const QString& caption, const QString& path);
    void finished(const ripper::RipResult& result);

private:
    // A conversion handed to the Vorbis writer; each ends in exactly one done or error notice,
    // in the order they were started.
    struct Conversion {
        QString caption;
        QString workPath, finalPath;
        bool stale = false;  // belongs to a rip that ended before the writer did
    };

    void ripWav();
    void ripMp3();
    void ripOgg();
    // Reads row `row` into `path`; false when that failed and the rip has been ended.
    bool readTrack(const RipRow& row, const QString& path, int progressScale);
    // The conversion a writer notice is about, taken off the queue; nothing for a stale one
    // (its files are cleaned up here).
    std::optional<Conversion> takeConversion();
    bool tagMp3(const RipRow& row, const QString& path);
    void setTrackGauge(int value);
    void deleteIfExists(const QString& path) const;
    void succeed();
    void fail(const QString& message, RipResult::Window window = RipResult::Window::Close);
    void end(RipResult result);

    QString trimmedName(const RipRow& row) const { return row.name.trimmed(); }
    QString finalPath(const RipRow& row) const;
    QString workPath(const RipRow& row) const;
    int checkedCount() const;

    RipJob m_job;
    QString m_folder;
    bool m_active = false;  // between begin() and the end of the rip
    bool m_stop = false;
    int m_done = 0;
    int m_total = 0;
    int m_skipped = 0;
    int m_trackGauge = 0;
    int m_totalGauge = 0;
    std::deque<Conversion> m_conversions;
    TID3v2 m_tag;
};

// The file name without its extension: the part from the last dot on is dropped (a name
// without a dot stays whole). Used for tag titles, Vorbis titles and playlist titles alike.
QString titleOfName(const QString& name);

} // namespace ripper
