#pragma once

// RipEngine: the rip as the Ripping window and the command line see it. begin() takes a job,
// Rip_now() starts it on a worker (RipLoop), stop() ends it at the next chunk or block; the
// signals below report it, on the engine's thread, in order, the end last.
//
// - Files: name = the row's "Save As Title" without surrounding blanks, made distinct
//   (OutputNames.h). Each file is written under a temporary name in the folder and renamed to
//   folder/name once complete (TemporaryOutput.h); MP3 and Ogg are encoded from a temporary
//   ".convert" WAV file, deleted in every ending. A stopped or failed track leaves nothing
//   behind, and an earlier file of its name stays as it was; tracks finished earlier stay.
// - A new begin() while an earlier rip is still winding down (STOP closes the window at once)
//   waits for that rip's worker to end; the earlier rip's notices are dropped, never mixed
//   into the new one's.
// - Owner thread only (the thread the engine lives on).
//
//   ripper::RipEngine engine;
//   connect(&engine, &ripper::RipEngine::finished, window, &Window::ripFinished);
//   engine.begin(session.ripJob());
//   engine.Rip_now();

#include "ripper/RipJob.h"
#include "ripper/RipLoop.h"

#include <QObject>
#include <QString>
#include <memory>

namespace ripper {

class RipEngine : public QObject {
    Q_OBJECT
public:
    explicit RipEngine(QObject* parent = nullptr);
    ~RipEngine() override;

    // How the next rips run: the window paces its gauges and spares the desktop, the command
    // line encodes in parallel.
    void setLoopOptions(const RipLoopOptions& options) { m_options = options; }
    const RipLoopOptions& loopOptions() const { return m_options; }

    // A new rip of `job`: gauges at 0 (progressChanged(0, 0) is emitted). Rip_now starts it.
    void begin(RipJob job);
    void Rip_now();
    // STOP: the rip ends within one chunk (or one block of the Vorbis writer); its partial files
    // are deleted and finished(Stopped) follows.
    void stop();
    bool stopRequested() const { return m_stop; }
    bool isBusy() const { return m_loop && m_loop->isBusy(); }
    // Blocks until the running rip has ended and its notices are delivered (command line, tests).
    void wait();

    const QString& outputFolder() const { return m_folder; }
    int trackGauge() const { return m_trackGauge; }
    int totalGauge() const { return m_totalGauge; }

signals:
    void trackStarted(const QString& label); // "Track 03"
    void progressChanged(int track, int total); // the two gauges, 0 to 100
    void paceChanged(const ripper::RipPaceReport& pace); // reading speed and time left
    void trackSaved(const QString& caption, const QString& path);
    void finished(const ripper::RipResult& result);

private:
    void retireLoop();
    void ended(const RipResult& result);

    RipLoopOptions m_options;
    std::unique_ptr<RipLoop> m_loop;
    QString m_folder;
    bool m_stop = false;
    bool m_active = false; // between begin() and the end of the rip
    int m_trackGauge = 0;
    int m_totalGauge = 0;
};

} // namespace ripper
