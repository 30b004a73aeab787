// Settings files are outside input: any bytes must parse, answer reads and survive a write.
#include "common/IniFile.h"
#include "common/IniLines.h"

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
    // Parsing keeps every byte; removing a section and writing a key in a batch, then
    // reading the batch's result back from disk, gives what memory held.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (common::IniLines::parse(bytes).bytes() != bytes)
        abort();
    common::IniFile ini(path);
    {
        common::IniFile batch(path);
        batch.beginBatch();
        const QStringList sections = batch.sections();
        if (!sections.isEmpty())
            batch.removeSection(sections.front());
        batch.writeString(QStringLiteral("Fuzz"), QStringLiteral("key"), QStringLiteral("value"));
        const QStringList inMemory = batch.sections();
        if (!batch.commitBatch() || common::IniFile(path).sections() != inMemory)
            abort();
    }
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
