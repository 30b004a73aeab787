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
class Twrite;

namespace cdwriter {
class TCDWriterXP;
}

namespace burner {

class Terase;
class THelpWindow;
class TOptions;
class Tid3_tag_editor;
class Tplay;

class BurnerWindows {
public:
    BurnerWindows();
    ~BurnerWindows();
    BurnerWindows(const BurnerWindows&) = delete;
    BurnerWindows& operator=(const BurnerWindows&) = delete;

    Tmain& mainWindow() { return *m_main; }
    cdwriter::TCDWriterXP& writer() { return *m_writer; }
    Twrite& writeWindow() { return *m_write; }
    Terase& eraseWindow() { return *m_erase; }
    TOptions& options() { return *m_options; }
    THelpWindow& cacheHelp() { return *m_cacheHelp; }
    THelpWindow& burnProofHelp() { return *m_burnProofHelp; }
    Tid3_tag_editor& tagEditor() { return *m_tagEditor; }
    THelpWindow& tagHelp() { return *m_tagHelp; }
    Tplay& playWindow() { return *m_play; }

private:
    // The Burn and Erase commands of the main window show the burn and erase windows.
    void bindWriteWindows();

    // The control the burn window carries; every window that records or lists uses this one.
    std::unique_ptr<cdwriter::TCDWriterXP> m_writer;
    // Declared in creation order; destroyed in reverse, the main window last of the windows.
    std::unique_ptr<Tmain> m_main;
    std::unique_ptr<Twrite> m_write;
    std::unique_ptr<Terase> m_erase;
    std::unique_ptr<TOptions> m_options;
    std::unique_ptr<THelpWindow> m_cacheHelp;
    std::unique_ptr<THelpWindow> m_burnProofHelp;
    std::unique_ptr<Tid3_tag_editor> m_tagEditor;
    std::unique_ptr<THelpWindow> m_tagHelp;
    std::unique_ptr<Tplay> m_play;
};

} // namespace burner
