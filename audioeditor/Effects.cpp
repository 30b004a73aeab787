/*
 * Each effect call is packed as a name plus a list of doubles and sent through apply(). apply()
 * first resolves the canonical name. It sends a one-argument InsertSilence straight to the
 * engine's own InsertSilence. Every other call asks the engine whether it may edit, has
 * EffectCatalog turn the call into a work, and hands that work to the engine's runOperation. A
 * catalog refusal becomes the engine's lastError and a false return, so every failure reaches the
 * caller the same way.
 */
#include "audioeditor/Effects.h"

#include "audioeditor/EditorEngine.h"
#include "audioeditor/effects/EffectCatalog.h"

namespace audioeditor {

using effects::EffectCatalog::Call;

bool Effects::apply(const QString& name, const std::vector<double>& args)
{
    // The canonical name serves both the InsertSilence test and the operation's name. The catalog
    // is still given the name as the caller wrote it.
    const QString canonical = effects::EffectCatalog::canonicalName(name);
    // Insert Silence is a splice: it goes the engine's quick way and ends before the return.
    if (canonical == QLatin1String("InsertSilence") && args.size() == 1)
        return m_engine.InsertSilence(std::int64_t(args[0]));
    // The refusal ends the call before the catalog is asked, so no work is built for an edit that
    // cannot run.
    if (m_engine.refuseEdit())
        return false;
    effects::EffectCatalog::Work work;
    try {
        // The catalog rejects bad arguments by throwing EditError. Its text becomes lastError, so
        // the caller sees false with a reason and nothing is started.
        work = effects::EffectCatalog::workFor(Call{name, args});
    } catch (const EditOps::EditError& e) {
        m_engine.setLastError(QString::fromStdString(e.what()));
        return false;
    }
    // The work runs under the canonical name, whatever case the caller used.
    return m_engine.runOperation(canonical, std::move(work));
}

bool Effects::InsertSilence(std::int32_t milliseconds)
{
    // A 32-bit integer converts to double exactly, so the millisecond count reaches the engine
    // unchanged.
    return apply(QStringLiteral("InsertSilence"), {double(milliseconds)});
}
bool Effects::DeleteSilence()
{
    return apply(QStringLiteral("DeleteSilence"), {});
}
bool Effects::Amplify(float percent)
{
    // Each float widens to double in the argument list; the catalog reads them by position.
    return apply(QStringLiteral("Amplify"), {percent});
}
bool Effects::Fade(float fromPercent, float toPercent)
{
    return apply(QStringLiteral("Fade"), {fromPercent, toPercent});
}
bool Effects::Stretch(float percent)
{
    return apply(QStringLiteral("Stretch"), {percent});
}
bool Effects::Normalize(float levelPercent, bool together)
{
    // The flag travels as a number: together is 1.0, apart is 0.0.
    return apply(QStringLiteral("Normalize"), {levelPercent, together ? 1.0 : 0.0});
}
bool Effects::Invert()
{
    return apply(QStringLiteral("Invert"), {});
}
bool Effects::Flanger(float feedback, float depth, float delayMs, float width, float rate, float phase)
{
    return apply(QStringLiteral("Flanger"), {feedback, depth, delayMs, width, rate, phase});
}
bool Effects::Delay(float timeMs, float depth, float feedback)
{
    return apply(QStringLiteral("Delay"), {timeMs, depth, feedback});
}
bool Effects::Vibrato(float depth, float rateHz, float phase)
{
    return apply(QStringLiteral("Vibrato"), {depth, rateHz, phase});
}
bool Effects::Reverb(float preDelayMs, float depth, float decayTenths, float roomPercent, float dampingHz,
                     std::int32_t diffusers)
{
    // The diffuser count rides as the sixth double, after the five float arguments.
    return apply(QStringLiteral("Reverb"), {preDelayMs, depth, decayTenths, roomPercent, dampingHz, double(diffusers)});
}
bool Effects::Reverse()
{
    return apply(QStringLiteral("Reverse"), {});
}
bool Effects::Compressor(float thresholdDb, float depth, float releaseMs)
{
    return apply(QStringLiteral("Compressor"), {thresholdDb, depth, releaseMs});
}
bool Effects::Phaser(float rate, float depth, float feedback)
{
    return apply(QStringLiteral("Phaser"), {rate, depth, feedback});
}
bool Effects::Chorus(float delayMs, float depth, float sweepMs, float feedback, float rate, float phase)
{
    return apply(QStringLiteral("Chorus"), {delayMs, depth, sweepMs, feedback, rate, phase});
}
bool Effects::Notch(float frequency, float depth)
{
    return apply(QStringLiteral("Notch"), {frequency, depth});
}
bool Effects::BandPass(float frequency, float depth)
{
    return apply(QStringLiteral("BandPass"), {frequency, depth});
}
bool Effects::HighPass(float frequency, float depth)
{
    return apply(QStringLiteral("HighPass"), {frequency, depth});
}
bool Effects::LowPass(float frequency, float depth)
{
    return apply(QStringLiteral("LowPass"), {frequency, depth});
}
bool Effects::HighShelf(float frequency, float gainDb, float depth)
{
    return apply(QStringLiteral("HighShelf"), {frequency, gainDb, depth});
}
bool Effects::LowShelf(float frequency, float gainDb, float depth)
{
    return apply(QStringLiteral("LowShelf"), {frequency, gainDb, depth});
}
bool Effects::FFTFilter(const std::vector<float>& gains)
{
    // The gains are widened one by one, keeping their count; an empty list reaches the catalog as
    // it is.
    return apply(QStringLiteral("FFTFilter"), std::vector<double>(gains.begin(), gains.end()));
}
bool Effects::MixChannels(float left, float leftAndRight, float rightAndLeft, float right)
{
    return apply(QStringLiteral("MixChannels"), {left, leftAndRight, rightAndLeft, right});
}

} // namespace audioeditor
