#pragma once
// The editor's windows, created once in start-up order (the main window first, its FormCreate
// running now; then File Info, Change Style, raw, VOX, Options, the three convert dialogs and
// Mix Stereo Channels) and living until the program ends.
//
//   EditorWindows windows;            // inside desktop::runWithSplash
//   return &windows.mainWindow();
//
// User-interface thread only.
#include <memory>

namespace editor {

class TfrmMain;
class TfrmInfo;
class Tchange_style;
class TfrmRaw;
class TfrmVox;
class Toptions;
class Tsetformat_mp3;
class Tsetformat_wma;
class Tsetformat_ogg;
class Tmixchannel;

class EditorWindows {
public:
    EditorWindows();
    ~EditorWindows();
    EditorWindows(const EditorWindows&) = delete;
    EditorWindows& operator=(const EditorWindows&) = delete;

    TfrmMain& mainWindow() { return *m_main; }
    TfrmInfo& info() { return *m_info; }
    Tchange_style& changeStyle() { return *m_changeStyle; }
    TfrmRaw& raw() { return *m_raw; }
    TfrmVox& vox() { return *m_vox; }
    Toptions& options() { return *m_options; }
    Tsetformat_mp3& mp3() { return *m_mp3; }
    Tsetformat_wma& wma() { return *m_wma; }
    Tsetformat_ogg& ogg() { return *m_ogg; }
    Tmixchannel& mixChannel() { return *m_mixChannel; }

private:
    std::unique_ptr<TfrmMain> m_main;
    std::unique_ptr<TfrmInfo> m_info;
    std::unique_ptr<Tchange_style> m_changeStyle;
    std::unique_ptr<TfrmRaw> m_raw;
    std::unique_ptr<TfrmVox> m_vox;
    std::unique_ptr<Toptions> m_options;
    std::unique_ptr<Tsetformat_mp3> m_mp3;
    std::unique_ptr<Tsetformat_wma> m_wma;
    std::unique_ptr<Tsetformat_ogg> m_ogg;
    std::unique_ptr<Tmixchannel> m_mixChannel;
};

} // namespace editor
