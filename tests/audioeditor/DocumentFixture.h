#pragma once

// Small documents for the editor's tests: a scratch store in a temporary folder and states
// built from plain sample vectors (the reference model the tests compare against).

#include "audioeditor/document/DocumentBuilder.h"
#include "audioeditor/document/DocumentState.h"

#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <vector>

namespace editortest {

using Channels = std::vector<std::vector<float>>; // the model: float samples per channel

// `frames` frames of `channels` channels of a deterministic int16 pattern, as the model sees it.
Channels pattern(int channels, std::int64_t frames, unsigned seed = 1);

// The model's samples as int16 (they were made from int16, so this is exact).
std::vector<std::int16_t> interleavedInt16(const Channels& model);

class StoreFolder {
public:
    explicit StoreFolder(std::int64_t cacheKiB = audioeditor::BlockStore::kDefaultCacheKiB);
    std::shared_ptr<audioeditor::BlockStore> store;
    QString path() const { return m_dir.path(); }

    // A 16-bit document holding `model` (int16-exact samples).
    audioeditor::DocumentState int16Document(const Channels& model, int rate = 44100) const;
    // A float document holding `model`.
    audioeditor::DocumentState floatDocument(const Channels& model, int rate = 44100) const;

private:
    QTemporaryDir m_dir;
};

Channels readAll(const audioeditor::DocumentState& state);
std::vector<float> readChannel(const audioeditor::Sequence& channel);

} // namespace editortest
