// Settings files are outside input: any bytes must parse, answer reads and survive a write.
#include "common/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    common::IniFile ini(path);
    for (const QString& section : ini.sections())
        for (const QString& key : ini.keys(section)) {
            ini.readString(section, key);
            ini.readBool(section, key, false);
            ini.readInteger(section, key, 0);
        }
    if (!ini.writeString(QStringLiteral("General"), QStringLiteral("create_playlist"), QStringLiteral("1")))
        abort();
    common::IniFile again(path);
    if (again.readString(QStringLiteral("general"), QStringLiteral("CREATE_PLAYLIST")) != QStringLiteral("1"))
        abort();
    return 0;
}
