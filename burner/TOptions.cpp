/*
 * Builds the options window's two groups of check boxes and fills them from the shared settings
 * each time the window is shown. On OK it writes the box states back into that same settings
 * object, then saves them to the settings file. Cancel only rejects, so the settings stay as they
 * were shown.
 */
#include "burner/TOptions.h"

#include "common/IniFile.h"
#include "common/ProgramPaths.h"
#include "desktop/DesktopServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace burner {

// The reference is kept, not copied: every show reads the current values, and OK writes into the
// caller's object.
TOptions::TOptions(BurnerSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setWindowTitle(QStringLiteral("Options"));
    auto* layout = new QVBoxLayout(this);

    GroupFile = new QGroupBox(QStringLiteral("File"), this);
    auto* fileLayout = new QVBoxLayout(GroupFile);
    cb_open_playlist_start = new QCheckBox(QStringLiteral("Open the latest modified playlist when start"), GroupFile);
    cb_prompt_save_opennew = new QCheckBox(
        QStringLiteral("Prompt to save the playlist if it has been modified when open new playlist"), GroupFile);
    cb_prompt_save_exit =
        new QCheckBox(QStringLiteral("Prompt to save the playlist if it has been modified when exit"), GroupFile);
    // The order of the braced list is the order of the boxes in the group, top to bottom.
    for (QCheckBox* box : {cb_open_playlist_start, cb_prompt_save_opennew, cb_prompt_save_exit})
        fileLayout->addWidget(box);
    layout->addWidget(GroupFile);

    GroupBurn = new QGroupBox(QStringLiteral("Burn"), this);
    auto* burnLayout = new QVBoxLayout(GroupBurn);
    cb_cache_locally = new QCheckBox(QStringLiteral("Cache/Decode Files Locally"), GroupBurn);
    cb_burn_proof = new QCheckBox(QStringLiteral("Use Burn Proof"), GroupBurn);
    cb_testwriting_prompt = new QCheckBox(QStringLiteral("Prompt Before Test Burning"), GroupBurn);
    for (QCheckBox* box : {cb_cache_locally, cb_burn_proof, cb_testwriting_prompt})
        burnLayout->addWidget(box);
    layout->addWidget(GroupBurn);
    layout->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    Button1 = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    Button2 = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    Button1->setDefault(true);
    layout->addWidget(buttons);
    // SetMinimumSize keeps the window from shrinking below what the long check-box texts need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(Button1, &QPushButton::clicked, this, &TOptions::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TOptions::Button2Click);
}

// FormShow runs before the base show, so the boxes already hold the settings when the window first
// paints. A window cancelled earlier shows the stored values again, not the abandoned ticks.
void TOptions::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TOptions::FormShow()
{
    cb_open_playlist_start->setChecked(m_settings.openPlaylistAtStart);
    cb_prompt_save_opennew->setChecked(m_settings.promptSaveOpenNew);
    cb_prompt_save_exit->setChecked(m_settings.promptSaveExit);
    cb_cache_locally->setChecked(m_settings.cacheLocally);
    cb_burn_proof->setChecked(m_settings.burnProof);
    cb_testwriting_prompt->setChecked(m_settings.testWritingPrompt);
}

void TOptions::Button1Click()
{
    // Starting from a copy keeps the settings fields this window has no box for as they were.
    BurnerSettings changed = m_settings;
    changed.openPlaylistAtStart = cb_open_playlist_start->isChecked();
    changed.promptSaveOpenNew = cb_prompt_save_opennew->isChecked();
    changed.promptSaveExit = cb_prompt_save_exit->isChecked();
    changed.cacheLocally = cb_cache_locally->isChecked();
    changed.burnProof = cb_burn_proof->isChecked();
    changed.testWritingPrompt = cb_testwriting_prompt->isChecked();
    // The choices take effect for this run even when the file cannot take them; the user is
    // told they will not outlive it.
    m_settings = changed;
    // The file is opened afresh on each OK, at the path the program's settings live under.
    common::IniFile ini(common::settingsFilePath());
    if (!changed.writeOptions(ini)) {
        desktop::showMessage(QStringLiteral("The settings could not be saved to ") + ini.path() + QStringLiteral(": ")
                                 + ini.errorString(),
                             QStringLiteral("Error"), desktop::MessageIcon::Error);
    }
    // The window closes as accepted even when the save failed, because the settings in memory have
    // already changed.
    accept();
}

void TOptions::Button2Click()
{
    reject();
}

} // namespace burner
