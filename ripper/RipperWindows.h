#pragma once

#include <memory>

class TAboutBox;
class TMainForm;
class TOptions;
class TRipPropressForm;
class Tbatchrename;
class TId3Help;
class Tid3editor;
class Trename;
class Tclonecd;
class Tselect_CDR;
class TCddbMatches;
namespace common {
class StopSignals;
}

// The ripper's windows, created once in start-up order (the main window first, its
// FormCreate running now) and living until the program ends.
class RipperWindows {
public:
    RipperWindows();
    ~RipperWindows();
    RipperWindows(const RipperWindows&) = delete;
    RipperWindows& operator=(const RipperWindows&) = delete;

    TMainForm& mainForm() { return *m_mainForm; }

    // Ctrl+C or SIGTERM (they call it while the windows live): a running rip ends as STOP ends
    // it, its partial and temporary files removed, and then the program ends as Exit ends it.
    void stopAndQuit();

private:
    // Declared in creation order; destroyed in reverse, the main window last.
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<TAboutBox> m_about;
    std::unique_ptr<TOptions> m_options;
    std::unique_ptr<Trename> m_rename;
    std::unique_ptr<TRipPropressForm> m_ripProgress;
    std::unique_ptr<Tid3editor> m_id3editor;
    std::unique_ptr<TId3Help> m_id3Help;
    std::unique_ptr<Tbatchrename> m_batchRename;
    std::unique_ptr<Tclonecd> m_clone;
    std::unique_ptr<Tselect_CDR> m_selectCdr;
    std::unique_ptr<TCddbMatches> m_cddbMatches;
    std::unique_ptr<common::StopSignals> m_stopSignals; // last: gone before the windows
};
