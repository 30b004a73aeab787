/*
 * Answers, only by asking the recording control, why a burn or an erase may not start, and holds
 * the messages for a start the control refuses; an empty string means the operation may go ahead.
 */
#include "burner/DiscChecks.h"

#include "cdwriter/TCDWriterXP.h"

namespace burner {

QString burnRefusal(cdwriter::TCDWriterXP& writer, int selectedRecorder, bool audioCd)
{
    if (selectedRecorder < 0)
        return QStringLiteral("A drive is not selected or does not exist.");
    if (!writer.IsDiscPresent())
        return QStringLiteral("Please load an empty disc for recording.");
    if (writer.GetDiscStatus() != cdwriter::DiscStatusEmpty)
        return QStringLiteral("Please insert an empty disc for recording.");
    // The list that counts is the chosen kind's: audio tracks for an audio CD, the ISO file count
    // for a data disc.
    if (audioCd ? writer.GetAudioTrackCount() < 1 : writer.GetISOFileCount() < 1)
        return QStringLiteral("Please add audio files and try again!");
    // Reached only with at least one track, so this checks the upper bound alone.
    if (audioCd && writer.GetAudioTrackCount() > cdwriter::kMaxAudioTracks)
        return QStringLiteral("An audio CD holds at most 99 tracks. Please remove some and try again!");
    return {};
}

QString eraseRefusal(cdwriter::TCDWriterXP& writer)
{
    if (!writer.DeviceSupports(cdwriter::kSupportsRewritable))
        return QStringLiteral("Selected drive does not support Re-Writable discs.");
    if (!writer.IsDiscErasable())
        return QStringLiteral("Disc is not a Re-Writable disc.");
    return {};
}

QString writeNotStartedMessage() { return QStringLiteral("Disc Write could not be started."); }
QString eraseNotStartedMessage() { return QStringLiteral("Error Erasing Disc!"); }

} // namespace burner
