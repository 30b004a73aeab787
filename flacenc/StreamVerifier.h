#pragma once

// StreamVerifier: checks a FLAC stream while it is being written. It decodes the stream's
// bytes with libFLAC on a thread of its own as the encoder hands them over and compares every
// decoded sample with the input the encoder was given, so a file is only called complete when
// it decodes back to exactly its input: the check of libFLAC's verify mode, run beside the
// encoder rather than inside its write path, which leaves the encoding thread only encoding.
//
// - addInput() and addStream() come from one thread (the encoder's), in stream order; finish()
//   from the same thread, once, after the last of them. The destructor abandons a check that
//   was not finished and joins the thread.
// - Memory stays bounded: addInput() waits while `maxPendingFrames` frames of input are not
//   yet checked. The bytes waiting are those of frames already encoded from that input.
// - The check lags: it runs once a quarter of `maxPendingFrames` is waiting (and at finish()),
//   so the two threads meet every few frames rather than at each.
// - After a failure both calls return at once; finish() says what failed.
//
//   flacenc::StreamVerifier verifier(2, 65536);
//   verifier.addInput(samples, frames);       // before handing them to the encoder
//   verifier.addStream(bytes, size);          // from the encoder's write callback
//   const std::string why = verifier.finish(); // empty: every sample matched

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace flacenc {

class StreamVerifier {
public:
    StreamVerifier(unsigned channels, std::size_t maxPendingFrames);
    ~StreamVerifier();
    StreamVerifier(const StreamVerifier&) = delete;
    StreamVerifier& operator=(const StreamVerifier&) = delete;

    // Interleaved 16-bit input, `frames` frames of `channels` samples.
    void addInput(const std::int16_t* interleaved, std::size_t frames);
    // The next bytes of the stream, from its "fLaC" marker on.
    void addStream(const unsigned char* bytes, std::size_t size);
    // Ends both inputs and waits for the check: empty when the stream decoded to exactly the
    // input, otherwise why not (libFLAC's name of the verify failure).
    std::string finish();

    // libFLAC's decoder callbacks reach the object through these.
    struct Access;

private:
    void run();
    void fail(std::string why);
    // With m_lock held: whether the decoder waits and enough input waits for it to be woken.
    bool decoderDue() const;

    const unsigned m_channels;
    const std::size_t m_maxPendingSamples;
    const std::size_t m_wakeSamples; // unchecked input that wakes a waiting decoder

    std::mutex m_lock;
    std::condition_variable m_arrived;   // input or bytes arrived, or the end
    std::condition_variable m_room;      // input was checked, or the check ended
    // Guarded by m_lock:
    std::vector<std::int16_t> m_input;   // samples not yet checked from m_inputHead on
    std::size_t m_inputHead = 0;
    std::vector<unsigned char> m_bytes;  // bytes not yet decoded from m_bytesHead on
    std::size_t m_bytesHead = 0;
    bool m_ended = false;     // finish() was called: no more input or bytes
    bool m_abandoned = false; // the destructor ran before finish()
    bool m_done = false;      // the decoding thread has ended
    bool m_decoderWaiting = false; // the decoding thread waits for bytes or input
    std::string m_failure;

    std::thread m_thread;
};

} // namespace flacenc
