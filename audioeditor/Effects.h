#pragma once

// Effects: the control's Effects sub-object: one call per entry of the editor's Operations and
// Filters menus, with the arguments those menus pass (EffectCatalog says what each means).
//
//   engine.position().setSelection(0, 44100);
//   if (!engine.effects().LowPass(882, 100)) show(engine.lastError());
//
// - Each call acts on the selection, or on the whole document when nothing is selected
//   (InsertSilence: at the cursor, replacing a selection). InsertSilence is a splice and ends
//   before the call returns; every other call is a long operation like the engine's Mix and
//   Reverse: it starts on a worker and returns true, OnBlockOperation follows at least ten
//   times a second while it runs, then the result is committed as one undo step and
//   OnEndOperation follows. The engine's cancelOperation() stops it within a block (a few
//   milliseconds of work): nothing is committed and the document stays as it was.
// - Undo of an effect puts back the previous block lists: instant, nothing is recomputed.
// - Arguments out of range are refused at the call (false, lastError()); a filter frequency
//   that does not fit the document's rate, a mono document for MixChannels or a scratch file
//   that cannot be written end the operation with operationFailed and OnEndOperation.
// - apply() runs a call given by name (any case), as the command line's --apply names them.
// Owner thread only, like the engine.

#include <QString>

#include <cstdint>
#include <vector>

namespace audioeditor {

class EditorEngine;

class Effects {
public:
    explicit Effects(EditorEngine& engine) : m_engine(engine) {}

    bool InsertSilence(std::int32_t milliseconds);
    bool DeleteSilence();
    bool Amplify(float percent);
    bool Fade(float fromPercent, float toPercent);
    bool Stretch(float percent);
    bool Normalize(float levelPercent, bool together);
    bool Invert();
    bool Flanger(float feedback, float depth, float delayMs, float width, float rate, float phase);
    bool Delay(float timeMs, float depth, float feedback);
    bool Vibrato(float depth, float rateHz, float phase);
    bool Reverb(float preDelayMs, float depth, float decayTenths, float roomPercent, float dampingHz,
                std::int32_t diffusers);
    bool Reverse();
    bool Compressor(float thresholdDb, float depth, float releaseMs);
    bool Phaser(float rate, float depth, float feedback);
    bool Chorus(float delayMs, float depth, float sweepMs, float feedback, float rate, float phase);
    bool Notch(float frequency, float depth);
    bool BandPass(float frequency, float depth);
    bool HighPass(float frequency, float depth);
    bool LowPass(float frequency, float depth);
    bool HighShelf(float frequency, float gainDb, float depth);
    bool LowShelf(float frequency, float gainDb, float depth);
    bool FFTFilter(const std::vector<float>& gains);
    bool MixChannels(float left, float leftAndRight, float rightAndLeft, float right);

    bool apply(const QString& name, const std::vector<double>& args);

private:
    EditorEngine& m_engine;
};

} // namespace audioeditor
