#include "player/PlaylistFile.h"

#include <algorithm>

namespace PlaylistFile {

namespace {
const QString CountSection = QStringLiteral("listcount");
const QString CountKey = QStringLiteral("listcount");
constexpr int MaximumEntries = 100000;  // a damaged count must not make the player spin
} // namespace

std::vector<PlaylistEntry> read(const common::IniFile& ini)
{
    std::vector<PlaylistEntry> entries;
    const int count = std::min(ini.readInteger(CountSection, CountKey, 0), MaximumEntries);
    const QString missing = QStringLiteral("error");
    for (int i = 1; i <= count; ++i) {
        const QString section = QString::number(i);
        entries.push_back({ini.readString(section, QStringLiteral("filename"), missing),
                           ini.readString(section, QStringLiteral("songname"), missing),
                           ini.readString(section, QStringLiteral("time"), missing)});
    }
    return entries;
}

namespace {

const QStringList EntryKeys{QStringLiteral("filename"), QStringLiteral("songname"), QStringLiteral("time")};

// Makes `section` hold exactly `keys` with `values`, changing only what differs: a list saved
// over itself (the usual close) changes nothing, so a long list costs lookups, not rewrites.
void keepExactly(common::IniFile& ini, const QString& section, const QStringList& keys, const QStringList& values)
{
    const QStringList present = ini.keys(section);
    bool stray = false;
    for (const QString& key : present)
        stray = stray || !keys.contains(key, Qt::CaseInsensitive);
    if (stray || present.size() > keys.size())
        ini.removeSection(section);
    for (qsizetype k = 0; k < keys.size(); ++k)
        if (!ini.hasKey(section, keys[k]) || ini.readString(section, keys[k]) != values[k])
            ini.writeString(section, keys[k], values[k]);
}

} // namespace

bool save(common::IniFile& ini, const std::vector<PlaylistEntry>& entries)
{
    ini.beginBatch();
    // The sections of the previous list go, whatever their number was, unless the new list
    // has an entry of exactly that name.
    const qsizetype count = qsizetype(entries.size());
    for (const QString& section : ini.sections()) {
        bool number = false;
        const int n = section.toInt(&number);
        if (number && (n < 1 || n > count || section != QString::number(n)))
            ini.removeSection(section);
    }
    keepExactly(ini, CountSection, {CountKey}, {QString::number(count)});
    for (qsizetype i = 0; i < count; ++i) {
        const PlaylistEntry& entry = entries[size_t(i)];
        keepExactly(ini, QString::number(i + 1), EntryKeys, {entry.fileName, entry.songName, entry.time});
    }
    return ini.commitBatch();
}

} // namespace PlaylistFile
