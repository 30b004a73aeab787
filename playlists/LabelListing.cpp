/*
 * Joins the rows into the label text, one CR LF line for each row.
 */
#include "playlists/LabelListing.h"

namespace playlists {

QByteArray labelListing(const std::vector<LabelRow>& rows)
{
    QString text = QStringLiteral(" \r\n");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QString title = rows[i].title;
        // Line breaks in a title become blanks so that each row stays on one line.
        title.replace(QLatin1Char('\r'), QLatin1Char(' '));
        title.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Numbers are padded to two digits: row 9 is written 09, and row 100 stays 100.
        text += QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')) + QStringLiteral("     ")
            + rows[i].timeOrSize + QStringLiteral("    ") + title + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

} // namespace playlists
