#pragma once

// TVorbisOut: encodes the PCM of a TWaveIn into an Ogg Vorbis file on a worker thread (a
// common::WorkerJob), with oggenc::VorbisFileEncoder doing each block.
//
//   TVorbisOut out;
//   out.setInput(&waveIn);
//   out.setFileName(path);
//   out.setPause(11);                         // ms between blocks, leaves the machine breathing
//   out.setTitle(...);                        // Vorbis comments; empty ones are not written
//   connect(&out, &TVorbisOut::progress, ...);  // percent of the input consumed
//   connect(&out, &TVorbisOut::done, ...);      // files closed, ready for the next Run()
//   connect(&out, &TVorbisOut::error, ...);     // failed; the output file is already gone
//   if (QString refusal = out.Run(); !refusal.isEmpty()) ...
//
// Run() prepares on the calling thread (output file created, header pages written) and hands
// the blocks to the worker. progress, done and error are always emitted on the thread the
// writer lives on (the UI thread), in order, never on the worker; done and error come once
// the worker has ended, so a new Run() may follow from their slots. Stop() ends the conversion
// at the next block as if the input had ended; done follows. Destroying a busy writer abandons
// the conversion (its output is removed) and emits nothing more.

#include "common/WorkerJob.h"
#include "oggenc/VorbisFileEncoder.h"

#include <QString>

#include <atomic>

class TWaveIn;

class TVorbisOut : public common::WorkerJob {
    Q_OBJECT
public:
    explicit TVorbisOut(QObject* parent = nullptr);
    ~TVorbisOut() override;

    TWaveIn* input() const { return m_input; }
    void setInput(TWaveIn* input) { m_input = input; }
    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& path) { m_fileName = path; }
    float quality() const { return m_quality; } // libvorbis quality, -0.1 .. 1.0
    void setQuality(float quality) { m_quality = quality; }
    int serial() const { return m_serial; } // the Ogg stream's serial number
    void setSerial(int serial) { m_serial = serial; }
    int pause() const { return m_pauseMs.load(); } // ms the worker sleeps before each block
    void setPause(int milliseconds) { m_pauseMs = milliseconds < 0 ? 0 : milliseconds; }

    const QString& title() const { return m_title; }
    void setTitle(const QString& text) { m_title = text; }
    const QString& artist() const { return m_artist; }
    void setArtist(const QString& text) { m_artist = text; }
    const QString& album() const { return m_album; }
    void setAlbum(const QString& text) { m_album = text; }
    const QString& genre() const { return m_genre; }
    void setGenre(const QString& text) { m_genre = text; }

    // Starts a conversion. Empty when it runs; otherwise the text for the user, and nothing
    // was started (no output file is left behind).
    QString Run();
    void Stop();

signals:
    void progress(int percent);
    void done();
    void error(const QString& message);

protected:
    void run() override;

private:
    void ended();

    TWaveIn* m_input = nullptr;
    QString m_fileName;
    float m_quality = 0.1f;
    int m_serial = 0;
    std::atomic<int> m_pauseMs{0};
    QString m_title, m_artist, m_album, m_genre;

    // Set on the owner thread before the worker starts, used by the worker until it ends.
    oggenc::VorbisFileEncoder m_encoder; // the conversion's files and codec state
    std::atomic<bool> m_stopRequested{false};
    int m_lastPercent = 0;
    // Written by the worker, read on the owner thread once it has ended.
    QString m_failure;
    bool m_failed = false;
};
