#pragma once

// FileFormat: the control's FileFormat sub-object, the encoding settings a save and an open of
// headerless files use. Each setter checks its values and keeps the old settings when they are
// refused (false, with lastError() saying why); settings stay until set again.
//
//   FileFormat format;
//   if (!format.SetMp3Format(44100, 128, 2)) show(format.lastError());
//   format.SetRawFormat(3, 8000, 1, 16);  // 8-bit µ-law, 8000 Hz, mono
//
// - WAV: ChooseWaveFormat fixes rate, channels and sample size for the next WAV saves; 0 keeps
//   the document's own (the default keeps all three; 16-bit documents stay 16-bit, others are
//   written as 32-bit float).
// - MP3: rate, bit rate (kbit/s) and channels; a bit rate LAME cannot write at that rate fails
//   the save (never a silent change).
// - Ogg Vorbis: rate, channels and a nominal bit rate (0: quality 0.4); the three trailing
//   arguments are kept for the call's shape and change nothing.
// - WMA: a profile number 1 to 51 (WmaProfiles.h).
// - Raw: compression 1 16-bit PCM (little-endian), 2 8-bit A-law, 3 8-bit µ-law; rate;
//   channels 1 or 2; the last argument is the size of a sample as handed over (16).
// - VOX: the rate of Dialogic ADPCM (mono, 4 bits a sample).
// A value: owner thread, copied into a save or an open.

#include <QString>

namespace audioeditor::formats {

struct WaveSettings {
    int sampleRate = 0; // 0: the document's
    int channels = 0;   // 0: the document's
    int bits = 0;       // 8, 16, 24 or 32 (float); 0: the document's (16, or 32-bit float)
};

struct Mp3Settings {
    int sampleRate = 44100;
    int kbps = 128;
    int channels = 2;
};

struct OggSettings {
    int sampleRate = 44100;
    int channels = 2;
    int kbps = 128; // 0: quality based
};

enum class RawCompression { Pcm16 = 1, ALaw = 2, MuLaw = 3 };

struct RawSettings {
    RawCompression compression = RawCompression::Pcm16;
    int sampleRate = 44100;
    int channels = 2;
};

class FileFormat {
public:
    // The control's own WAV choice: takes explicit values (0 for "the document's").
    bool ChooseWaveFormat(int sampleRate = 0, int channels = 0, int bits = 0);
    bool SetMp3Format(int sampleRate, int kbps, int channels);
    bool SetOggFormat(int sampleRate, int channels, int kbps, int unused1 = 0, int unused2 = 0, int unused3 = 50);
    bool SetWmaProfile(int number);
    bool SetRawFormat(int compression, int sampleRate, int channels, int bitsHandedOver = 16);
    bool SetVoxRate(int sampleRate);

    const WaveSettings& wave() const { return m_wave; }
    const Mp3Settings& mp3() const { return m_mp3; }
    const OggSettings& ogg() const { return m_ogg; }
    int wmaProfile() const { return m_wmaProfile; }
    const RawSettings& raw() const { return m_raw; }
    int voxRate() const { return m_voxRate; }
    const QString& lastError() const { return m_lastError; }

private:
    bool refuse(const QString& why);

    WaveSettings m_wave;
    Mp3Settings m_mp3;
    OggSettings m_ogg;
    int m_wmaProfile = 15;
    RawSettings m_raw;
    int m_voxRate = 8000;
    QString m_lastError;
};

} // namespace audioeditor::formats
