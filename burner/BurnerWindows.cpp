/*
 * Builds the burner's windows around one recording control and wires them together. The main
 * window is made first and the others are handed it, its settings and the control, then registered
 * in its `windows` table so it can reach them. bindWriteWindows connects the main window's Burn
 * and Erase actions to the modal burn and erase windows. The destructor empties that table before
 * the members go, so the main window never holds pointers to windows already destroyed.
 */
#include "burner/BurnerWindows.h"

#include "burner/THelpWindow.h"
#include "burner/TOptions.h"
#include "burner/Tid3_tag_editor.h"
#include "burner/Terase.h"
#include "burner/Tmain.h"
#include "burner/Tplay.h"
#include "burner/Twrite.h"
#include "cdwriter/TCDWriterXP.h"

#include <QAction>

namespace burner {

BurnerWindows::BurnerWindows()
    : m_writer(std::make_unique<cdwriter::TCDWriterXP>())
    , m_main(std::make_unique<Tmain>(*m_writer))
    , m_write(std::make_unique<Twrite>(*m_writer, m_main->settings, m_main.get()))
    , m_erase(std::make_unique<Terase>(*m_write, m_main.get()))
    , m_options(std::make_unique<TOptions>(m_main->settings, m_main.get()))
    , m_cacheHelp(std::make_unique<THelpWindow>(THelpWindow::cacheTexts(), m_main.get()))
    , m_burnProofHelp(std::make_unique<THelpWindow>(THelpWindow::burnProofTexts(), m_main.get()))
    , m_tagEditor(std::make_unique<Tid3_tag_editor>(*m_main, m_main.get()))
    , m_tagHelp(std::make_unique<THelpWindow>(THelpWindow::id3TagTexts(), m_tagEditor.get()))
    , m_play(std::make_unique<Tplay>(*m_main, m_main.get()))
{
    // The pointers are filled only after every window exists, and windowsChanged then lets the
    // main window act on them.
    m_main->windows.options = m_options.get();
    m_main->windows.id3editor = m_tagEditor.get();
    m_main->windows.play = m_play.get();
    m_main->windows.write = m_write.get();
    m_main->windows.erase = m_erase.get();
    m_main->windowsChanged();
    m_tagEditor->helpWindow = m_tagHelp.get();
    bindWriteWindows();
}

void BurnerWindows::bindWriteWindows()
{
    m_write->cacheHelp = m_cacheHelp.get();
    m_write->burnProofHelp = m_burnProofHelp.get();
    // Each Burn first gives the control the session's disc title, then prepares the burn window
    // for an audio CD or a data disc, and shows it modally.
    QObject::connect(m_main->actBurn, &QAction::triggered, m_write.get(), [this] {
        m_main->session.control().SetDiscTitle(m_main->session.discTitle());
        m_write->prepare(m_main->isAudioCd());
        m_write->exec();
        // An empty list is not refreshed, since there is no usage to show.
        if (m_main->rowCount() > 0)
            m_main->refresh_usage();  // the capacity follows the recorder chosen there
    });
    QObject::connect(m_main->actEraseDisc, &QAction::triggered, m_erase.get(), [this] { m_erase->exec(); });
    // No recorder and the user would not go on: the main window closes, which ends the program.
    if (m_write->endProgramAsked)
        QMetaObject::invokeMethod(m_main.get(), &QWidget::close, Qt::QueuedConnection);
}

BurnerWindows::~BurnerWindows()
{
    // Cleared first because the other windows are destroyed before the main window.
    m_main->windows = {};
}

} // namespace burner
