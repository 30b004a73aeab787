#pragma once

// Modulation: the effects built on a delay or filter that a slow sine (the LFO) sweeps. Rates
// are in hundredths of a hertz (100 = one sweep a second), except Vibrato's, in hertz; `phase`
// is how far the right channel's LFO runs ahead of the left one's, in percent of a period.
// Flanger, chorus and phaser add their sound to the original at `depth` % of it; vibrato
// replaces the sound, `depth` being its strength.
//
// - flanger(feedback, depth, maxDelayMs, widthPercent, rate, phase): a copy delayed by between
//   maxDelayMs × (1 − width/100) and maxDelayMs, fed back at feedback % (−99 … 99).
//   Flanger (50, 40, 10, 50, 5, 0): between 5 and 10 ms, one sweep every 20 s.
// - chorus(delayMs, depth, sweepMs, feedback, rate, phase): a copy delayed by delayMs to
//   delayMs + sweepMs. Chorus (50, 40, 2, 40, 100, 50): 50-52 ms, once a second, the two
//   channels half a period apart.
// - vibrato(depth, rateHz, phase): the pitch wavers by up to ±depth/100 of a semitone, rateHz
//   times a second (a delay swept about its middle; no change of length or timing on average,
//   and nothing rings on after the range).
// - phaser(rate, depth, feedback): four first-order all-pass stages (two moving notches, as in
//   the classic pedals) whose corner sweeps between
//   300 Hz and 3 kHz; added to the original they cut moving notches (deepest at depth 100).
//   The right channel sweeps a quarter period ahead.
// Flanger and chorus ring on for their longest delay times their feedback's 60 dB decay.

#include "audioeditor/effects/ChannelProcessor.h"

namespace audioeditor::effects::Modulation {

ProcessorFactory flanger(double feedbackPercent, double depthPercent, double maxDelayMs, double widthPercent,
                         double rateHundredths, double phasePercent);
ProcessorFactory chorus(double delayMs, double depthPercent, double sweepMs, double feedbackPercent,
                        double rateHundredths, double phasePercent);
ProcessorFactory vibrato(double depthPercent, double rateHz, double phasePercent);
ProcessorFactory phaser(double rateHundredths, double depthPercent, double feedbackPercent);

} // namespace audioeditor::effects::Modulation
