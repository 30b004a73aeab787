#include "ripper/TMainForm.h"

#include "cdaudio/Cddb.h"
#include "desktop/DesktopServices.h"
#include "ripper/DiscNaming.h"
#include "ripper/RipperTexts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int entryBufferSize = 32000;

// While the server is asked, the window handles its pending messages (repainting, other
// commands), as every long wait of the ripper does. Such a message may start another lookup,
// re-read the disc or close the window; the guard keeps lookups from nesting.
class LookupScope {
public:
    LookupScope() : m_entered(!s_running)
    {
        if (!m_entered)
            return;
        s_running = true;
        CDDBSetIdleHandler([] { QCoreApplication::processEvents(); });
    }
    ~LookupScope()
    {
        if (!m_entered)
            return;
        CDDBSetIdleHandler({});
        s_running = false;
    }
    LookupScope(const LookupScope&) = delete;
    LookupScope& operator=(const LookupScope&) = delete;
    explicit operator bool() const { return m_entered; }

private:
    static inline bool s_running = false;
    bool m_entered;
};

// The options of the lookup, from the settings. False when the server setting cannot name a
// server: the lookup then asks nobody rather than a server the user did not choose.
bool setCddbOptions(const ripper::RipperSettings& settings)
{
    const bool server = CDDBSetOption(CDDB_OPT_SERVER, settings.cddbServer.trimmed().toUtf8().constData(), 0) == 1;
    CDDBSetOption(CDDB_OPT_PATH, "/~cddb/cddb.cgi", 0);
    CDDBSetOption(CDDB_OPT_EMAIL, settings.cddbEmail.trimmed().toUtf8().constData(), 0);
    CDDBSetOption(CDDB_OPT_CLIENT, "program 1.0", 0);
    return server;
}

QString fieldText(const char* field, std::size_t size)
{
    return QString::fromUtf8(field, qsizetype(strnlen(field, size)));
}

} // namespace

// The CDDB lookup of the disc in the selected drive: fills artist, album and genre, rebuilds
// the output folder and names the rows after the disc entry's track titles.
void TMainForm::get_cddb()
{
    LookupScope scope;
    if (!scope)
        return;
    if (!drive.openSelected())
        return;
    if (!drive.readToc()) {
        ListView1->clear();
        spSLMsgOut->setText(ripper::texts::noDisc());
        return;
    }
    // The disc this lookup is about; the window may read another one while the server answers.
    const int lookedUpDrive = drive.selectedDrive();
    const CDToc lookedUpToc = drive.toc();

    spSLMsgOut->setText(QStringLiteral("Connecting with CDDB......"));
    const bool serverSet = setCddbOptions(settings);
    spSLMsgOut->setText(QStringLiteral("Connecting successfully......"));

    CDDBMatch match{};
    CDDBQueryRecord record{1, &match};
    QPointer<TMainForm> self(this);
    if (serverSet)
        CDDBQuery(drive.handle(), &record);
    else
        record.count = 0;
    if (!self)
        return;
    const auto sameDisc = [&] {
        return drive.selectedDrive() == lookedUpDrive && std::memcmp(&drive.toc(), &lookedUpToc, sizeof lookedUpToc) == 0;
    };
    if (!sameDisc())
        return;  // the answer is about a disc no longer shown

    if (record.count <= 0) {
        spSLMsgOut->setText(QStringLiteral("No record in CDDB!"));
        resetDiscFields();
        set_foldername_by_artist();
        return;
    }

    std::vector<char> entry(entryBufferSize, '\0');
    const int read = CDDBGetDiskInfo(&match, entry.data(), entryBufferSize);
    if (!self || !sameDisc())
        return;
    if (read != 1) {
        desktop::showMessage(QStringLiteral("Error while getting DiskInfo!"), QString(), desktop::MessageIcon::None);
        return;
    }

    // The record holds the texts cut to its fields; the whole of them keeps long and
    // non-Latin titles intact.
    CDDBTexts texts;
    CDDBMatchTexts(match, &texts);
    edit_album->setText(QString::fromStdString(texts.title));
    edit_artist->setText(QString::fromStdString(texts.artist));
    edit_genre->setText(fieldText(match.category, sizeof match.category));
    set_foldername_by_artist();
    spSLMsgOut->setText(QStringLiteral("Get CDDB info successfully!"));

    const QString entryText = fieldText(entry.data(), entry.size());
    const QString extension = formatExtension();
    const int rows = std::min(ListView1->topLevelItemCount(), ripper::tocTrackCount(lookedUpToc));
    for (int k = 0; k < rows; ++k) {
        const int trackNumber = lookedUpToc.entries[k].trackNumber;
        const QString title = ripper::sanitizeFileName(ripper::cddbTitleLine(trackNumber, entryText));
        ListView1->topLevelItem(k)->setText(ColumnSaveAs, title + extension);
    }
}
