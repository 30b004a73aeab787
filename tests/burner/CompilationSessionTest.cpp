// The compilation without widgets: the window and --burn build the same one from the same
// files, rows stand for the right audio tracks in both views, and the modified flag follows
// the changes.
#include "BurnerFixture.h"
#include "burner/BurnerCommandLine.h"
#include "burner/CompilationFile.h"
#include "burner/CompilationSession.h"
#include "cdwriter/TCDWriterXP.h"

#include <QDir>
#include <gtest/gtest.h>

using burner::CompilationSession;
using burner::DiscKind;
using burnertest::BurnerFixture;

namespace {

// Rows as "file name -> audio track" (1-based, 0 for none), for readable failures.
std::string rowsOf(const CompilationSession& session)
{
    std::string out;
    for (const burner::CompilationRow& row : session.rows())
        out += QDir(row.path).dirName().toStdString() + "->" + std::to_string(row.audioTrack + 1) + " ";
    return out;
}

std::string audioOf(const CompilationSession& session)
{
    std::string out;
    for (const burner::CompilationTrack& track : session.audioTracks())
        out += QDir(track.path).dirName().toStdString() + " ";
    return out;
}

} // namespace

TEST(CompilationSession, WindowAndBurnCommandBuildTheSameCompilationFromOneFileList)
{
    BurnerFixture f;
    QDir(f.dir.path()).mkdir("other");
    const QString notAudio = f.path("notes.wav");
    testsupport::writeFile(notAudio, "not audio");
    const QStringList files{f.wav("a.wav", 80),        f.mp3("B.MP3", 1), notAudio, f.wav("c.wav", 30),
                            f.mp3("d.mp3", 2),         f.mp3("B.MP3", 1), f.mp3("other/e.mp3", 1)};
    const QString playlist = f.path("list.m3u");
    testsupport::writeFile(playlist, "a.wav\r\nB.MP3\r\nnotes.wav\r\nc.wav\r\nd.mp3\r\nB.MP3\r\nother/e.mp3\r\n");

    for (const bool fromPlaylist : {false, true}) {
        for (const bool mp3cd : {false, true}) {
            SCOPED_TRACE(std::string(fromPlaylist ? "playlist" : "files") + (mp3cd ? ", MP3 CD" : ", audio CD"));
            f.closeWindows();
            Tmain& main = f.main();
            if (fromPlaylist)
                ASSERT_TRUE(main.openfile(playlist));
            else
                main.addFiles(files);
            if (mp3cd)
                main.mp3cd_radioClick();

            cdwriter::TCDWriterXP writer;
            QString error;
            bool noRecorder = false;
            ASSERT_EQ(burner::cli::selectRecorder(writer, std::nullopt, error, noRecorder), 0) << error.toStdString();
            CompilationSession command(writer);
            const QStringList listed = fromPlaylist ? *burner::readCompilationFile(playlist, error) : files;
            EXPECT_FALSE(burner::cli::buildCompilation(command, listed,
                                                       fromPlaylist ? std::optional<QString>(playlist) : std::nullopt, mp3cd))
                << "the file that is no audio is refused";

            const burner::CompilationContents shown = main.session.contents();
            EXPECT_EQ(shown.kind, mp3cd ? DiscKind::Mp3Cd : DiscKind::AudioCd);
            ASSERT_EQ(shown.tracks.size(), 6u);
            ASSERT_EQ(shown.dataDisc.size(), 4u) << "B.MP3 twice, d.mp3 and e.mp3";
            EXPECT_TRUE(shown == command.contents());
            EXPECT_EQ(rowsOf(main.session), rowsOf(command));
            EXPECT_EQ(main.session.usage().line, command.usage().line);
            EXPECT_EQ(main.session.isModified(), command.isModified());
            EXPECT_EQ(main.isModified(), !fromPlaylist);
        }
    }
}

TEST(CompilationSession, RowsStandForTheirAudioTracksInBothViews)
{
    BurnerFixture f;
    cdwriter::TCDWriterXP writer;
    CompilationSession session(writer);
    const QString a = f.mp3("a.mp3"), b = f.wav("b.wav", 75), c = f.mp3("c.mp3");
    session.addFiles({a, b, c, a});
    EXPECT_EQ(rowsOf(session), "a.mp3->1 b.wav->2 c.mp3->3 a.mp3->4 ");
    session.setDiscKind(DiscKind::Mp3Cd);
    // The file added twice is on the data disc twice, under a second name.
    EXPECT_EQ(rowsOf(session), "a.mp3->1 c.mp3->3 a.mp3->4 ");
    EXPECT_EQ(session.dataDiscItems()[2].name, "a (2).mp3");

    // Removing a.mp3 in the MP3 CD view takes its first track; the file stays on the data disc,
    // in the place of its track that is left, while that track is there.
    ASSERT_TRUE(session.remove(0));
    EXPECT_EQ(audioOf(session), "b.wav c.mp3 a.mp3 ");
    EXPECT_EQ(rowsOf(session), "c.mp3->2 a.mp3->3 ");
    // A move in the MP3 CD view reorders the audio tracks; the data disc follows that order.
    EXPECT_EQ(session.move(1, CompilationSession::Move::First), 0);
    EXPECT_EQ(audioOf(session), "b.wav a.mp3 c.mp3 ");
    EXPECT_EQ(rowsOf(session), "a.mp3->2 c.mp3->3 ");
    EXPECT_EQ(session.move(0, CompilationSession::Move::First), -1);
    EXPECT_EQ(session.move(5, CompilationSession::Move::Previous), -1);
    EXPECT_FALSE(session.remove(2));
    ASSERT_TRUE(session.remove(0));
    EXPECT_EQ(rowsOf(session), "c.mp3->2 ");
    session.setDiscKind(DiscKind::AudioCd);
    EXPECT_EQ(rowsOf(session), "b.wav->1 c.mp3->2 ");

    // A name the data disc has in another letter case, from another folder, is not lost.
    QDir(f.dir.path()).mkdir("other");
    session.addFiles({f.mp3("other/C.MP3")});
    QStringList names;
    for (const burner::DataDiscItem& item : session.dataDiscItems())
        names << item.name;
    EXPECT_EQ(names, (QStringList{"c.mp3", "C (2).MP3"}));
    EXPECT_EQ(session.leftOffDataDisc(), QStringList{b});
}

TEST(CompilationSession, TheModifiedFlagFollowsTheChanges)
{
    BurnerFixture f;
    cdwriter::TCDWriterXP writer;
    CompilationSession session(writer);
    std::vector<bool> told;
    session.modifiedChanged = [&](bool modified) { told.push_back(modified); };
    const QStringList files{f.wav("a.wav", 75), f.wav("b.wav", 75)};

    session.load(files);
    EXPECT_FALSE(session.isModified()) << "a loaded playlist is what its file holds";
    EXPECT_EQ(session.move(0, CompilationSession::Move::First), -1);
    EXPECT_FALSE(session.isModified()) << "a move that moves nothing changes nothing";
    session.move(0, CompilationSession::Move::Next);
    EXPECT_TRUE(session.isModified());
    session.setModified(false);
    session.remove(0);
    EXPECT_TRUE(session.isModified());
    session.playlistFileName = f.path("list.m3u");
    session.setModified(false);
    session.clearAsNew();
    EXPECT_TRUE(session.isModified()) << "a new compilation is not saved yet";
    EXPECT_TRUE(session.playlistFileName.isEmpty());
    EXPECT_TRUE(session.audioTracks().empty());
    EXPECT_EQ(told, (std::vector<bool>{false, true, false, true, false, true}));
}
