#pragma once
// What a burner test stands on: its own settings folder, a scripted desktop, no recorder (so
// the disc capacity is the 80-minute default), a folder for the files it makes, and the
// program's windows on demand.
#include "burner/BurnerWindows.h"
#include "burner/Tmain.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace burnertest {

struct Tags {
    QString v1Title, v1Artist;  // an ID3v1 tag when v1Title or v1Artist is set
    QString v2Title, v2Artist;  // an ID3v2 tag when v2Title or v2Artist is set
};

class BurnerFixture {
public:
    BurnerFixture();
    ~BurnerFixture();

    // A 44.1 kHz stereo 16-bit WAV file of `blocks` CD blocks. `sparse`: the audio is a hole in
    // the file, for compilations as long as a whole disc.
    QString wav(const QString& name, int blocks, bool sparse = false) const;
    // An MP3 file of about `seconds` seconds (encoded once, then copied), with the tags asked for.
    QString mp3(const QString& name, int seconds = 1, const Tags& tags = {}) const;
    QString path(const QString& name) const { return dir.filePath(name); }

    // The program's windows, as it creates them.
    burner::BurnerWindows& windows();
    Tmain& main() { return windows().mainWindow(); }
    // Ends the program's windows; the next windows() starts them afresh.
    void closeWindows() { m_windows.reset(); }
    // The rows of the visible list as "caption|title|time or size|path".
    QStringList rows();

    testsupport::TempSettings settings;
    testsupport::ScriptedDesktop desktop;
    QTemporaryDir dir;

private:
    std::unique_ptr<burner::BurnerWindows> m_windows;
    QByteArray m_previousRecorderDir;
};

} // namespace burnertest
