/*
 * Creates the ripper's windows, the main form first with the others parented to it, except the ID3
 * help (under the ID3 editor) and the CD-R selector (under the clone window). The constructor then
 * gives the main form, clone window and ID3 editor non-owning pointers to their sibling windows,
 * and installs the stop-signal handler last. stopAndQuit stops a running rip, waits for its worker
 * and exits; the destructor clears the main form's pointers before the members go.
 */
#include "ripper/RipperWindows.h"

#include "common/StopSignals.h"

#include "ripper/TAboutBox.h"
#include "ripper/TCddbMatches.h"
#include "ripper/TMainForm.h"
#include "ripper/TId3Help.h"
#include "ripper/TOptions.h"
#include "ripper/TRipPropressForm.h"
#include "ripper/Tbatchrename.h"
#include "ripper/Tid3editor.h"
#include "ripper/Tclonecd.h"
#include "ripper/Trename.h"
#include "ripper/Tselect_CDR.h"

#include <QCoreApplication>

// Members initialise in declaration order, so the main form exists before the others take it as
// parent and reference.
RipperWindows::RipperWindows()
    : m_mainForm(std::make_unique<TMainForm>())
    , m_about(std::make_unique<TAboutBox>(m_mainForm.get()))
    , m_options(std::make_unique<TOptions>(*m_mainForm, m_mainForm.get()))
    , m_rename(std::make_unique<Trename>(*m_mainForm, m_mainForm.get()))
    , m_ripProgress(std::make_unique<TRipPropressForm>(*m_mainForm, m_mainForm.get()))
    , m_id3editor(std::make_unique<Tid3editor>(m_mainForm.get()))
    , m_id3Help(std::make_unique<TId3Help>(m_id3editor.get()))
    , m_batchRename(std::make_unique<Tbatchrename>(*m_mainForm, m_mainForm.get()))
    , m_clone(std::make_unique<Tclonecd>(*m_mainForm, m_mainForm.get()))
    , m_selectCdr(std::make_unique<Tselect_CDR>(*m_clone, m_clone.get()))
    , m_cddbMatches(std::make_unique<TCddbMatches>(m_mainForm.get()))
{
    m_mainForm->windows.about = m_about.get();
    m_mainForm->windows.options = m_options.get();
    m_mainForm->windows.rename = m_rename.get();
    m_mainForm->windows.ripProgress = m_ripProgress.get();
    m_mainForm->windows.id3editor = m_id3editor.get();
    m_mainForm->windows.batchRename = m_batchRename.get();
    m_mainForm->windows.clone = m_clone.get();
    m_mainForm->windows.cddbMatches = m_cddbMatches.get();
    m_clone->selectCdr = m_selectCdr.get();
    m_id3editor->helpBox = m_id3Help.get();
    // Declared last, it is destroyed first, so the callback capturing this cannot run once the
    // windows start going.
    m_stopSignals = std::make_unique<common::StopSignals>([this] { stopAndQuit(); });
}

void RipperWindows::stopAndQuit()
{
    // Only a visible progress window gets its STOP click.
    if (m_ripProgress->isVisible())
        m_ripProgress->spSkinButtonStopClick();
    // STOP closes the window at once; the worker removes the track's files before it ends,
    // and an Ogg conversion stopped earlier may still be winding down the same way.
    m_ripProgress->engine.stop();
    // Waiting for the worker before ExitClick lets it finish removing its files first.
    m_ripProgress->engine.wait();
    m_mainForm->ExitClick();
    QCoreApplication::quit();
}

RipperWindows::~RipperWindows()
{
    // The main form is destroyed last; cleared pointers keep it from reaching sibling windows
    // already destroyed.
    m_mainForm->windows = {};
}
