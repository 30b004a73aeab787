#pragma once

// Transport: playback and recording of the editing control, with its InputDevice and
// OutputDevice. It plays a range of a document snapshot once or in a loop, records from the
// chosen input into new blocks, and reports on the owner thread about 30 times a second.
//
//   Transport transport;
//   if (!transport.play(document.state(), {0, document.state().length()}, /*loop*/ false))
//       show(transport.lastError());
//   // playPosition(frame) and OnMeter(left, right) arrive while it plays, OnEndPlay once.
//
// - State(): 0 idle, 1 playing (also while paused), 2 recording.
// - Playback: OnEndPlay comes exactly once per playback, whether it ran out, was stopped, or
//   failed (a scratch read, a device that vanished: then playbackFailed(message) comes
//   first). play() while something plays starts over; while recording it is refused.
// - Recording: record() starts a take in `store`; the take grows in new blocks as sound
//   arrives (recordingGrew(frames)); stop() ends it and hands it over once through takeEnded
//   (with an empty error). A device that vanishes or a scratch file that fills up also ends the
//   take: takeEnded carries what was recorded so far and the reason. abandon() ends everything
//   and hands nothing over (the document the take was for is closing).
// - With no sound device, Count() of both devices is 0 and play()/record() return false with
//   lastError() saying so.
// - Owner thread only (the user-interface thread); the signals are emitted on it.
//
// Design note (threads): the transport and its timer belong to the owner thread. The audio work
// runs in PlaybackFeed (a feeder thread and SDL's callback) and CaptureStream (SDL's callback);
// their notes say what those threads touch. Those threads post nothing: the owner's timer reads
// their counters and queues, so there is no lock here and no notice that can arrive late.
// That is also why no serial is needed: a tick works on the feed or stream present at that
// moment, and ending one destroys it (closing its device, joining its thread) before another
// starts, so nothing of an earlier playback or take is ever read. The one queued step, the
// mixing of a take into the document, runs as the engine's long operation, which carries the
// engine's job serial.

#include "audioeditor/document/DocumentState.h"
#include "audioeditor/transport/AudioDevice.h"
#include "audioeditor/transport/AudioSystem.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace audioeditor {

class CaptureStream;
class PlaybackFeed;
class RecordedTake;

class Transport : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kRecordingText = "Recording is running. Stop it first.";
    static constexpr int kTicksPerSecond = 30;

    explicit Transport(QObject* parent = nullptr);
    ~Transport() override;

    AudioDevice& InputDevice() { return m_input; }
    AudioDevice& OutputDevice() { return m_output; }
    int State() const;
    bool isPaused() const;

    bool play(const DocumentState& snapshot, FrameRange range, bool loop);
    bool record(std::shared_ptr<BlockStore> store, int sampleRate, int channels);
    bool pause();
    bool resume();
    void stop();
    void abandon();

    const QString& lastError() const { return m_lastError; }
    // The take being recorded (null when not recording), for a view that shows it growing.
    const RecordedTake* take() const { return m_take.get(); }
    // For tests and the benchmark: device requests the feeder was too late for.
    std::int64_t underruns() const;

signals:
    void playPosition(qint64 frame);
    void OnMeter(int levelLeft, int levelRight);
    void OnEndPlay();
    void playbackFailed(const QString& message);
    void recordingGrew(qint64 frames);
    void takeEnded(const audioeditor::Clip& take, const QString& error);

private:
    void tick();
    void endPlayback(const QString& error);
    void endTake(const QString& error, bool handOver);
    bool fail(const QString& message);

    AudioSystem m_system;
    AudioDevice m_input;
    AudioDevice m_output;
    QTimer m_timer;
    std::unique_ptr<PlaybackFeed> m_feed;
    std::unique_ptr<CaptureStream> m_capture;
    std::unique_ptr<RecordedTake> m_take;
    int m_takeRate = 0;
    bool m_capturePaused = false;
    QString m_lastError;
};

} // namespace audioeditor
