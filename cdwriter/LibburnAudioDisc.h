#pragma once

// LibburnAudioDisc: the libburn disc of an audio CD, built from the run's track feeds: one
// session of audio tracks, each pulling its blocks from its feed through a fifo, with the
// disc's and every track's CD-TEXT (title and performer, ISO-8859-1, at most 80 characters,
// control characters as blanks). It owns every libburn object it made and frees them when it
// goes; the feeds must outlive it.
//
// The thread of the run that writes it (libburn's fifo threads read the feeds).
//
//   const LibburnAudioDisc audio(tracks, settings);
//   runBurn(drive, audio.disc(), audio.layout(), settings, progress);

#include "cdwriter/BurnRun.h"
#include "cdwriter/Recorder.h"

#include <vector>

namespace burn {
struct burn_disc;
struct burn_session;
struct burn_track;
}

namespace cdwriter {

class LibburnAudioDisc {
public:
    LibburnAudioDisc(std::vector<AudioTrackFeed>& tracks, const WriteSettings& settings);
    ~LibburnAudioDisc();
    LibburnAudioDisc(const LibburnAudioDisc&) = delete;
    LibburnAudioDisc& operator=(const LibburnAudioDisc&) = delete;

    burn::burn_disc* disc() const { return m_disc; }
    burn::burn_session* session() const { return m_session; }
    const BurnLayout& layout() const { return m_layout; }

private:
    burn::burn_disc* m_disc = nullptr;
    burn::burn_session* m_session = nullptr;
    std::vector<burn::burn_track*> m_tracks;
    std::vector<burn::burn_source*> m_sources;
    BurnLayout m_layout;
};

} // namespace cdwriter
