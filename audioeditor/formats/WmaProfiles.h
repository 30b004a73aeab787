#pragma once

// The 51 WMA profiles the WMA dialog offers, by number (1 to 51, the dialog's position + 1):
// what each one means for the encoder. The texts of the dialog describe the audio part of
// each profile; the encoder writes that audio (rate, channels, bit rate) and nothing else.
// Profile 41 names 44,000 Hz, a rate no WMA encoder takes; it is written at 44,100 Hz.
// Pure data, any thread.

namespace audioeditor::formats {

struct WmaProfile {
    int sampleRate = 0;
    int channels = 0;
    int kbps = 0;
};

inline constexpr int kWmaProfileCount = 51;
inline constexpr int kDefaultWmaProfile = 15;

// The profile numbered `number`; false when there is none of that number.
bool wmaProfile(int number, WmaProfile& profile);

} // namespace audioeditor::formats
