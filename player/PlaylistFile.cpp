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

bool save(common::IniFile& ini, const std::vector<PlaylistEntry>& entries)
{
    ini.beginBatch();
    // The sections of the previous list go, whatever their number was.
    for (const QString& section : ini.sections()) {
        bool number = false;
        section.toInt(&number);
        if (number || section.compare(CountSection, Qt::CaseInsensitive) == 0)
            ini.removeSection(section);
    }
    ini.writeInteger(CountSection, CountKey, int(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString section = QString::number(i + 1);
        ini.writeString(section, QStringLiteral("filename"), entries[i].fileName);
        ini.writeString(section, QStringLiteral("songname"), entries[i].songName);
        ini.writeString(section, QStringLiteral("time"), entries[i].time);
    }
    return ini.commitBatch();
}

} // namespace PlaylistFile
