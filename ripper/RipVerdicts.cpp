/*
 * Turns a rip result into one tab-separated line per track: the caption, then whichever verdicts
 * are non-empty.
 */
#include "ripper/RipVerdicts.h"

namespace ripper {

QStringList ripVerdictLines(const RipResult& result)
{
    QStringList lines;
    for (const TrackReport& track : result.tracks) {
        QStringList fields{track.caption};
        if (!track.accurateRipVerdict.isEmpty())
            fields << track.accurateRipVerdict;
        if (!track.testVerdict.isEmpty())
            fields << track.testVerdict;
        // More than the caption alone means at least one verdict; tracks with neither are left
        // out.
        if (fields.size() > 1)
            lines << fields.join(QLatin1Char('\t'));
    }
    return lines;
}

} // namespace ripper
