#pragma once
// The burner's windows and its one recording control, created once in start-up order (the
// main window first, its FormCreate running now) and living until the program ends.
//
//   BurnerWindows windows;            // inside desktop::runWithSplash
//   return &windows.mainWindow();
//
// User-interface thread only.
#include <memory>

class Tmain;

namespace cdwriter {
class TCDWriterXP;
}

namespace burner {

class THelpWindow;
class TOptions;
class Tid3_tag_editor;

class BurnerWindows {
public:
    BurnerWindows();
    ~BurnerWindows();
    BurnerWindows(const BurnerWindows&) = delete;
    BurnerWindows& operator=(const BurnerWindows&) = delete;

    Tmain& mainWindow() { return *m_main; }
    cdwriter::TCDWriterXP& writer() { return *m_writer; }
    TOptions& options() { return *m_options; }
    THelpWindow& cacheHelp() { return *m_cacheHelp; }
    THelpWindow& burnProofHelp() { return *m_burnProofHelp; }
    Tid3_tag_editor& tagEditor() { return *m_tagEditor; }
    THelpWindow& tagHelp() { return *m_tagHelp; }

private:
    // The control the burn window carries; every window that records or lists uses this one.
    std::unique_ptr<cdwriter::TCDWriterXP> m_writer;
    // Declared in creation order; destroyed in reverse, the main window last of the windows.
    std::unique_ptr<Tmain> m_main;
    std::unique_ptr<TOptions> m_options;
    std::unique_ptr<THelpWindow> m_cacheHelp;
    std::unique_ptr<THelpWindow> m_burnProofHelp;
    std::unique_ptr<Tid3_tag_editor> m_tagEditor;
    std::unique_ptr<THelpWindow> m_tagHelp;
};

} // namespace burner
