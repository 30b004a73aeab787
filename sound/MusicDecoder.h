#pragma once

// Tracker music (MOD, S3M, XM, IT and the rest libopenmpt reads), rendered as 16-bit stereo at
// the output rate. The length is the module's play length; seeking goes by time. open()
// returns null when libopenmpt does not take the file.

#include "sound/Decoder.h"

#include <memory>
#include <string>

typedef struct openmpt_module openmpt_module;

namespace sound {

class MusicDecoder final : public Decoder {
public:
    static std::unique_ptr<MusicDecoder> open(const std::string& path, unsigned rate);
    ~MusicDecoder() override;

    unsigned sampleRate() const override { return m_rate; }
    unsigned channels() const override { return 2; }
    std::int64_t lengthFrames() const override { return m_frames; }
    std::size_t read(std::int16_t* out, std::size_t frames) override;
    bool seek(std::int64_t frame) override;

    const std::string& title() const { return m_title; }
    int orderCount() const;
    // Start at an order and row (BASS_MusicPlayEx).
    bool seekOrderRow(int order, int row);
    // Amplification 0..100 (50 normal) and stereo separation 0..100 (50 normal).
    void setAmplify(unsigned amp);
    void setPanSeparation(unsigned pan);

private:
    MusicDecoder(openmpt_module* module, unsigned rate);
    openmpt_module* m_module;
    unsigned m_rate;
    std::int64_t m_frames;
    std::string m_title;
};

} // namespace sound
