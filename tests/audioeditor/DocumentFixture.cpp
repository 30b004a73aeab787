/*
 * Builds the reference model and turns it into store-backed documents and back. pattern makes
 * per-channel floats that are whole int16 values over 32768, and the two document builders
 * interleave them frame by frame. readAll reads every channel of a state out again for comparison.
 * A StoreFolder creates its store inside its own temporary folder, and both builders fill states
 * from that store.
 */
#include "DocumentFixture.h"

#include <random>

namespace editortest {

Channels pattern(int channels, std::int64_t frames, unsigned seed)
{
    std::mt19937 random(seed);
    // Whole int16 values divided by 32768 give floats in [-1, 1) that convert back to int16
    // without loss.
    std::uniform_int_distribution<int> sample(-32768, 32767);
    Channels model(std::size_t(channels), std::vector<float>(static_cast<std::size_t>(frames)));
    for (auto& channel : model)
        for (float& v : channel)
            v = float(sample(random)) / 32768.0f;
    return model;
}

std::vector<std::int16_t> interleavedInt16(const Channels& model)
{
    // An empty model gives no frames; otherwise every channel is taken to be as long as the first.
    const std::size_t channels = model.size(), frames = model.empty() ? 0 : model[0].size();
    std::vector<std::int16_t> out(channels * frames);
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < channels; ++c)
            out[f * channels + c] = std::int16_t(model[c][f] * 32768.0f);
    return out;
}

StoreFolder::StoreFolder(std::int64_t cacheKiB)
{
    store = audioeditor::BlockStore::create(m_dir.path(), cacheKiB);
}

audioeditor::DocumentState StoreFolder::int16Document(const Channels& model, int rate) const
{
    audioeditor::DocumentBuilder builder(store, rate, int(model.size()), audioeditor::SampleFormat::Int16);
    const auto samples = interleavedInt16(model);
    // The whole model goes in with one append; the model needs at least one channel, as model[0]
    // is read.
    builder.appendInt16(samples.data(), std::int64_t(model[0].size()));
    return builder.finish();
}

audioeditor::DocumentState StoreFolder::floatDocument(const Channels& model, int rate) const
{
    audioeditor::DocumentBuilder builder(store, rate, int(model.size()), audioeditor::SampleFormat::Float32);
    std::vector<float> samples(model.size() * model[0].size());
    for (std::size_t f = 0; f < model[0].size(); ++f)
        for (std::size_t c = 0; c < model.size(); ++c)
            samples[f * model.size() + c] = model[c][f];
    // Fed in uneven pieces, as a decoder would.
    std::int64_t done = 0;
    const std::int64_t total = std::int64_t(model[0].size());
    // Pieces run 1000, 3017, 9068 frames and so on, each cut to what is left.
    for (std::int64_t piece = 1000; done < total; piece = piece * 3 + 17) {
        const std::int64_t n = std::min(piece, total - done);
        // The pointer steps by done × channel count, one sample per channel per frame.
        builder.appendFloat(samples.data() + done * std::int64_t(model.size()), n);
        done += n;
    }
    return builder.finish();
}

std::vector<float> readChannel(const audioeditor::Sequence& channel)
{
    std::vector<float> out(std::size_t(channel.length()));
    channel.read(0, channel.length(), out.data());
    return out;
}

Channels readAll(const audioeditor::DocumentState& state)
{
    Channels out;
    for (const auto& channel : state.channels)
        out.push_back(readChannel(channel));
    return out;
}

} // namespace editortest
