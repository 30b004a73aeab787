/*
 * Creates the main window and then each dialog, all sharing the main window's AudioEditor1 control
 * and parented to it. It then links the convert dialogs' re-encoding to the main window and hands
 * it the dialog list. The destructor tears them down in reverse order, main window last.
 */
#include "editor/EditorWindows.h"

#include "editor/Tchange_style.h"
#include "editor/TfrmInfo.h"
#include "editor/TfrmMain.h"
#include "editor/TfrmRaw.h"
#include "editor/TfrmVox.h"
#include "editor/Tmixchannel.h"
#include "editor/Toptions.h"
#include "editor/Tsetformat_mp3.h"
#include "editor/Tsetformat_ogg.h"
#include "editor/Tsetformat_wma.h"

namespace editor {

EditorWindows::EditorWindows()
{
    // The main window comes first because every dialog needs its control, and Options also needs
    // its settings.
    m_main = std::make_unique<TfrmMain>();
    auto& control = m_main->AudioEditor1;
    m_info = std::make_unique<TfrmInfo>(control, m_main.get());
    m_changeStyle = std::make_unique<Tchange_style>(control, m_main.get());
    m_raw = std::make_unique<TfrmRaw>(control, m_main.get());
    m_vox = std::make_unique<TfrmVox>(control, m_main.get());
    m_options = std::make_unique<Toptions>(control, m_main->settings(), m_main.get());
    m_mp3 = std::make_unique<Tsetformat_mp3>(control, m_main.get());
    m_wma = std::make_unique<Tsetformat_wma>(control, m_main.get());
    m_ogg = std::make_unique<Tsetformat_ogg>(control, m_main.get());
    m_mixChannel = std::make_unique<Tmixchannel>(control, m_main.get());
    // The lambdas keep this raw pointer, which stays valid because the main window is released
    // after these dialogs.
    TfrmMain* main = m_main.get();
    // Casting each to ConvertDialog gives the braced list one element type.
    for (ConvertDialog* dialog : {static_cast<ConvertDialog*>(m_mp3.get()), static_cast<ConvertDialog*>(m_wma.get()),
                                  static_cast<ConvertDialog*>(m_ogg.get())})
        dialog->setReencode([main](const std::function<bool()>& formatStep) { return main->reencode(formatStep); });
    m_main->setDialogs({m_info.get(), m_changeStyle.get(), m_raw.get(), m_vox.get(), m_options.get(), m_mp3.get(),
                        m_wma.get(), m_ogg.get(), m_mixChannel.get()});
}

EditorWindows::~EditorWindows()
{
    // The dialogs are children of the main window: release them first, so each goes once.
    m_mixChannel.reset();
    m_ogg.reset();
    m_wma.reset();
    m_mp3.reset();
    m_options.reset();
    m_vox.reset();
    m_raw.reset();
    m_changeStyle.reset();
    m_info.reset();
    m_main.reset();
}

} // namespace editor
