/*
 * Builds the display texts of the compilation list: two-digit row numbers, the refusal message,
 * row titles read from ID3v1 or ID3v2 tags, megabyte figures cut to two decimals, the usage line
 * and the gauge's percentage. Only rowTitle reads a file; the other functions work on their
 * arguments alone.
 */
#include "burner/CompilationTexts.h"

#include "tags/ID3v1.h"
#include "tags/ID3v2.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace burner {

namespace {
// The cut applies only to an ID3v1 "title - artist" caption; a v2 caption is returned at full
// length.
constexpr int maxV1TitleLength = 63;
}

QString rowCaption(int index)
{
    // Width 2, base 10, padded with '0': index 0 gives "01", 9 gives "10", 99 gives "100", since
    // the width is only a minimum.
    return QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

QString refusedFileMessage(const QString& path)
{
    return QStringLiteral("Invalid Audio Format...High quality .wav and .mp3 files only!\n") + QDir::toNativeSeparators(path);
}

QString rowTitle(const QString& path)
{
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    if (!info.isFile())
        return fileName;
    // The v1 tag is tried first; when it exists but its title is empty, the file name is answered
    // and the v2 tag is never read.
    TID3v1 v1;
    if (v1.LoadFromFile(path) && v1.exists()) {
        if (v1.title().isEmpty())
            return fileName;
        return (v1.title() + QStringLiteral(" - ") + v1.artist()).left(maxV1TitleLength);
    }
    TID3v2 v2;
    if (v2.LoadFromFile(path) && v2.exists() && !v2.title().isEmpty())
        return v2.title() + QStringLiteral(" - ") + v2.artist();
    return fileName;
}

QString megabytesText(std::int64_t bytes)
{
    // Hundredths of a megabyte, cut at each division: 5,000,000 / 1024 = 4882, times 100 =
    // 488,200, / 1024 = 476, so the whole part is 4 and the fraction 76, giving "4.76MB". Negative
    // byte counts count as zero.
    const std::int64_t hundredths = std::max<std::int64_t>(bytes, 0) / 1024 * 100 / 1024;
    QString text = QString::number(hundredths / 100);
    const int fraction = int(hundredths % 100);
    if (fraction != 0) {
        // The tenths digit is always written once there is a fraction, the hundredths only when
        // not zero: fraction 50 gives ".5", fraction 5 gives ".05".
        text += QLatin1Char('.') + QString::number(fraction / 10);
        if (fraction % 10 != 0)
            text += QString::number(fraction % 10);
    }
    return text + QStringLiteral("MB");
}

QString usageLine(std::int64_t count, const QString& what, const QString& used, const QString& capacity,
                  std::int64_t usedBlocks, std::int64_t capacityBlocks)
{
    QString line = QString::number(count) + QLatin1Char(' ') + what + QStringLiteral("      ") + used
        + QStringLiteral(" of ") + capacity + QStringLiteral(" Used");
    // Only strictly more blocks than the capacity counts as full; an exactly full disc gets no
    // warning.
    if (usedBlocks > capacityBlocks)
        line += QStringLiteral("   (Disc Full!)");
    return line;
}

int gaugePercent(std::int64_t usedBlocks, std::int64_t capacityBlocks)
{
    // Without a capacity there is nothing to divide by, so the gauge shows empty.
    if (capacityBlocks <= 0)
        return 0;
    // Example: 180,000 of 359,846 blocks gives 50; an overfull disc is held at 100.
    return int(std::clamp<std::int64_t>(usedBlocks * 100 / capacityBlocks, 0, 100));
}

} // namespace burner
