#include "ripper/TMainForm.h"

#include "desktop/DesktopServices.h"
#include "ripper/DiscLookupJob.h"
#include "ripper/RipperTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <cstring>

// The CDDB lookup of the disc in the selected drive, on the lookup's worker: the answer fills
// artist, album and genre, rebuilds the output folder and names the rows after the disc
// entry's track titles. While one lookup runs the command starts no other.
void TMainForm::get_cddb()
{
    if (cddbLookupRunning())
        return;
    if (!drive.openSelected())
        return;
    if (!drive.readToc()) {
        ListView1->clear();
        session.rows.clear();
        spSLMsgOut->setText(ripper::texts::noDisc());
        return;
    }
    spSLMsgOut->setText(QStringLiteral("Connecting with CDDB......"));
    spSLMsgOut->setText(QStringLiteral("Connecting successfully......"));
    m_lookupAfterRead = false;
    m_lookup->lookUp(drive.selectedDrive(), drive.toc(), settings);
}

bool TMainForm::cddbLookupRunning() const
{
    return m_lookup && m_lookup->isBusy();
}

void TMainForm::cddbAnswered(const ripper::DiscAnswer& answer)
{
    // The window may have read another disc while the server answered: that answer is about
    // a disc no longer shown.
    const CDToc& lookedUpToc = m_lookup->toc();
    if (drive.selectedDrive() != m_lookup->drive() || std::memcmp(&drive.toc(), &lookedUpToc, sizeof lookedUpToc) != 0)
        return;

    switch (answer.outcome) {
    case ripper::DiscAnswer::Outcome::NoRecord:
        spSLMsgOut->setText(QStringLiteral("No record in CDDB!"));
        takeEdits();
        session.applyNoRecord();
        showDiscFields();
        spSkinEdit1->setText(session.folder);
        break;
    case ripper::DiscAnswer::Outcome::EntryFailed:
        desktop::showMessage(QStringLiteral("Error while getting DiskInfo!"), QString(), desktop::MessageIcon::None);
        return;
    case ripper::DiscAnswer::Outcome::Found:
        takeEdits();
        session.applyCddb(answer, lookedUpToc);
        showDiscFields();
        spSkinEdit1->setText(session.folder);
        spSLMsgOut->setText(QStringLiteral("Get CDDB info successfully!"));
        showRowNames();
        break;
    }
    // Reading a disc ends by telling its song count, the lookup it started included.
    if (m_lookupAfterRead)
        showSongCount();
}
