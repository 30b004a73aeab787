/*
 * Runs at most one playback feed or one capture stream at a time and watches it from the owner
 * thread with a timer instead of receiving notices. play() and record() refuse while recording or
 * when the device list is empty, end any playback, and then start the feed or stream and the
 * timer. tick() reads levels, positions and end conditions from whichever one is present and ends
 * it through endPlayback or endTake. fail() stores the message for lastError() and returns false,
 * so callers can return its result directly.
 */
#include "audioeditor/transport/Transport.h"

#include "audioeditor/transport/CaptureStream.h"
#include "audioeditor/transport/PlaybackFeed.h"
#include "audioeditor/transport/RecordedTake.h"

#include <vector>

namespace audioeditor {

Transport::Transport(QObject* parent) : QObject(parent), m_input(m_system, true), m_output(m_system, false)
{
    // Integer division: 1000 / 30 gives a 33 ms interval, so ticks come slightly more often than
    // 30 times a second.
    m_timer.setInterval(1000 / kTicksPerSecond);
    connect(&m_timer, &QTimer::timeout, this, &Transport::tick);
}

Transport::~Transport()
{
    // abandon rather than stop, so a running take is discarded instead of handed over through
    // takeEnded while the object is being destroyed.
    abandon();
}

int Transport::State() const
{
    // record() ends playback before it starts and play() refuses while recording, so both are
    // never present together; this order is only a precedence.
    if (m_capture)
        return 2;
    return m_feed ? 1 : 0;
}

bool Transport::isPaused() const
{
    // The feed keeps its own pause state. The stream is only told setPaused, so its state is
    // mirrored in m_capturePaused.
    return m_feed ? m_feed->paused() : (m_capture && m_capturePaused);
}

bool Transport::play(const DocumentState& snapshot, FrameRange range, bool loop)
{
    if (m_capture)
        return fail(QString::fromLatin1(kRecordingText));
    // With no device, the audio system's own error is preferred, and the generic text is used only
    // when it has none.
    if (m_output.Count() == 0)
        return fail(m_system.error().isEmpty() ? QString::fromLatin1(AudioSystem::kNoDeviceText) : m_system.error());
    // Ending the running playback first emits its OnEndPlay, keeping the rule of one per playback
    // before the new one starts.
    if (m_feed)
        endPlayback(QString());
    QString error;
    m_feed = PlaybackFeed::start(snapshot, range, loop, m_output.Name(), m_output.Mixer().levels(), &error);
    if (!m_feed)
        return fail(error);
    // The start frame is emitted at once, so the play cursor moves before the first tick.
    emit playPosition(range.start);
    m_timer.start();
    return true;
}

bool Transport::record(std::shared_ptr<BlockStore> store, int sampleRate, int channels)
{
    if (m_capture)
        return fail(QString::fromLatin1(kRecordingText));
    if (m_input.Count() == 0)
        return fail(m_system.error().isEmpty() ? QString::fromLatin1(AudioSystem::kNoDeviceText) : m_system.error());
    if (m_feed)
        endPlayback(QString());
    QString error;
    m_capture = CaptureStream::start(sampleRate, channels, m_input.Name(), m_input.Mixer().levels(), &error);
    if (!m_capture)
        return fail(error);
    // The take is created only after the stream opened, so a failed start leaves m_take null. The
    // rate is kept for the Clip that endTake builds.
    m_take = std::make_unique<RecordedTake>(std::move(store), channels);
    m_takeRate = sampleRate;
    m_capturePaused = false;
    m_timer.start();
    return true;
}

bool Transport::pause()
{
    if (m_feed) {
        m_feed->pause();
        return true;
    }
    if (m_capture) {
        m_capture->setPaused(true);
        m_capturePaused = true;
        return true;
    }
    return fail(QStringLiteral("Nothing is playing or recording."));
}

bool Transport::resume()
{
    if (m_feed) {
        m_feed->resume();
        return true;
    }
    if (m_capture) {
        m_capture->setPaused(false);
        m_capturePaused = false;
        return true;
    }
    return fail(QStringLiteral("Nothing is playing or recording."));
}

void Transport::stop()
{
    // At most one of these branches runs. stop hands the take over, while abandon below drops it.
    if (m_capture)
        endTake(QString(), true);
    if (m_feed)
        endPlayback(QString());
}

void Transport::abandon()
{
    if (m_capture)
        endTake(QString(), false);
    if (m_feed)
        endPlayback(QString());
}

std::int64_t Transport::underruns() const
{
    return m_feed ? m_feed->underruns() : 0;
}

void Transport::tick()
{
    if (m_feed) {
        // Levels are drained before the end checks. When the feed ends in this tick, they are
        // dropped with it.
        const auto [left, right] = m_feed->takeLevels();
        if (m_feed->failed()) {
            endPlayback(m_feed->failure());
            return;
        }
        if (m_feed->vanished()) {
            endPlayback(QStringLiteral("The sound device stopped."));
            return;
        }
        if (m_feed->finished()) {
            // On a natural end, the range's end frame is emitted so the cursor reaches it before
            // OnEndPlay.
            emit playPosition(m_feed->range().end);
            endPlayback(QString());
            return;
        }
        emit playPosition(m_feed->heardPosition());
        emit OnMeter(left, right);
        return;
    }
    if (m_capture) {
        std::vector<float> arrived;
        m_capture->take(arrived);
        try {
            // When append throws, the take ends with that reason, and endTake still appends
            // whatever arrives after this read.
            m_take->append(arrived);
        } catch (const std::exception& e) {
            endTake(QStringLiteral("Recording stopped: %1").arg(QString::fromStdString(e.what())), true);
            return;
        }
        const auto [left, right] = m_capture->takeLevels();
        emit OnMeter(left, right);
        emit recordingGrew(m_take->frames());
        // Vanishing is checked only after this tick's sound is appended, so everything delivered
        // before the device stopped stays in the take.
        if (m_capture->vanished())
            endTake(QStringLiteral("The recording device stopped. What was recorded until then is kept."), true);
        return;
    }
    // With neither a feed nor a stream there is nothing to poll, so the timer stops itself.
    m_timer.stop();
}

void Transport::endPlayback(const QString& error)
{
    // The feed is destroyed before any signal goes out, so a slot that calls play() again starts
    // with no feed present.
    m_feed.reset();
    if (!m_capture)
        m_timer.stop();
    if (!error.isEmpty()) {
        m_lastError = error;
        emit playbackFailed(error);
    }
    // OnEndPlay always comes last, after playbackFailed when there was an error.
    emit OnEndPlay();
}

void Transport::endTake(const QString& error, bool handOver)
{
    // What the device delivered until now belongs to the take; the device closes first, so
    // nothing arrives after the last look.
    std::vector<float> arrived;
    m_capture->take(arrived);
    m_capture.reset();
    m_timer.stop();
    QString reason = error;
    // Moving the take out leaves m_take null, so take() reports no recording even if append or
    // finish throws.
    std::unique_ptr<RecordedTake> take = std::move(m_take);
    try {
        take->append(arrived);
        take->finish();
    } catch (const std::exception& e) {
        // A reason given by the caller wins; the thrown message is used only when none was given.
        if (reason.isEmpty())
            reason = QStringLiteral("Recording stopped: %1").arg(QString::fromStdString(e.what()));
    }
    if (!reason.isEmpty())
        m_lastError = reason;
    // abandon passes false: the take is finished and then dropped without a signal.
    if (!handOver)
        return;
    Clip clip;
    clip.sampleRate = m_takeRate;
    clip.channels = take->channels();
    emit takeEnded(clip, reason);
}

bool Transport::fail(const QString& message)
{
    m_lastError = message;
    return false;
}

} // namespace audioeditor
