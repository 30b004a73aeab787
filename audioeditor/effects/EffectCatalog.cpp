/*
 * Maps effect names to Work functions through one static table of entries, each with a name, an
 * inclusive argument-count range and a maker. workFor finds an entry without regard to case,
 * checks the count and that every argument is finite, then lets the maker check ranges and capture
 * the arguments. Sample-by-sample effects are wrapped by sampleEffect around a ProcessorFactory
 * for EffectRunner::run; the rest call whole-state functions at run time.
 */
#include "audioeditor/effects/EffectCatalog.h"

#include "audioeditor/effects/Biquad.h"
#include "audioeditor/effects/ChannelMix.h"
#include "audioeditor/effects/Dynamics.h"
#include "audioeditor/effects/Echo.h"
#include "audioeditor/effects/EffectRunner.h"
#include "audioeditor/effects/FftFilter.h"
#include "audioeditor/effects/Gain.h"
#include "audioeditor/effects/Modulation.h"
#include "audioeditor/effects/Silence.h"
#include "audioeditor/effects/TimeStretch.h"

#include <cmath>

namespace audioeditor::effects::EffectCatalog {

namespace {

using Args = std::vector<double>;

struct Entry {
    const char* name;
    int minArgs;
    int maxArgs;
    // Turns arguments whose count has already been checked into Work; it may throw EditError for a
    // value out of range.
    std::function<Work(const Args&)> make;
};

Work sampleEffect(ProcessorFactory factory)
{
    // The factory moves into the closure, so every run of this Work reuses it.
    return [factory = std::move(factory)](const DocumentState& s, const EditOps::Progress& p) {
        return EffectRunner::run(s, factory, p);
    };
}

Work biquad(Biquad::Kind kind, double frequency, double gainDb, double depth)
{
    return sampleEffect(Biquad::filter(kind, frequency, gainDb, depth));
}

const std::vector<Entry>& entries()
{
    // A function-local static: it is built once, on first use, with thread-safe initialization,
    // and its order is the order names() returns.
    static const std::vector<Entry> table = {
        {"InsertSilence", 1, 1,
         [](const Args& a) -> Work {
             // Refused while building the Work, before any state is seen.
             if (!(a[0] >= 0))
                 throw EditOps::EditError("A silence cannot be shorter than nothing.");
             // Fractional milliseconds are truncated: 1.9 becomes 1.
             const auto ms = std::int64_t(a[0]);
             return [ms](const DocumentState& s, const EditOps::Progress&) {
                 // Frames follow the state's rate at run time: 250 ms at 44100 Hz is 11025 frames.
                 return EditOps::insertSilence(s, ms * s.sampleRate / 1000);
             };
         }},
        {"DeleteSilence", 0, 0, [](const Args&) -> Work { return Silence::deleteSilence; }},
        {"Amplify", 1, 1, [](const Args& a) { return sampleEffect(Gain::amplify(a[0])); }},
        {"Fade", 2, 2, [](const Args& a) { return sampleEffect(Gain::fade(a[0], a[1])); }},
        {"Stretch", 1, 1,
         [](const Args& a) -> Work {
             const double percent = a[0];
             if (!(percent >= 10 && percent <= 1000))
                 throw EditOps::EditError("The stretch must lie between 10 and 1,000 %.");
             return [percent](const DocumentState& s, const EditOps::Progress& p) {
                 return TimeStretch::stretch(s, percent, p);
             };
         }},
        {"Normalize", 1, 2,
         [](const Args& a) -> Work {
             const double level = a[0];
             // A missing second argument means together, and so does any nonzero value.
             const bool together = a.size() < 2 || a[1] != 0;
             if (!(level > 0 && level <= 1000))
                 throw EditOps::EditError("The normalize level must lie between 0 and 1,000 %.");
             // level and together are captured by value, so the Work outlives the argument vector.
             return [level, together](const DocumentState& s, const EditOps::Progress& p) {
                 return Gain::normalize(s, level, together, p);
             };
         }},
        {"Invert", 0, 0, [](const Args&) { return sampleEffect(Gain::invert()); }},
        {"Flanger", 6, 6,
         [](const Args& a) { return sampleEffect(Modulation::flanger(a[0], a[1], a[2], a[3], a[4], a[5])); }},
        {"Delay", 3, 3, [](const Args& a) { return sampleEffect(Echo::delay(a[0], a[1], a[2])); }},
        {"Vibrato", 3, 3, [](const Args& a) { return sampleEffect(Modulation::vibrato(a[0], a[1], a[2])); }},
        {"Reverb", 6, 6,
         [](const Args& a) { return sampleEffect(Echo::reverb(a[0], a[1], a[2], a[3], a[4], int(std::lround(a[5])))); }},
        {"Reverse", 0, 0, [](const Args&) -> Work { return EditOps::reverse; }},
        {"Compressor", 3, 3, [](const Args& a) { return sampleEffect(Dynamics::compressor(a[0], a[1], a[2])); }},
        {"Phaser", 3, 3, [](const Args& a) { return sampleEffect(Modulation::phaser(a[0], a[1], a[2])); }},
        {"Chorus", 6, 6,
         [](const Args& a) { return sampleEffect(Modulation::chorus(a[0], a[1], a[2], a[3], a[4], a[5])); }},
        {"Notch", 2, 2, [](const Args& a) { return biquad(Biquad::Kind::Notch, a[0], 0, a[1]); }},
        {"BandPass", 2, 2, [](const Args& a) { return biquad(Biquad::Kind::BandPass, a[0], 0, a[1]); }},
        {"HighPass", 2, 2, [](const Args& a) { return biquad(Biquad::Kind::HighPass, a[0], 0, a[1]); }},
        {"LowPass", 2, 2, [](const Args& a) { return biquad(Biquad::Kind::LowPass, a[0], 0, a[1]); }},
        {"HighShelf", 3, 3, [](const Args& a) { return biquad(Biquad::Kind::HighShelf, a[0], a[1], a[2]); }},
        {"LowShelf", 3, 3, [](const Args& a) { return biquad(Biquad::Kind::LowShelf, a[0], a[1], a[2]); }},
        {"FFTFilter", 0, FftFilter::kBands,
         [](const Args& a) {
             // No arguments selects the preset table; otherwise the given gains, up to kBands of
             // them, are passed on as floats.
             if (a.empty())
                 return sampleEffect(FftFilter::filter(FftFilter::presetTable()));
             return sampleEffect(FftFilter::filter(std::vector<float>(a.begin(), a.end())));
         }},
        {"MixChannels", 4, 4,
         [](const Args& a) -> Work {
             // There are no range checks here; the four percentages are captured and handed to
             // mixChannels at run time.
             return [a](const DocumentState& s, const EditOps::Progress& p) {
                 return ChannelMix::mixChannels(s, a[0], a[1], a[2], a[3], p);
             };
         }},
    };
    return table;
}

const Entry* find(const QString& name)
{
    for (const Entry& e : entries())
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

} // namespace

Work workFor(const Call& call)
{
    const Entry* entry = find(call.name);
    if (!entry)
        throw EditOps::EditError(QStringLiteral("There is no effect called \"%1\".").arg(call.name).toStdString());
    const int count = int(call.args.size());
    // The message gives the range when min and max differ: Normalize with three arguments reads
    // "Normalize takes 1 to 2 arguments, not 3."
    if (count < entry->minArgs || count > entry->maxArgs) {
        const QString wanted = entry->minArgs == entry->maxArgs
                                   ? QString::number(entry->minArgs)
                                   : QStringLiteral("%1 to %2").arg(entry->minArgs).arg(entry->maxArgs);
        throw EditOps::EditError(QStringLiteral("%1 takes %2 arguments, not %3.")
                                     .arg(QLatin1String(entry->name), wanted)
                                     .arg(count)
                                     .toStdString());
    }
    // Checked after the count, so the makers' range tests only see finite numbers; NaN and
    // infinities are refused here.
    for (double v : call.args)
        if (!std::isfinite(v))
            throw EditOps::EditError(QStringLiteral("%1 takes numbers only.").arg(QLatin1String(entry->name)).toStdString());
    return entry->make(call.args);
}

QString canonicalName(const QString& name)
{
    const Entry* entry = find(name);
    // Returns the table's spelling, or an empty QString for an unknown name.
    return entry ? QLatin1String(entry->name) : QString();
}

QStringList names()
{
    QStringList out;
    // Names come in table order.
    for (const Entry& e : entries())
        out << QLatin1String(e.name);
    return out;
}

} // namespace audioeditor::effects::EffectCatalog
