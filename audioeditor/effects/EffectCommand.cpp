/*
 * Turns command-line text into an effect call and a frame range, and runs that call on a copy of a
 * document state with the range set as its selection. parseCall and parseSelection only parse.
 * apply looks the work up in EffectCatalog, checks the range against the document's length and
 * hands the copy to the work. Every rejection goes through refuse as an EditOps::EditError.
 */
#include "audioeditor/effects/EffectCommand.h"

#include <QLocale>

namespace audioeditor::effects::EffectCommand {

namespace {

[[noreturn]] void refuse(const QString& message)
{
    throw EditOps::EditError(message.toStdString());
}

} // namespace

Call parseCall(const QString& text)
{
    // Only the first colon splits the name from the arguments, so text with no colon returns a
    // call with no arguments.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString name = (colon < 0 ? text : text.left(colon)).trimmed();
    Call call;
    call.name = EffectCatalog::canonicalName(name);
    if (call.name.isEmpty())
        refuse(QStringLiteral("There is no effect called \"%1\".").arg(name));
    if (colon < 0)
        return call;
    // An empty piece fails the number check, so "Fade:" or a trailing comma, as in "Amplify:150,",
    // is refused.
    const QStringList parts = text.mid(colon + 1).split(QLatin1Char(','));
    for (const QString& part : parts) {
        bool ok = false;
        const double value = QLocale::c().toDouble(part.trimmed(), &ok);
        if (!ok)
            refuse(QStringLiteral("\"%1\" is not a number (in \"%2\").").arg(part, text));
        call.args.push_back(value);
    }
    return call;
}

FrameRange parseSelection(const QString& text)
{
    // "44100-88200" gives 44100 and 88200. A leading minus adds a third piece, so a negative start
    // never parses.
    const QStringList parts = text.split(QLatin1Char('-'));
    bool okStart = false, okEnd = false;
    FrameRange range;
    if (parts.size() == 2) {
        range.start = parts[0].trimmed().toLongLong(&okStart);
        range.end = parts[1].trimmed().toLongLong(&okEnd);
    }
    if (!okStart || !okEnd || range.start < 0 || range.end < range.start)
        refuse(QStringLiteral("\"%1\" is not a selection: give START-END in samples, START not above END.").arg(text));
    return range;
}

DocumentState apply(const DocumentState& state, const Call& call, std::optional<FrameRange> selection,
                    const EditOps::Progress& progress)
{
    const EffectCatalog::Work work = EffectCatalog::workFor(call);
    DocumentState target = state;
    // With no selection the range is 0-0, which passes the length check even on an empty document.
    const FrameRange range = selection.value_or(FrameRange{0, 0});
    if (range.end > state.length())
        refuse(QStringLiteral("The selection %1-%2 runs past the end of the audio (%3 samples).")
                   .arg(range.start)
                   .arg(range.end)
                   .arg(state.length()));
    target.selStart = range.start;
    target.selEnd = range.end;
    return work(target, progress);
}

} // namespace audioeditor::effects::EffectCommand
