// The player's window with a playlist of N entries in oggplayer.ini: the milliseconds from
// creating the window (reading the list and filling the view) to its first show (engine and
// plug-ins), and of closing it (saving the list), next to the settings file alone reading and
// saving the same entries. Prints "start close iniLoad iniSave".
#include "common/IniFile.h"
#include "player/Playlist.h"
#include "player/TForm1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_player_playlist PROGRAM_FOLDER ENTRIES\n");
        return 2;
    }
    const QString programFolder = QString::fromLocal8Bit(argv[1]);
    const int entries = QString::fromLocal8Bit(argv[2]).toInt();
    QTemporaryDir settings;
    qputenv("ORVANE_CONFIG_DIR", QFile::encodeName(settings.path()));
    const QString path = QDir(settings.path()).filePath(QStringLiteral("oggplayer.ini"));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral("[listcount]\nlistcount=%1\n").arg(entries).toUtf8());
    for (int i = 1; i <= entries; ++i)
        file.write(QStringLiteral("[%1]\nfilename=/home/user/Music/Artist/%1 Song.ogg\nsongname=Artist - Song %1\n"
                                  "time=03:25\n")
                       .arg(i)
                       .toUtf8());
    file.close();

    QElapsedTimer timer;
    timer.start();
    qint64 start = 0, close = 0;
    {
        TForm1 window({}, programFolder);
        window.show();
        QCoreApplication::processEvents();
        start = timer.restart();
        if (window.EntryCount() != entries)
            return 1;
        window.FormClose();
        close = timer.restart();
    }
    const common::IniFile ini(path);
    const player::Playlist list = player::Playlist::read(ini);
    const qint64 iniLoad = timer.restart();
    common::IniFile again(path);
    if (!list.save(again))
        return 1;
    const qint64 iniSave = timer.elapsed();
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(start), static_cast<long long>(close),
                static_cast<long long>(iniLoad), static_cast<long long>(iniSave));
    return 0;
}
