/*
 * Plays tracker modules with libopenmpt. open() reads the whole file into memory and builds a
 * module from it, and the constructor derives the frame length and title. The other methods render
 * stereo and move or adjust playback through libopenmpt calls.
 */
#include "sound/MusicDecoder.h"

#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace sound {

namespace {
// Module files are small; anything this big is not one and is refused before it is read.
constexpr std::streamoff kMaxModuleBytes = 256 << 20;
} // namespace

std::unique_ptr<MusicDecoder> MusicDecoder::open(const std::string& path, unsigned rate)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // This also refuses an empty file and a failed tellg, which gives -1.
    if (size <= 0 || size > kMaxModuleBytes)
        return nullptr;
    in.seekg(0);
    std::vector<char> bytes(static_cast<size_t>(size));
    if (!in.read(bytes.data(), size))
        return nullptr;
    int error = 0;
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, &error, nullptr, nullptr);
    if (!module)
        return nullptr;
    return std::unique_ptr<MusicDecoder>(new MusicDecoder(module, rate));
}

MusicDecoder::MusicDecoder(openmpt_module* module, unsigned rate)
    : m_module(module), m_rate(rate)
{
    const double seconds = openmpt_module_get_duration_seconds(m_module);
    // For example, 180.5 s at 44100 Hz gives 7960050 frames; a non-finite or negative duration
    // gives -1, meaning unknown.
    m_frames = std::isfinite(seconds) && seconds >= 0 ? std::int64_t(std::llround(seconds * rate)) : -1;
    // A missing title leaves m_title empty; a found one is copied and then freed with libopenmpt's
    // own call.
    if (const char* title = openmpt_module_get_metadata(m_module, "title")) {
        m_title = title;
        openmpt_free_string(title);
    }
}

MusicDecoder::~MusicDecoder() { openmpt_module_destroy(m_module); }

std::size_t MusicDecoder::read(std::int16_t* out, std::size_t frames)
{
    // Always stereo at m_rate, returning fewer frames than asked, down to 0, once the module ends.
    return openmpt_module_read_interleaved_stereo(m_module, std::int32_t(m_rate), frames, out);
}

bool MusicDecoder::seek(std::int64_t frame)
{
    if (frame < 0 || (m_frames >= 0 && frame > m_frames))
        return false;
    // For example, frame 22050 at 44100 Hz is 0.5 s; the result of the move is not checked.
    openmpt_module_set_position_seconds(m_module, double(frame) / m_rate);
    return true;
}

int MusicDecoder::orderCount() const { return openmpt_module_get_num_orders(m_module); }

bool MusicDecoder::seekOrderRow(int order, int row)
{
    // The order is checked here, but the row is passed on as given.
    if (order < 0 || order >= orderCount())
        return false;
    openmpt_module_set_position_order_row(m_module, order, row);
    return true;
}

void MusicDecoder::setAmplify(unsigned amp)
{
    // 50 is unity; each step of 10 is about 2 dB.
    const int millibel = (int(amp) - 50) * 20;
    openmpt_module_set_render_param(m_module, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL, millibel);
}

void MusicDecoder::setPanSeparation(unsigned pan)
{
    // The percentage is doubled: 50 gives libopenmpt's 100 % and 0 gives 0 %.
    openmpt_module_set_render_param(m_module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                    int(pan) * 2);
}

} // namespace sound
