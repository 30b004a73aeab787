#pragma once

// The main window and its Ripping window over a test disc, with scripted boxes, settings of
// the test's own and an output folder of its own.

#include "TestDiscs.h"
#include "ripper/RipEngine.h"
#include "ripper/TMainForm.h"
#include "ripper/TRipPropressForm.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

namespace riptest {

class RipWindow {
public:
    // `ini` is the settings file; CDDB is off so rows keep their Track-NN names.
    explicit RipWindow(const rippertest::TestDisc& disc, const QByteArray& ini = "[general]\ncddb_automatically=0\n",
                       const QString& folder = {});
    ~RipWindow();

    // Clicks a format radio button ("mp3", "wav", "ogg", "flac") and checks the rows (0-based).
    void choose(const QString& format);
    void check(std::initializer_list<int> rows);
    QString folder() const { return m_folder; }
    QString file(const QString& name) const { return m_folder + QLatin1Char('/') + name; }

    // The rip command, as the Rip button gives it. It returns once the Ripping window has
    // closed and, when `waitForEnd`, once the engine has ended the rip (an Ogg conversion that
    // was stopped ends after the window closed).
    void rip(bool waitForEnd = true);
    // Called on every progress change of the rip; `label` is the "Track" label's text.
    std::function<void(const QString& label, int track, int total)> onProgress;

    std::optional<ripper::RipResult> result;  // how the engine ended the rip
    QString buttonCaption;  // of a window a failure kept open, when the test closed it
    testsupport::TempSettings settings;
    testsupport::ScriptedDesktop desktop;
    std::unique_ptr<rippertest::DriveImages> drives;
    QTemporaryDir out;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TRipPropressForm> progress;

private:
    QString m_folder;
};

// Mounts a tmpfs of `bytes` (rounded up to pages) on a folder of its own for the object's
// lifetime: a disk that fills up. Unavailable (skip) without the right to mount.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace riptest
