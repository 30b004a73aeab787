#include "ripper/OutputNames.h"

#include <QSet>

namespace ripper {

namespace {

// The extension with its dot ("" for a name without one), the part titleOfName() drops.
QString extensionOfName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

QString cutToBytes(const QString& text, int maxBytes)
{
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const char32_t c = text.at(end).unicode();
        const bool pair = QChar::isHighSurrogate(c) && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const int width = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

std::vector<RipRow> withDistinctNames(std::vector<RipRow> rows)
{
    QSet<QString> taken; // folded to lower case
    for (RipRow& row : rows) {
        if (!row.checked)
            continue;
        const QString name = row.name.trimmed();
        const QString extension = extensionOfName(name);
        QString stem = titleOfName(name);
        // A name of an extension alone would be a hidden file such as ".mp3".
        if (stem.trimmed().isEmpty())
            stem = QStringLiteral("Track-") + row.caption;
        // A title longer than a file name may be loses its end, never its extension.
        const auto fitted = [&stem](const QString& tail) {
            return cutToBytes(stem, maxNameBytes - int(tail.toUtf8().size())) + tail;
        };
        QString candidate = fitted(extension);
        for (int n = 2; taken.contains(candidate.toLower()); ++n)
            candidate = fitted(QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + extension);
        taken.insert(candidate.toLower());
        row.name = candidate;
    }
    return rows;
}

} // namespace ripper
