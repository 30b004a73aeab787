// Saves and loads a playlist of N entries in a settings file the way the player keeps it (a
// section per entry, three keys each, the old sections removed in the same batch), and prints
// the milliseconds of each step.
#include "common/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_ini_playlist FILE ENTRIES\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int entries = QString::fromLocal8Bit(argv[2]).toInt();
    QElapsedTimer timer;

    auto save = [&](const QString& title) {
        common::IniFile ini(path);
        ini.beginBatch();
        for (const QString& section : ini.sections())
            ini.removeSection(section);
        ini.writeInteger("listcount", "listcount", entries);
        for (int i = 1; i <= entries; ++i) {
            const QString section = QString::number(i);
            ini.writeString(section, "filename", QStringLiteral("/home/user/Music/Artist/%1 %2.ogg").arg(i).arg(title));
            ini.writeString(section, "songname", QStringLiteral("Artist - %1").arg(title));
            ini.writeString(section, "time", "3:25");
        }
        return ini.commitBatch();
    };

    QFile::remove(path);
    timer.start();
    if (!save("first"))
        return 1;
    const qint64 firstSave = timer.restart();
    if (!save("second"))  // the usual case: a list replacing the list of the last run
        return 1;
    const qint64 resave = timer.restart();
    common::IniFile ini(path);
    const int count = ini.readInteger("listcount", "listcount", 0);
    qint64 characters = 0;
    for (int i = 1; i <= count; ++i) {
        const QString section = QString::number(i);
        characters += ini.readString(section, "filename").size() + ini.readString(section, "songname").size()
                      + ini.readString(section, "time").size();
    }
    const qint64 load = timer.elapsed();
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(firstSave), static_cast<long long>(resave),
                static_cast<long long>(load), static_cast<long long>(characters));
    return 0;
}
