#include "ripper/RipperWindows.h"

#include "ripper/TAboutBox.h"
#include "ripper/TMainForm.h"
#include "ripper/TOptions.h"

RipperWindows::RipperWindows()
    : m_mainForm(std::make_unique<TMainForm>())
    , m_about(std::make_unique<TAboutBox>(m_mainForm.get()))
    , m_options(std::make_unique<TOptions>(*m_mainForm, m_mainForm.get()))
{
    m_mainForm->windows.about = m_about.get();
    m_mainForm->windows.options = m_options.get();
}

RipperWindows::~RipperWindows()
{
    m_mainForm->windows = {};
}
