#include "player/RememberedPlugins.h"

#include "player/PluginHost.h"

#include <QDir>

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

bool RememberedPlugins::restore(PluginHost& host, common::IniFile& ini)
{
    const bool pluginFirst = ini.readBool(Section, PluginFirstKey, false);
    if (!ini.hasKey(Section, CountKey)) {
        for (const QString& name : pluginFiles(host.pluginFolder()))
            host.load(name);
        return pluginFirst;
    }
    const int count = std::clamp(ini.readInteger(Section, CountKey, 0), 0, PluginHost::SlotCount);
    for (int i = 1; i <= count; ++i) {
        const QString name = ini.readString(Section, pluginKey(i));
        if (!name.isEmpty())
            host.load(name);
    }
    return pluginFirst;
}

bool RememberedPlugins::save(const PluginHost& host, common::IniFile& ini, bool pluginFirst)
{
    ini.beginBatch();
    const int previous = ini.readInteger(Section, CountKey, 0);
    for (int i = 1; i <= std::max(previous, PluginHost::SlotCount); ++i)
        ini.removeKey(Section, pluginKey(i));
    int count = 0;
    for (int slot = 0; slot < PluginHost::SlotCount; ++slot) {
        const TPluginInfo info = host.infoOf(slot);
        if (!info.Name.isEmpty())
            ini.writeString(Section, pluginKey(++count), info.Name);
    }
    ini.writeInteger(Section, CountKey, count);
    ini.writeBool(Section, PluginFirstKey, pluginFirst);
    return ini.commitBatch();
}
