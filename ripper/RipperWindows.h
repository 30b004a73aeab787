#pragma once

#include <memory>

class TAboutBox;
class TMainForm;
class TOptions;

// The ripper's windows, created once in start-up order (the main window first, its
// FormCreate running now) and living until the program ends.
class RipperWindows {
public:
    RipperWindows();
    ~RipperWindows();
    RipperWindows(const RipperWindows&) = delete;
    RipperWindows& operator=(const RipperWindows&) = delete;

    TMainForm& mainForm() { return *m_mainForm; }

private:
    // Declared in creation order; destroyed in reverse, the main window last.
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<TAboutBox> m_about;
    std::unique_ptr<TOptions> m_options;
};
