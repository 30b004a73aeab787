#include "burner/BurnerWindows.h"

#include "burner/THelpWindow.h"
#include "burner/TOptions.h"
#include "burner/Tid3_tag_editor.h"
#include "burner/Tmain.h"
#include "cdwriter/TCDWriterXP.h"

namespace burner {

BurnerWindows::BurnerWindows()
    : m_writer(std::make_unique<cdwriter::TCDWriterXP>())
    , m_main(std::make_unique<Tmain>(*m_writer))
    , m_options(std::make_unique<TOptions>(m_main->settings, m_main.get()))
    , m_cacheHelp(std::make_unique<THelpWindow>(THelpWindow::cacheTexts(), m_main.get()))
    , m_burnProofHelp(std::make_unique<THelpWindow>(THelpWindow::burnProofTexts(), m_main.get()))
    , m_tagEditor(std::make_unique<Tid3_tag_editor>(*m_main, m_main.get()))
    , m_tagHelp(std::make_unique<THelpWindow>(THelpWindow::id3TagTexts(), m_tagEditor.get()))
{
    m_main->windows.options = m_options.get();
    m_main->windows.id3editor = m_tagEditor.get();
    m_main->windowsChanged();
    m_tagEditor->helpWindow = m_tagHelp.get();
}

BurnerWindows::~BurnerWindows()
{
    m_main->windows = {};
}

} // namespace burner
