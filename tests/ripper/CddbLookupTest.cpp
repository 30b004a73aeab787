// The main window's CDDB lookup against a CDDB server on 127.0.0.1: disc texts, output folder
// and row names from the answer, the failures, and the window's life while the server is asked.
#include "ripper/TMainForm.h"

#include "WhileModal.h"
#include "ripper/RipperWindows.h"
#include "ripper/TCddbMatches.h"
#include "ripper/TOptions.h"
#include "ripper/TRipPropressForm.h"

#include "CddbDiscServer.h"
#include "TestDiscs.h"
#include "cdaudio/Cddb.h"
#include "common/ProgramPaths.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using cddbtest::CddbTestServer;
using cddbtest::Reply;
using cddbtest::Request;
using rippertest::CddbDiscEntry;
using rippertest::DriveImages;
using rippertest::TestDisc;

namespace {

const TestDisc& fourTrackDisc()
{
    static const TestDisc disc({750, 450, 300, 150}, QStringLiteral("four"));
    return disc;
}

CddbDiscEntry acdcEntry()
{
    CddbDiscEntry entry;
    entry.artist = QStringLiteral("AC/DC");
    entry.album = QStringLiteral("Live: 1991");
    entry.titles = {QStringLiteral("Mr. Jones & Co"), std::nullopt, QStringLiteral("夜明けの歌"),
                    QStringLiteral("Καλημέρα κόσμε")};
    return entry;
}

// The bytes of a literal that may hold NUL bytes.
template <std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N - 1));
}

QString inMusic(std::initializer_list<QString> levels)
{
    QString path = common::musicFolder();
    for (const QString& level : levels)
        path += QDir::separator() + level;
    return path;
}

QStringList rowNames(const TMainForm& w)
{
    QStringList names;
    for (int k = 0; k < w.ListView1->topLevelItemCount(); ++k)
        names << w.ListView1->topLevelItem(k)->text(TMainForm::ColumnSaveAs);
    return names;
}

// Waits, handling the window's events, until the lookup the window started has answered.
void finishLookup(TMainForm& w)
{
    QElapsedTimer guard;  // against a lookup that never ends, not a measure of speed
    guard.start();
    while (w.cddbLookupRunning() && guard.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The answer is posted just before the lookup's end; hand over whatever is left.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.cddbLookupRunning());
}

// The CD Information command, up to the lookup's answer.
void lookUp(TMainForm& w)
{
    w.get_cddb();
    finishLookup(w);
}

QStringList commands(const CddbTestServer& server)
{
    QStringList cmds;
    for (const Request& r : server.requests())
        cmds << r.cmd;
    return cmds;
}

// Holds back the answer to a query until the window has run an event of the test, so the
// event is known to run while the lookup waits for the server.
class HeldQuery {
public:
    void release() { m_released->release(); }
    CddbTestServer::Responder responder(CddbDiscEntry entry) const
    {
        return [released = m_released, entry](const Request& r) {
            if (!rippertest::queriedDiscId(r).isEmpty())
                released->tryAcquire(1, 20000);
            return rippertest::answerWithEntry(r, entry);
        };
    }

private:
    std::shared_ptr<QSemaphore> m_released = std::make_shared<QSemaphore>();
};

class CddbWindow : public ::testing::Test {
protected:
    void SetUp() override { CDDBSetOption(CDDB_OPT_TIMEOUT_MS, nullptr, 30000); }
    void TearDown() override
    {
        CDDBSetOption(CDDB_OPT_TIMEOUT_MS, nullptr, int(CDDB_DEFAULT_TIMEOUT.count()));
        server.reset();
    }

    // Starts the server and points the settings at it; `more` adds settings lines.
    void serve(CddbTestServer::Responder responder, const QByteArray& more = "[general]\ncddb_automatically=0\n",
               const QByteArray& moreCddb = {})
    {
        server = std::make_unique<CddbTestServer>(std::move(responder));
        temp.writeIni("[musicbrainz]\nserver=http://127.0.0.1:9\n[coverart]\nserver=http://127.0.0.1:9\n[cddb]\nserver=" + server->address().toUtf8() + "\n" + moreCddb + more);
    }

    // A window that has read the disc (without a lookup unless the settings ask for one).
    std::unique_ptr<TMainForm> openWindow()
    {
        auto w = std::make_unique<TMainForm>();
        w->GetTrackList();
        return w;
    }

    testsupport::TempSettings temp;
    testsupport::ScriptedDesktop desktop;
    std::optional<DriveImages> drives{std::in_place, QStringList{fourTrackDisc().cuePath()}};
    std::unique_ptr<CddbTestServer> server;
};

} // namespace

TEST_F(CddbWindow, NamesTheDiscTheFolderAndEveryRow)
{
    struct Case {
        QByteArray ripFolder;
        QRadioButton* TMainForm::*format;
        QString folder;
        QString extension;
    };
    const Case cases[] = {
        {"", &TMainForm::mp3check, inMusic({"AC-DC", "Live- 1991"}), ".mp3"},
        {"/data/rips/", &TMainForm::oggcheck, "/data/rips/AC-DC/Live- 1991", ".ogg"},
        {"/data/rips", &TMainForm::wavcheck, "/data/rips/AC-DC/Live- 1991", ".wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ripFolder.constData());
        serve([](const Request& r) { return rippertest::answerWithEntry(r, acdcEntry()); },
              "[general]\ncddb_automatically=0\n[folder]\nrip_folder=" + c.ripFolder + "\n");
        auto w = openWindow();
        ((*w).*c.format)->setChecked(true);
        lookUp(*w);
        EXPECT_EQ(w->spSLMsgOut->text(), "Get CDDB info successfully!");
        EXPECT_EQ(w->edit_artist->text(), "AC/DC");
        EXPECT_EQ(w->edit_album->text(), "Live: 1991");
        EXPECT_EQ(w->edit_genre->text(), "rock");
        EXPECT_EQ(w->spSkinEdit1->text(), c.folder);
        // A title without its line is named by the extension alone; any script survives.
        EXPECT_EQ(rowNames(*w), (QStringList{"Mr- Jones - Co" + c.extension, c.extension, "夜明けの歌" + c.extension,
                                             "Καλημέρα κόσμε" + c.extension}));
        EXPECT_TRUE(desktop.boxes.empty());

        // Read by the category and disc id of the match, from the settings' server.
        const std::vector<Request> requests = server->requests();
        ASSERT_EQ(requests.size(), 2u);
        const QString id = QString::fromLatin1(rippertest::queriedDiscId(requests[0]));
        EXPECT_EQ(id.size(), 8);
        EXPECT_EQ(requests[1].cmd, "cddb read rock " + id);
        for (const Request& r : requests) {
            EXPECT_EQ(r.path, "/~cddb/cddb.cgi");
            EXPECT_EQ(r.hello, "user localhost program 1.0");
            EXPECT_EQ(r.proto, "6");
        }
    }
}

TEST_F(CddbWindow, SendsTheSettingsAddressAndAsksNobodyForAServerItCannotUse)
{
    serve([](const Request& r) { return rippertest::answerWithEntry(r, acdcEntry()); },
          "[general]\ncddb_automatically=0\n", "email=ripper@example.org\n");
    auto w = openWindow();
    lookUp(*w);
    ASSERT_EQ(server->requests().size(), 2u);
    EXPECT_EQ(server->requests()[0].hello, "ripper example.org program 1.0");

    // A server text that names no server: no request anywhere, not even to the last server,
    // and the disc texts stay.
    w->settings.cddbServer = QStringLiteral("no server here");
    lookUp(*w);
    EXPECT_EQ(server->requests().size(), 2u);
    EXPECT_EQ(w->spSLMsgOut->text(), "Could not reach the CDDB server: the server setting names no server");
    EXPECT_EQ(w->edit_artist->text(), "AC/DC");
}

TEST_F(CddbWindow, LongAndNonLatinDiscTextsArriveWhole)
{
    CddbDiscEntry entry;
    entry.category = "misc";
    entry.artist = QStringLiteral("Μίκης Θεοδωράκης");
    // Longer than the match record holds (80 bytes).
    entry.album = QStringLiteral("夜明けの歌と風の便りと海の見える丘の上の小さな家で過ごした日々の記録");
    entry.titles = {QStringLiteral("Ζορμπάς / Zorba"), QStringLiteral("東京?"), QStringLiteral("a"), QStringLiteral("b")};
    ASSERT_GT(entry.album.toUtf8().size(), 80);
    serve([entry](const Request& r) { return rippertest::answerWithEntry(r, entry); });
    auto w = openWindow();
    lookUp(*w);
    EXPECT_EQ(w->edit_artist->text(), entry.artist);
    EXPECT_EQ(w->edit_album->text(), entry.album);
    EXPECT_EQ(w->edit_genre->text(), "misc");
    EXPECT_EQ(w->spSkinEdit1->text(), inMusic({entry.artist, entry.album}));
    EXPECT_EQ(rowNames(*w), (QStringList{"Ζορμπάς - Zorba.mp3", "東京-.mp3", "a.mp3", "b.mp3"}));
}

// Only a server that knows no such disc resets the disc texts; a server that could not be asked
// or whose entry could not be read leaves everything the user typed, and the status line says why.
TEST_F(CddbWindow, FailedLookupsKeepWhatTheUserTyped)
{
    const auto query = [](Reply reply) {
        return [reply](const Request&) { return reply; };
    };
    const auto read = [](Reply reply) {
        return [reply](const Request& r) {
            return rippertest::queriedDiscId(r).isEmpty() ? reply : rippertest::exactMatch(r, acdcEntry());
        };
    };
    enum class Shown { NoRecord, Unreachable, EntryFailed };
    struct Case {
        const char* name;
        CddbTestServer::Responder responder;
        int timeoutMs;
        Shown shown;
        const char* status;
    };
    const Case cases[] = {
        {"no match", query(Reply::answer("202 No match for disc ID 12345678.\r\n")), 30000, Shown::NoRecord,
         "No record in CDDB!"},
        {"no answer in time", query(Reply::silence()), 1000, Shown::Unreachable,
         "Could not reach the CDDB server: no answer within 1 second"},
        {"server error", query(Reply::answer("500 Command syntax error.\r\n")), 30000, Shown::Unreachable,
         "Could not reach the CDDB server: server error 500 Command syntax error."},
        {"HTTP error", query(Reply::http(500, "Internal Server Error")), 30000, Shown::Unreachable,
         "Could not reach the CDDB server: HTTP 500"},
        {"closed without a word", query(Reply::hangup()), 30000, Shown::Unreachable,
         "Could not reach the CDDB server: connection closed without an answer"},
        {"garbage", query(Reply::answer(bytes("\xff\xfe\x00\x01 junk\x80\x80\r\n\r\n\x1b[2J"))), 30000,
         Shown::Unreachable, "Could not reach the CDDB server: unreadable answer"},
        {"malformed match", query(Reply::answer("200 ro/ck 0200b4zz AC/DC / Live\r\n")), 30000, Shown::Unreachable,
         "Could not reach the CDDB server: unreadable answer"},
        {"too large", query(Reply::answer("211 close matches\r\n" + QByteArray(2 * 1024 * 1024, 'x'))), 30000,
         Shown::Unreachable, "Could not reach the CDDB server: answer too large"},
        {"entry refused", read(Reply::answer("401 rock 0200b401 No such CD entry in database.\r\n")), 30000,
         Shown::EntryFailed, "Could not read the CDDB entry: no such entry"},
        {"entry HTTP error", read(Reply::http(500)), 30000, Shown::EntryFailed, "Could not read the CDDB entry: HTTP 500"},
        {"entry not in time", read(Reply::silence()), 1000, Shown::EntryFailed,
         "Could not read the CDDB entry: no answer within 1 second"},
        {"entry garbage", read(Reply::answer(bytes("\x00\xff\xfe"))), 30000, Shown::EntryFailed,
         "Could not read the CDDB entry: unreadable answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.responder);
        ASSERT_EQ(CDDBSetOption(CDDB_OPT_TIMEOUT_MS, nullptr, c.timeoutMs), 1);
        auto w = openWindow();
        w->edit_artist->setText(QStringLiteral("Someone"));
        w->edit_album->setText(QStringLiteral("Something"));
        w->edit_genre->setText(QStringLiteral("jazz"));
        w->spSkinEdit1->setText(QStringLiteral("/chosen/folder"));
        w->ListView1->topLevelItem(1)->setText(TMainForm::ColumnSaveAs, QStringLiteral("Mine.mp3"));
        const QStringList rows = rowNames(*w);
        desktop.boxes.clear();

        lookUp(*w);
        EXPECT_EQ(rowNames(*w), rows);
        EXPECT_EQ(w->spSLMsgOut->text(), c.status);
        if (c.shown == Shown::NoRecord) {
            EXPECT_EQ(w->edit_artist->text(), "Unknown Artist");
            EXPECT_EQ(w->edit_album->text(), "Unknown Album");
            EXPECT_EQ(w->edit_genre->text(), "Unknown Genre");
            EXPECT_EQ(w->spSkinEdit1->text(), inMusic({"Unknown Artist", "Unknown Album"}));
        } else {
            EXPECT_EQ(w->edit_artist->text(), "Someone");
            EXPECT_EQ(w->edit_album->text(), "Something");
            EXPECT_EQ(w->edit_genre->text(), "jazz");
            EXPECT_EQ(w->spSkinEdit1->text(), "/chosen/folder");
        }
        if (c.shown == Shown::EntryFailed) {
            ASSERT_EQ(desktop.boxes.size(), 1u);
            EXPECT_EQ(desktop.boxes[0].text, "Error while getting DiskInfo!");
            EXPECT_EQ(desktop.boxes[0].caption, "");
            EXPECT_EQ(desktop.boxes[0].icon, desktop::MessageIcon::None);
        } else {
            EXPECT_TRUE(desktop.boxes.empty());
        }
        server.reset();
    }

    // A server that is not there at all.
    serve(query(Reply::answer("202 No match\r\n")));
    server.reset();
    auto w = openWindow();
    w->edit_artist->setText(QStringLiteral("Someone"));
    lookUp(*w);
    EXPECT_EQ(w->spSLMsgOut->text(), "Could not reach the CDDB server: connection refused");
    EXPECT_EQ(w->edit_artist->text(), "Someone");
}

TEST_F(CddbWindow, WithoutADriveNothingHappensAndNobodyIsAsked)
{
    serve([](const Request& r) { return rippertest::answerWithEntry(r, acdcEntry()); });
    const TestDisc gone({75}, QStringLiteral("gone"));
    struct Case {
        const char* name;
        QStringList images;
        bool removeImage;
    };
    const Case cases[] = {
        {"no drive at all", {}, false},
        {"an image that has gone", {gone.cuePath()}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drives.emplace(c.images);
        auto w = openWindow();
        if (c.removeImage) {
            ASSERT_TRUE(QFile::remove(gone.cuePath()));
            ASSERT_TRUE(QFile::remove(gone.binPath()));
        }
        const QStringList rows = rowNames(*w);
        w->spSLMsgOut->setText(QStringLiteral("as before"));
        lookUp(*w);
        EXPECT_EQ(w->spSLMsgOut->text(), "as before");
        EXPECT_EQ(rowNames(*w), rows);
    }
    EXPECT_TRUE(server->requests().empty());
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(CddbWindow, AutomaticLookupWhenTheDiscIsRead)
{
    serve([](const Request& r) { return rippertest::answerWithEntry(r, acdcEntry()); },
          "[general]\ncddb_automatically=1\n");
    auto w = std::make_unique<TMainForm>();
    w->Timer1Timer();  // the poll finds the disc
    finishLookup(*w);
    EXPECT_EQ(w->spSLMsgOut->text(), "There are 4 songs in the CD");
    EXPECT_EQ(w->edit_artist->text(), "AC/DC");
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(TMainForm::ColumnSaveAs), "Mr- Jones - Co.mp3");
    w->Timer1Timer();  // a filled list is not read again
    EXPECT_EQ(commands(*server).size(), 2);
    EXPECT_TRUE(commands(*server)[0].startsWith("cddb query "));
}

TEST_F(CddbWindow, TheWindowRunsItsEventsWhileTheServerIsAsked)
{
    HeldQuery held;
    auto readReleased = std::make_shared<QSemaphore>();
    serve([readReleased, query = held.responder(acdcEntry())](const Request& r) {
        if (rippertest::queriedDiscId(r).isEmpty())
            readReleased->tryAcquire(1, 20000);
        return query(r);
    });
    auto w = openWindow();
    QString statusDuringLookup;
    QString statusAfterSecondCommand;
    QString statusWhileReading;
    QTimer::singleShot(0, w.get(), [&] {
        statusDuringLookup = w->spSLMsgOut->text();
        w->ID_Action_Cddb->trigger();  // the command again: no second lookup
        statusAfterSecondCommand = w->spSLMsgOut->text();
        held.release();
        // The query answered, the entry still to come.
        QElapsedTimer guard;
        guard.start();
        while (server->requests().size() < 2 && guard.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        statusWhileReading = w->spSLMsgOut->text();
        readReleased->release();
    });
    lookUp(*w);
    // Nothing claims success before the server has answered.
    EXPECT_EQ(statusDuringLookup, "Connecting with CDDB......");
    EXPECT_EQ(statusAfterSecondCommand, "Connecting with CDDB......");
    EXPECT_EQ(statusWhileReading, "Connecting successfully......");
    EXPECT_EQ(w->spSLMsgOut->text(), "Get CDDB info successfully!");
    EXPECT_EQ(w->edit_artist->text(), "AC/DC");
    EXPECT_EQ(commands(*server).size(), 2);  // one query, one read
}

TEST_F(CddbWindow, AnAnswerForADiscNoLongerShownIsDropped)
{
    const TestDisc other({75, 75}, QStringLiteral("other"));
    drives.emplace(QStringList{fourTrackDisc().cuePath(), other.cuePath()});
    HeldQuery held;
    serve(held.responder(acdcEntry()));
    auto w = openWindow();
    QTimer::singleShot(0, w.get(), [&] {
        w->spCDROMlist->setCurrentIndex(1);
        w->spCDROMListChange();
        held.release();
    });
    lookUp(*w);
    EXPECT_EQ(rowNames(*w), (QStringList{"Track-01.mp3", "Track-02.mp3"}));
    EXPECT_EQ(w->edit_artist->text(), "Unknown Artist");
    EXPECT_EQ(w->spSLMsgOut->text(), "There are 2 songs in the CD");
    EXPECT_TRUE(desktop.boxes.empty());
}

// With automatic lookup on, a drive switched to while the server still thinks about the first
// disc gets a lookup of its own once the first is abandoned; the first disc's answer names
// nothing. Switching twice looks up only the disc shown at the end.
TEST_F(CddbWindow, ADiscChosenDuringALookupIsLookedUpWhenTheOldOneIsAbandoned)
{
    const TestDisc other({75, 75}, QStringLiteral("other"));
    const TestDisc third({150, 75, 75}, QStringLiteral("third"));
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "switched twice" : "switched once");
        drives.emplace(QStringList{fourTrackDisc().cuePath(), other.cuePath(), third.cuePath()});
        CddbDiscEntry otherEntry;
        otherEntry.artist = QStringLiteral("Other Artist");
        otherEntry.album = QStringLiteral("Other Album");
        otherEntry.titles = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
        HeldQuery held;
        const auto fourTracks = held.responder(acdcEntry());
        serve(
            [fourTracks, otherEntry](const Request& r) {
                const QStringList words = r.cmd.split(QLatin1Char(' '));
                if (words.size() > 3 && words[1] == "query" && words[3] == "4")
                    return fourTracks(r);
                return rippertest::answerWithEntry(r, otherEntry);
            },
            "[general]\ncddb_automatically=1\n");
        auto w = std::make_unique<TMainForm>();
        w->Timer1Timer(); // the poll finds the four-track disc and asks the server
        bool runningAfterSwitch = false;
        QTimer::singleShot(0, w.get(), [&] {
            // The server holds the first disc's query: its answer is pending.
            QElapsedTimer guard;
            guard.start();
            while (server->requests().empty() && guard.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            for (int index : twice ? std::vector<int>{1, 2} : std::vector<int>{1}) {
                w->spCDROMlist->setCurrentIndex(index);
                w->spCDROMListChange();
            }
            runningAfterSwitch = w->cddbLookupRunning();
            held.release();
        });
        finishLookup(*w);
        EXPECT_TRUE(runningAfterSwitch);
        const int tracks = twice ? 3 : 2;
        QStringList expectedRows = {"One.mp3", "Two.mp3", "Three.mp3"};
        expectedRows = expectedRows.mid(0, tracks);
        EXPECT_EQ(rowNames(*w), expectedRows);
        EXPECT_EQ(w->edit_artist->text(), "Other Artist");
        EXPECT_EQ(w->spSLMsgOut->text(), QStringLiteral("There are %1 songs in the CD").arg(tracks));
        // The abandoned disc's query, then one lookup of the disc shown: never of the disc
        // passed over.
        const QStringList cmds = commands(*server);
        ASSERT_EQ(cmds.size(), 3) << cmds.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(cmds[1].split(QLatin1Char(' ')).value(3), QString::number(tracks));
        EXPECT_TRUE(desktop.boxes.empty());
    }
}

// The server takes its time: the window's own timers keep firing meanwhile.
TEST_F(CddbWindow, ASlowServerLeavesTheWindowLive)
{
    HeldQuery held;
    serve(held.responder(acdcEntry()));
    auto w = openWindow();
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    w->get_cddb();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(w->cddbLookupRunning());
    EXPECT_GT(ticks, 5) << "the event loop ran while the server was asked";
    EXPECT_EQ(w->spSLMsgOut->text(), "Connecting with CDDB......");
    held.release();
    finishLookup(*w);
    EXPECT_EQ(w->edit_artist->text(), "AC/DC");
}

// Exit, from the menu or by closing the window, abandons a lookup instead of waiting for a
// server that never answers.
TEST_F(CddbWindow, ExitDuringALookupEndsAtOnce)
{
    serve([](const Request&) { return Reply::silence(); });
    for (const bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "File / Exit" : "window closed");
        auto windows = std::make_unique<RipperWindows>();
        TMainForm& w = windows->mainForm();
        w.GetTrackList();
        w.show();
        w.get_cddb();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(w.cddbLookupRunning());
        clock.restart();
        if (fromMenu)
            w.ID_Action_Exit->trigger();
        else
            w.close();
        EXPECT_FALSE(w.isVisible());
        windows.reset();
        EXPECT_LT(clock.elapsed(), 1000) << "the program's end waited for the server";
    }
    EXPECT_TRUE(desktop.boxes.empty());
}

// An answer that arrives while another window of the program is up is applied all the same.
TEST_F(CddbWindow, AnAnswerArrivesWhileOptionsAreOpen)
{
    HeldQuery held;
    serve(held.responder(acdcEntry()));
    RipperWindows windows;
    TMainForm& w = windows.mainForm();
    w.GetTrackList();
    w.get_cddb();
    QString statusWhileOpen;
    ASSERT_TRUE(rippertest::whileModal(*w.windows.options, [&] { w.ID_Action_Options->trigger(); }, [&] {
        held.release();
        finishLookup(w);
        statusWhileOpen = w.spSLMsgOut->text();
        w.windows.options->Button1->click();  // OK: the settings stored, the folder rebuilt
    }));
    EXPECT_EQ(statusWhileOpen, "Get CDDB info successfully!");
    EXPECT_EQ(w.spSLMsgOut->text(), "Get CDDB info successfully!");
    EXPECT_EQ(w.edit_artist->text(), "AC/DC");
    EXPECT_EQ(w.spSkinEdit1->text(), inMusic({"AC-DC", "Live- 1991"}));
    EXPECT_EQ(rowNames(w)[0], "Mr- Jones - Co.mp3");
}

// A rip started while the server is asked keeps the names it started with; the answer names
// the window's rows for the next rip.
TEST_F(CddbWindow, AnAnswerArrivingDuringARipLeavesTheRipItsNames)
{
    HeldQuery held;
    serve(held.responder(acdcEntry()));
    QTemporaryDir out;
    RipperWindows windows;
    TMainForm& w = windows.mainForm();
    w.GetTrackList();
    w.wavcheck->click();
    w.spSkinEdit1->setText(out.path());
    w.ListView1->topLevelItem(0)->setCheckState(TMainForm::ColumnNo, Qt::Checked);
    w.get_cddb();
    ASSERT_TRUE(rippertest::whileModal(*w.windows.ripProgress, [&] { w.spSkinButton7Click(); }, [&] {
        held.release();
        finishLookup(w);
        // The rip ends on its own; its window closes after telling so.
        QElapsedTimer guard;
        guard.start();
        while (w.windows.ripProgress->isVisible() && guard.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }));
    EXPECT_TRUE(QFile::exists(out.filePath("Track-01.wav")));
    EXPECT_EQ(w.spSLMsgOut->text(), "Get CDDB info successfully!");
    EXPECT_EQ(w.edit_artist->text(), "AC/DC");
    EXPECT_EQ(rowNames(w)[0], "Mr- Jones - Co.wav");
    ASSERT_FALSE(desktop.boxes.empty());
    EXPECT_EQ(desktop.boxes.back().text, "Finish ripping successfully!");
}

namespace {

CddbDiscEntry bootlegEntry()
{
    CddbDiscEntry entry;
    entry.category = "misc";
    entry.artist = QStringLiteral("AC/DC");
    entry.album = QStringLiteral("Live (Bootleg)");
    entry.titles = {QStringLiteral("Thunderstruck"), QStringLiteral("Back in Black"), QStringLiteral("T.N.T."),
                    QStringLiteral("Highway to Hell")};
    return entry;
}

CddbDiscEntry bluesEntry()
{
    CddbDiscEntry entry;
    entry.category = "blues";
    entry.artist = QStringLiteral("Muddy Waters");
    entry.album = QStringLiteral("Folk Singer");
    entry.titles = {QStringLiteral("My Home Is in the Delta"), QStringLiteral("Long Distance"),
                    QStringLiteral("My Captain"), QStringLiteral("Good Morning Little School Girl")};
    return entry;
}

// A server that matches any disc three times, inexactly, and holds the entry of each.
Reply threeMatches(const Request& r)
{
    return rippertest::answerWithEntries(r, {acdcEntry(), bootlegEntry(), bluesEntry()});
}

// Runs `action` once `window` has come up (it is shown later, from the event loop).
class WhenShown {
public:
    WhenShown(QDialog& window, std::function<void()> action)
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, &window, [this, &window, action = std::move(action)] {
            if (!window.isVisible())
                return;
            m_poll.stop();
            shown = true;
            action();
        });
        m_poll.start();
    }
    bool shown = false;

private:
    QTimer m_poll;
};

QStringList lines(const QTreeWidget& list)
{
    QStringList texts;
    for (int k = 0; k < list.topLevelItemCount(); ++k) {
        QStringList columns;
        for (int c = 0; c < list.columnCount(); ++c)
            columns << list.topLevelItem(k)->text(c);
        texts << columns.join(QLatin1Char('|'));
    }
    return texts;
}

} // namespace

// Several matches: the user chooses one and its entry names the disc; Cancel leaves the disc
// texts and asks nothing more.
TEST_F(CddbWindow, SeveralMatchesLetTheUserChoose)
{
    serve(threeMatches);
    RipperWindows windows;
    TMainForm& w = windows.mainForm();
    w.GetTrackList();
    TCddbMatches& choice = *w.windows.cddbMatches;

    QStringList shownLines;
    int preselected = -1;
    WhenShown chooseSecond(choice, [&] {
        shownLines = lines(*choice.MatchList);
        preselected = choice.chosenMatch();
        choice.MatchList->setCurrentItem(choice.MatchList->topLevelItem(1));
        choice.OKButton->click();
    });
    lookUp(w);
    ASSERT_TRUE(chooseSecond.shown);
    const QString id = QString::fromLatin1(rippertest::queriedDiscId(server->requests()[0]));
    EXPECT_EQ(shownLines, (QStringList{"AC/DC|Live: 1991|rock|" + id, "AC/DC|Live (Bootleg)|misc|" + id,
                                       "Muddy Waters|Folk Singer|blues|" + id}));
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(commands(*server).last(), "cddb read misc " + id);
    EXPECT_EQ(w.spSLMsgOut->text(), "Get CDDB info successfully!");
    EXPECT_EQ(w.edit_album->text(), "Live (Bootleg)");
    EXPECT_EQ(w.edit_genre->text(), "misc");
    EXPECT_EQ(rowNames(w), (QStringList{"Thunderstruck.mp3", "Back in Black.mp3", "T-N-T-.mp3", "Highway to Hell.mp3"}));

    // Cancel: nothing read, nothing changed, and the status line says so.
    w.edit_artist->setText(QStringLiteral("Mine"));
    const QStringList rows = rowNames(w);
    const qsizetype asked = commands(*server).size();
    WhenShown cancel(choice, [&] { choice.CancelButton->click(); });
    lookUp(w);
    ASSERT_TRUE(cancel.shown);
    EXPECT_EQ(commands(*server).size(), asked + 1);  // the query only
    EXPECT_EQ(w.spSLMsgOut->text(), "No CDDB match chosen: the disc texts stay as they were");
    EXPECT_EQ(w.edit_artist->text(), "Mine");
    EXPECT_EQ(w.edit_album->text(), "Live (Bootleg)");
    EXPECT_EQ(rowNames(w), rows);
    EXPECT_TRUE(desktop.boxes.empty());
}

// Matches that arrive while the options are open are offered once they have closed.
TEST_F(CddbWindow, TheChoiceWaitsForAnOpenWindow)
{
    HeldQuery held;
    serve([&held, responder = held.responder(acdcEntry())](const Request& r) {
        responder(r);  // holds the query until released
        return threeMatches(r);
    });
    RipperWindows windows;
    TMainForm& w = windows.mainForm();
    w.GetTrackList();
    TCddbMatches& choice = *w.windows.cddbMatches;
    bool choiceOverOptions = false;
    WhenShown chooseFirst(choice, [&] {
        choiceOverOptions = w.windows.options->isVisible();
        choice.OKButton->click();
    });
    w.get_cddb();
    ASSERT_TRUE(rippertest::whileModal(*w.windows.options, [&] { w.ID_Action_Options->trigger(); }, [&] {
        held.release();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(chooseFirst.shown);
    }));
    finishLookup(w);
    ASSERT_TRUE(chooseFirst.shown);
    EXPECT_FALSE(choiceOverOptions);
    EXPECT_EQ(w.edit_album->text(), "Live: 1991");
}
