/*
 * Keeps the loaded plug-in list in the "plugins" section of an IniFile. restore reads the
 * remembered names, or scans the plug-in folder when none were ever saved. It loads each name
 * through the host and rewrites the list at once when any was refused. save clears the old pluginN
 * keys, then numbers the occupied slots from 1.
 */
#include "player/RememberedPlugins.h"

#include "player/PluginHost.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString Section = QStringLiteral("plugins");
const QString CountKey = QStringLiteral("count");
const QString PluginFirstKey = QStringLiteral("pluginfirst");

QString pluginKey(int number)
{
    return QStringLiteral("plugin%1").arg(number);
}

} // namespace

QStringList RememberedPlugins::pluginFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("in_*.so")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

bool RememberedPlugins::restore(PluginHost& host, common::IniFile& ini, QStringList* refused)
{
    const bool pluginFirst = ini.readBool(Section, PluginFirstKey, false);
    QStringList names;
    // The missing count key, not a count of 0, marks the first start, so a saved empty list stays
    // empty.
    if (!ini.hasKey(Section, CountKey)) {
        names = pluginFiles(host.pluginFolder());
    } else {
        // Clamping keeps a damaged count from reading more than SlotCount keys or going negative.
        const int count = std::clamp(ini.readInteger(Section, CountKey, 0), 0, PluginHost::SlotCount);
        for (int i = 1; i <= count; ++i)
            if (const QString name = ini.readString(Section, pluginKey(i)); !name.isEmpty())
                names << name;
    }
    QStringList refusals;
    for (const QString& name : names) {
        // Load codes other than 4 and 5 are not reported, and neither is a name whose file is
        // gone.
        const int code = host.load(name);
        // 4 and 5 are the plug-in's own fault; a missing file stays silent.
        if ((code == 4 || code == 5) && QFileInfo(QDir(host.pluginFolder()).filePath(name)).isFile())
            refusals << name + QStringLiteral(": ") + loadResultText(code);
    }
    // save writes only what the host holds, so refused and missing names drop out of the file.
    if (!refusals.isEmpty())
        save(host, ini, pluginFirst);
    if (refused)
        *refused = refusals;
    return pluginFirst;
}

bool RememberedPlugins::save(const PluginHost& host, common::IniFile& ini, bool pluginFirst)
{
    ini.beginBatch();
    const int previous = ini.readInteger(Section, CountKey, 0);
    // Removing up to the larger of the old count and SlotCount clears stale keys: with 5 saved and
    // 3 loaded now, plugin4 and plugin5 disappear.
    for (int i = 1; i <= std::max(previous, PluginHost::SlotCount); ++i)
        ini.removeKey(Section, pluginKey(i));
    int count = 0;
    for (int slot = 0; slot < PluginHost::SlotCount; ++slot) {
        const TPluginInfo info = host.infoOf(slot);
        // Empty slots are skipped, so the keys stay contiguous: slots 0 and 2 loaded give plugin1
        // and plugin2.
        if (!info.Name.isEmpty())
            ini.writeString(Section, pluginKey(++count), info.Name);
    }
    ini.writeInteger(Section, CountKey, count);
    ini.writeBool(Section, PluginFirstKey, pluginFirst);
    // The removals and writes are committed together; the result tells whether the file was
    // written.
    return ini.commitBatch();
}
