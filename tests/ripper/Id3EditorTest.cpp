// The ID3 tag editor over real files in a temporary folder: what a selection shows, what Save and
// Remove write (read back by mutagen, a tagger that shares no code with ours), the messages, the
// folder list and the help box.
#include "ripper/Tid3editor.h"

#include "TestDiscs.h"
#include "WhileModal.h"
#include "ripper/RipperWindows.h"
#include "ripper/TId3Help.h"
#include "ripper/TMainForm.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"
#include "tags/Genres.h"
#include "tags/ID3v1.h"
#include "tags/ID3v2.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using desktop::MessageIcon;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Bytes that hold no tag mark, different at every offset.
QByteArray audio(int size = 4000)
{
    // Bytes run from 0x80 to 0xBC, all above ASCII, so no "ID3" or "TAG" mark can appear by chance
    // in the audio.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(0x80 + (i * 7) % 61);
    return bytes;
}

struct V1 {
    const char* title;
    // The default genre byte, ID3NoGenre, is the one the editor shows as the empty combo item.
    quint8 genre = ID3NoGenre;
    quint8 track = 0;
};

// A v2 genre is free text, while a v1 genre is a byte.
struct V2 {
    const char* title;
    const char* genre = "";
    quint8 track = 0;
};

// An MP3-like file with the tags asked for (v2 written first, so it stands in front).
QString tagged(const QTemporaryDir& dir, const char* name, const V1* v1, const V2* v2, int audioSize = 4000)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    writeFile(path, audio(audioSize));
    if (v2) {
        TID3v2 tag;
        tag.setTitle(QString::fromUtf8(v2->title));
        tag.setGenre(QString::fromUtf8(v2->genre));
        tag.setTrack(v2->track);
        // EXPECT rather than ASSERT, so a failed write is reported and the path is still returned
        // to the caller.
        EXPECT_TRUE(tag.SaveToFile(path));
    }
    // The v1 tag is the file's last 128 bytes, which independentRead checks for "TAG".
    if (v1) {
        TID3v1 tag;
        tag.setTitle(QString::fromUtf8(v1->title));
        tag.setGenre(v1->genre);
        tag.setTrack(v1->track);
        EXPECT_TRUE(tag.SaveToFile(path));
    }
    return path;
}

// What mutagen reads from the file: "v2" (frame id -> text, absent without a v2 tag) and "v1"
// (title, track, genre byte; absent without a v1 tag).
QJsonObject independentRead(const QString& path)
{
    // mutagen loads only the v2 tag (load_v1=False), keeps six text frames and every comment, and
    // omits "v2" when there is no header. The v1 tag is parsed by hand: title bytes 3 to 32 with
    // trailing NULs and spaces stripped, the track from byte 126 only when byte 125 is zero, and
    // otherwise 0.
    static const char* const script = R"(
import json, sys
from mutagen.id3 import ID3, ID3NoHeaderError
path = sys.argv[1]
out = {}
try:
    tag = ID3(path, translate=False, load_v1=False)
    out["v2"] = {key: str(tag[key]) for key in ("TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON") if key in tag}
    out["v2"]["COMM"] = [str(c) for c in tag.getall("COMM")]
except ID3NoHeaderError:
    pass
with open(path, "rb") as f:
    f.seek(-128, 2)
    raw = f.read(128)
if raw[:3] == b"TAG":
    out["v1"] = {"title": raw[3:33].rstrip(b"\0 ").decode("latin-1"),
                 "track": raw[126] if raw[125] == 0 else 0, "genre": raw[127]}
print(json.dumps(out))
)";
    QProcess python;
    // Runs the script with /usr/bin/python3, which needs the mutagen module installed.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    // Waits up to 60 s. On a timeout or a nonzero exit the failure is recorded, and whatever was
    // printed is still parsed.
    const bool finished = python.waitForFinished(60000);
    EXPECT_TRUE(finished && python.exitCode() == 0)
        << "python3-mutagen failed: " << python.readAllStandardError().toStdString();
    // Output that is not a JSON object gives an empty object, so later lookups read as absent.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Members are built in order, so the temporary settings and the scripted desktop exist before the
// editor and are destroyed after it. The desktop collects message boxes and opened paths for the
// checks.
struct Fixture {
    testsupport::TempSettings temp;
    testsupport::ScriptedDesktop desktop;
    QTemporaryDir dir;
    Tid3editor editor;

    // An ASSERT in a helper ends only the helper, not the calling test.
    void select(const QString& path) { ASSERT_TRUE(editor.selectFile(path)) << path.toStdString(); }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto& box : desktop.boxes)
            texts << box.text;
        return texts;
    }
};

// The names the file list shows for the folder once the model has read it.
QStringList listedNames(Tid3editor& editor, int expected)
{
    QElapsedTimer waited;
    waited.start();
    const QModelIndex root = editor.PTShellList1->rootIndex();
    // The file model fills in its rows as events are processed, so the loop polls. It stops at
    // `expected` rows or after 20 s, whichever comes first.
    while (editor.shellModel->rowCount(root) < expected && waited.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    QStringList names;
    for (int r = 0; r < editor.shellModel->rowCount(root); ++r)
        names << editor.shellModel->fileName(editor.shellModel->index(r, 0, root));
    // The sort is case-sensitive by code point, which puts ".hidden.mp3" and "Album" before
    // "B.MP3" and "a.mp3".
    names.sort();
    return names;
}

} // namespace

TEST(Tid3editor, HasItsControlsAndTexts)
{
    Fixture f;
    Tid3editor& e = f.editor;
    EXPECT_EQ(e.windowTitle(), "ID3 Tag Editor");
    // Item 0 is the empty "no genre" entry, and item k is genre byte k - 1, so 148 genres follow
    // it.
    ASSERT_EQ(e.GenreComboBox->count(), 149);
    EXPECT_EQ(e.GenreComboBox->itemText(0), "");
    EXPECT_EQ(e.GenreComboBox->itemText(1), "Blues");
    EXPECT_EQ(e.GenreComboBox->itemText(148), "Synthpop");
    EXPECT_FALSE(e.GenreComboBox->isEditable());
    EXPECT_EQ(e.radio_v1->text(), "Save As V1");
    EXPECT_EQ(e.Radio_v2->text(), "Save As V2");
    EXPECT_EQ(e.HelpLink->text(), " What is ID3 Tag?");
    EXPECT_EQ(e.SaveButton->text(), "Save");
    EXPECT_EQ(e.RemoveButton->text(), "Remove");
    EXPECT_EQ(e.CloseButton->text(), "Close");
    QStringList labels;
    for (QLabel* label : e.findChildren<QLabel*>())
        labels << label->text();
    for (const char* text : {"Tag version:", "Title:", "Artist:", "Album:", "Year:", "Track:", "Genre", "Comment:"})
        EXPECT_TRUE(labels.contains(QString::fromLatin1(text))) << text;
    // v1 limits with "Save As V1" checked, as at the start.
    EXPECT_TRUE(e.radio_v1->isChecked());
    // These are the v1 limits: 30 characters for the text fields, 4 for the year and 2 for the
    // track.
    const std::pair<QLineEdit*, int> limits[] = {{e.TitleEdit, 30}, {e.ArtistEdit, 30}, {e.AlbumEdit, 30},
                                                 {e.CommentEdit, 30}, {e.YearEdit, 4}, {e.TrackEdit, 2}};
    for (const auto& [edit, length] : limits)
        EXPECT_EQ(edit->maxLength(), length);
    EXPECT_FALSE(e.GenreComboBox->isHidden());
    // With v1 checked the genre is picked from the combo, and the free-text edit is hidden.
    EXPECT_TRUE(e.genreEdit->isHidden());
}

TEST(Tid3editor, ShowsTheV1TagBeforeTheV2Tag)
{
    Fixture f;
    const V1 one{"One", 17, 3};
    const V1 noGenre{"No genre", ID3NoGenre, 0};
    // Genre byte 200 has no combo item, so it is shown as item 0.
    const V1 unknownGenre{"Unknown genre", 200, 0};
    const V2 two{"Two", "Synth Wave", 5};
    struct Case {
        QString path;
        const char* label;
        const char* title;
        int genreItem;          // with the combo shown
        const char* genreText;  // with the edit shown
        const char* track;
        bool v1Enabled, v2Enabled, v1Checked;
    };
    // When a file has both tags, v1 is shown and the v2 radio is disabled. A file without tags
    // enables both radios, with v1 checked.
    const Case cases[] = {
        {tagged(f.dir, "v1.mp3", &one, nullptr), "V1", "One", 18, "", "3", true, false, true},
        {tagged(f.dir, "v2.mp3", nullptr, &two), "V2", "Two", 0, "Synth Wave", "5", false, true, false},
        {tagged(f.dir, "both.mp3", &one, &two), "V1", "One", 18, "", "3", true, false, true},
        {tagged(f.dir, "nogenre.mp3", &noGenre, nullptr), "V1", "No genre", 0, "", "0", true, false, true},
        {tagged(f.dir, "unknown.mp3", &unknownGenre, nullptr), "V1", "Unknown genre", 0, "", "0", true, false, true},
        {tagged(f.dir, "none.mp3", nullptr, nullptr), "", "", 0, "", "", true, true, true},
    };
    // One editor serves every case, so each selection must replace all fields left over from the
    // previous one.
    for (const Case& c : cases) {
        f.select(c.path);
        Tid3editor& e = f.editor;
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(e.selectedFile(), c.path);
        EXPECT_EQ(e.VersionLabel->text(), c.label);
        EXPECT_EQ(e.TitleEdit->text(), c.title);
        EXPECT_EQ(e.GenreComboBox->currentIndex(), c.genreItem);
        EXPECT_EQ(e.genreEdit->text(), c.genreText);
        EXPECT_EQ(e.TrackEdit->text(), c.track);
        EXPECT_EQ(e.radio_v1->isEnabled(), c.v1Enabled);
        EXPECT_EQ(e.Radio_v2->isEnabled(), c.v2Enabled);
        EXPECT_EQ(e.radio_v1->isChecked(), c.v1Checked);
        EXPECT_EQ(e.Radio_v2->isChecked(), !c.v1Checked);
        EXPECT_EQ(e.GenreComboBox->isHidden(), !c.v1Checked);
        EXPECT_EQ(e.genreEdit->isHidden(), c.v1Checked);
    }

    // A file too short to hold a v1 tag, selected after a tagged one, leaves the fields empty.
    f.select(cases[0].path);
    const QString tiny = f.dir.filePath(QStringLiteral("tiny.mp3"));
    // Five bytes is less than the 128 a v1 tag takes.
    writeFile(tiny, "short");
    f.select(tiny);
    EXPECT_EQ(f.editor.VersionLabel->text(), "");
    EXPECT_EQ(f.editor.TitleEdit->text(), "");
    EXPECT_EQ(f.editor.TrackEdit->text(), "");
    EXPECT_EQ(f.editor.GenreComboBox->currentIndex(), 0);
    // Selecting such a file clears the fields without showing a message.
    EXPECT_TRUE(f.desktop.boxes.empty());
}

TEST(Tid3editor, SavesTheEditsAsAV1Tag)
{
    Fixture f;
    const V1 noGenre{"Old", ID3NoGenre, 0};
    const QString path = tagged(f.dir, "song.mp3", &noGenre, nullptr);
    const qint64 size = QFileInfo(path).size();
    f.select(path);
    Tid3editor& e = f.editor;
    ASSERT_EQ(e.GenreComboBox->currentIndex(), 0);
    // The title has 38 characters, and only the first 30 reach the v1 tag.
    e.TitleEdit->setText(QStringLiteral("A title of more than thirty characters"));
    e.ArtistEdit->setText(QStringLiteral("Artist"));
    e.YearEdit->setText(QStringLiteral("1999"));
    e.TrackEdit->setText(QStringLiteral("9"));
    e.SaveButton->click();
    EXPECT_TRUE(f.desktop.boxes.empty());
    // The size is unchanged because the old 128-byte v1 tag is overwritten, not followed by a
    // second one.
    EXPECT_EQ(QFileInfo(path).size(), size);  // replaced in place
    QJsonObject v1 = independentRead(path)["v1"].toObject();
    EXPECT_EQ(v1["title"].toString(), "A title of more than thirty ch");
    EXPECT_EQ(v1["track"].toInt(), 9);
    // The empty combo item is stored as genre byte 255.
    EXPECT_EQ(v1["genre"].toInt(), 255);  // the empty item saves "no genre"
    EXPECT_FALSE(independentRead(path).contains("v2"));

    // Item 18 is genre byte 17, which ID3GenreName names "Rock".
    e.GenreComboBox->setCurrentIndex(18);
    e.SaveButton->click();
    EXPECT_EQ(independentRead(path)["v1"].toObject()["genre"].toInt(), 17);
    // TID3v1 is read back here because the script does not report artist or year.
    TID3v1 back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(ID3GenreName(back.genre()), "Rock");
    EXPECT_EQ(back.artist(), "Artist");
    EXPECT_EQ(back.year(), "1999");
}

TEST(Tid3editor, SavingAsV2KeepsTheV1Tag)
{
    Fixture f;
    const V1 one{"One", 17, 3};
    const QString path = tagged(f.dir, "song.mp3", &one, nullptr);
    f.select(path);
    Tid3editor& e = f.editor;
    // The v2 choice is offered for files without a v1 tag; checked here all the same.
    e.Radio_v2->setChecked(true);
    EXPECT_FALSE(e.genreEdit->isHidden());
    EXPECT_TRUE(e.GenreComboBox->isHidden());
    e.TitleEdit->setText(QStringLiteral("Written as v2"));
    e.genreEdit->setText(QStringLiteral("Trip-Hop"));
    e.SaveButton->click();
    EXPECT_TRUE(f.desktop.boxes.empty());

    const QByteArray bytes = readFile(path);
    // The v2 tag is written at the front, while the v1 tag stays at the end.
    EXPECT_TRUE(bytes.startsWith("ID3"));
    EXPECT_EQ(bytes.mid(bytes.size() - 128, 3), "TAG");
    const QJsonObject read = independentRead(path);
    EXPECT_EQ(read["v2"].toObject()["TIT2"].toString(), "Written as v2");
    EXPECT_EQ(read["v2"].toObject()["TCON"].toString(), "Trip-Hop");
    // The track "3" is the v1 value still in the track field, now written into the v2 tag.
    EXPECT_EQ(read["v2"].toObject()["TRCK"].toString(), "3");
    EXPECT_EQ(read["v1"].toObject()["title"].toString(), "One");

    f.select(path);
    // Reselecting shows the v1 tag again, since it is preferred over v2.
    EXPECT_EQ(e.VersionLabel->text(), "V1");
    EXPECT_EQ(e.TitleEdit->text(), "One");
}

TEST(Tid3editor, AV2TagIsShownAndSavedWithoutTheV1Limits)
{
    Fixture f;
    const QString longTitle = QStringLiteral("A title far longer than thirty characters");
    const V2 two{"placeholder", "Ambient", 0};
    const QString path = tagged(f.dir, "long.mp3", nullptr, &two);
    // Overwrites the tag with a long title and no track, so the v2 tag keeps neither the
    // placeholder title nor a track.
    TID3v2 tag;
    tag.setTitle(longTitle);
    tag.setGenre(QStringLiteral("Ambient"));
    ASSERT_TRUE(tag.SaveToFile(path));
    f.select(path);
    Tid3editor& e = f.editor;
    EXPECT_EQ(e.TitleEdit->text(), longTitle);
    e.YearEdit->setText(QStringLiteral("2004"));
    e.SaveButton->click();
    const QJsonObject v2 = independentRead(path)["v2"].toObject();
    EXPECT_EQ(v2["TIT2"].toString(), longTitle);
    EXPECT_EQ(v2["TYER"].toString(), "2004");
    EXPECT_FALSE(v2.contains("TRCK"));  // track 0 writes no track frame

    // Back to v1 the edits hold what a v1 tag can.
    e.radio_v1->setChecked(true);
    // Switching to v1 applies the 30-character limit to the edit's text.
    EXPECT_EQ(e.TitleEdit->text(), longTitle.left(30));
}

TEST(Tid3editor, TheTrackMustBeAnInteger)
{
    struct Case {
        const char* track;
        bool saved;
        int stored;  // v1 track byte
    };
    // Empty text, a bare sign and trailing letters are refused. "-3" is saved but stored as 0, and
    // "+4" is stored as 4.
    const Case cases[] = {{"", false, 0}, {"x", false, 0}, {"+", false, 0}, {"1a", false, 0},
                          {"0", true, 0}, {"7", true, 7},  {"-3", true, 0}, {"+4", true, 4}};
    for (const Case& c : cases) {
        // Each case gets a fresh fixture, so the list of boxes starts empty.
        Fixture f;
        const QString path = tagged(f.dir, "song.mp3", nullptr, nullptr);
        f.select(path);
        f.editor.TitleEdit->setText(QStringLiteral("Title"));
        f.editor.TrackEdit->setText(QString::fromLatin1(c.track));
        const QByteArray before = readFile(path);
        f.editor.SaveButtonClick();
        SCOPED_TRACE(c.track);
        if (!c.saved) {
            ASSERT_EQ(f.desktop.boxes.size(), 1u);
            EXPECT_EQ(f.desktop.boxes[0].text, "Please enter Track as integer!");
            EXPECT_EQ(f.desktop.boxes[0].caption, "Error");
            EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Error);
            // A refused save leaves the file byte for byte as it was.
            EXPECT_EQ(readFile(path), before);
            continue;
        }
        EXPECT_TRUE(f.desktop.boxes.empty());
        const QJsonObject v1 = independentRead(path)["v1"].toObject();
        EXPECT_EQ(v1["title"].toString(), "Title");
        EXPECT_EQ(v1["track"].toInt(), c.stored);
    }
}

TEST(Tid3editor, RemovesTheCheckedVersion)
{
    Fixture f;
    const V1 one{"One", 17, 3};
    const V2 two{"Two", "Synth Wave", 5};
    const QString path = tagged(f.dir, "both.mp3", &one, &two);
    f.select(path);
    Tid3editor& e = f.editor;
    // With both tags present, v1 is checked, so Remove takes only the v1 tag and clears the
    // fields.
    e.RemoveButton->click();
    EXPECT_TRUE(f.desktop.boxes.empty());
    EXPECT_EQ(e.VersionLabel->text(), "");
    EXPECT_EQ(e.TitleEdit->text(), "");
    EXPECT_TRUE(e.radio_v1->isEnabled() && e.Radio_v2->isEnabled() && e.radio_v1->isChecked());
    EXPECT_FALSE(e.GenreComboBox->isHidden());
    QJsonObject read = independentRead(path);
    EXPECT_FALSE(read.contains("v1"));
    EXPECT_EQ(read["v2"].toObject()["TIT2"].toString(), "Two");

    // Removing a v1 tag that is not there is no failure and leaves the file alone.
    const QByteArray before = readFile(path);
    e.RemoveButtonClick();
    EXPECT_TRUE(f.desktop.boxes.empty());
    EXPECT_EQ(readFile(path), before);

    f.select(path);
    ASSERT_EQ(e.VersionLabel->text(), "V2");
    e.RemoveButtonClick();
    EXPECT_TRUE(f.desktop.boxes.empty());
    // With both tags gone, the file is exactly the 4000 audio bytes again.
    EXPECT_EQ(readFile(path), audio());
}

TEST(Tid3editor, FailuresNameTheFile)
{
    Fixture f;
    Tid3editor& e = f.editor;
    const QString plain = tagged(f.dir, "plain.mp3", nullptr, nullptr);
    const QByteArray before = readFile(plain);
    f.select(plain);
    e.Radio_v2->setChecked(true);
    // Removing a missing v2 tag is reported as a failure, unlike a missing v1 tag. The file stays
    // unchanged.
    e.RemoveButtonClick();  // no v2 tag to remove
    EXPECT_EQ(readFile(plain), before);

    const QString gone = tagged(f.dir, "gone.mp3", nullptr, nullptr);
    f.select(gone);
    // The file disappears after selection, so the two saves and the remove each report it by name,
    // in the order they were tried.
    QFile::remove(gone);
    e.TrackEdit->setText(QStringLiteral("1"));
    e.SaveButtonClick();
    e.RemoveButtonClick();
    e.Radio_v2->setChecked(true);
    e.SaveButtonClick();
    EXPECT_FALSE(QFileInfo::exists(gone));

    const QString tiny = f.dir.filePath(QStringLiteral("tiny.mp3"));
    writeFile(tiny, "short");
    f.select(tiny);
    e.radio_v1->setChecked(true);
    e.TrackEdit->setText(QStringLiteral("1"));
    e.SaveButtonClick();  // a v1 tag needs a file of at least 128 bytes
    EXPECT_EQ(readFile(tiny), "short");

    const QString remove = QStringLiteral("Can not remove tag from the file: ");
    const QString save = QStringLiteral("Can not save tag to the file: ");
    // The boxes arrive in call order: one for the plain file, three for the deleted file, then one
    // for the tiny file.
    EXPECT_EQ(f.boxTexts(), QStringList({remove + plain, save + gone, remove + gone, save + gone, save + tiny}));
    for (const auto& box : f.desktop.boxes)
        EXPECT_EQ(box.icon, MessageIcon::Error);
}

TEST(Tid3editor, ListsFoldersAndMp3FilesOfTheChosenFolder)
{
    Fixture f;
    Tid3editor& e = f.editor;
    const QDir root(f.dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("Album/Disc 2")));
    // Only the ".mp3" files in the top folder, in any letter case and hidden ones included, are
    // listed along with its subfolder. The ".txt" and ".jpg" files and the nested mp3 are not.
    for (const char* name : {"a.mp3", "B.MP3", ".hidden.mp3", "notes.txt", "cover.jpg", "Album/inner.mp3"})
        writeFile(root.filePath(QString::fromLatin1(name)), audio(200));

    ASSERT_TRUE(e.setFolder(root.path()));
    EXPECT_EQ(listedNames(e, 4), QStringList({".hidden.mp3", "Album", "B.MP3", "a.mp3"}));
    // The combo shows the folder with the platform's native separators.
    EXPECT_EQ(e.ShellComboBox->currentText(), QDir::toNativeSeparators(root.path()));
    EXPECT_TRUE(e.selectedFile().isEmpty());

    // Into a folder by a double click, back up with the button.
    e.PTShellList1DblClick(e.shellModel->index(root.filePath(QStringLiteral("Album"))));
    EXPECT_EQ(e.folder(), root.filePath(QStringLiteral("Album")));
    EXPECT_EQ(listedNames(e, 2), QStringList({"Disc 2", "inner.mp3"}));
    e.UpButtonClick();
    EXPECT_EQ(e.folder(), root.path());

    // A folder typed into the combo, or one that does not exist.
    e.ShellComboBox->setEditText(QDir::toNativeSeparators(root.filePath(QStringLiteral("Album/Disc 2"))));
    e.ShellComboBoxChange();
    EXPECT_EQ(e.folder(), root.filePath(QStringLiteral("Album/Disc 2")));
    // A folder that does not exist keeps the current folder, shows one box naming the path and
    // puts the current folder back into the combo.
    e.ShellComboBox->setEditText(root.filePath(QStringLiteral("missing")));
    e.ShellComboBoxChange();
    EXPECT_EQ(e.folder(), root.filePath(QStringLiteral("Album/Disc 2")));
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_TRUE(f.desktop.boxes[0].text.contains(root.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(e.ShellComboBox->currentText(), QDir::toNativeSeparators(e.folder()));
    // Every folder above is offered in the combo.
    for (const QString& above : {root.path(), QDir::rootPath()})
        EXPECT_GE(e.ShellComboBox->findText(QDir::toNativeSeparators(QDir::cleanPath(above))), 0);

    // Choosing another folder drops the selection and its fields; a file opens in its program.
    const V1 one{"One"};
    f.select(tagged(f.dir, "tagged.mp3", &one, nullptr));
    EXPECT_EQ(e.TitleEdit->text(), "One");
    // Moving to another folder clears the selection along with the title and version fields.
    e.UpButtonClick();
    EXPECT_TRUE(e.selectedFile().isEmpty());
    EXPECT_EQ(e.TitleEdit->text(), "");
    EXPECT_EQ(e.VersionLabel->text(), "");
    e.PTShellList1DblClick(e.shellModel->index(root.filePath(QStringLiteral("a.mp3"))));
    // Double-clicking a file hands it to the desktop to open rather than selecting it.
    EXPECT_EQ(f.desktop.openedPaths, QStringList({root.filePath(QStringLiteral("a.mp3"))}));
}

TEST(Tid3editor, OpensFromTheMainWindowAndShowsItsHelp)
{
    testsupport::TempSettings temp;
    testsupport::ScriptedDesktop desktop;
    rippertest::DriveImages noDrives{{}};
    // No drives, and automatic CDDB lookup is off, so the main window starts without touching a
    // disc.
    temp.writeIni("[general]\ncddb_automatically=0\n");
    RipperWindows windows;
    TMainForm& main = windows.mainForm();
    Tid3editor& editor = *main.windows.id3editor;
    EXPECT_EQ(editor.parentWidget(), &main);
    EXPECT_TRUE(main.ID_Action_Id3Editor->isEnabled());
    EXPECT_TRUE(main.id3EditorButton->isEnabled());
    // The menu action and the toolbar button both open this same editor. The second opening is
    // closed with its Close button, which must hide it.
    EXPECT_TRUE(rippertest::whileModal(editor, [&] { main.ID_Action_Id3Editor->trigger(); }));
    EXPECT_TRUE(rippertest::whileModal(editor, [&] { main.id3EditorButton->click(); }, [&] {
        editor.CloseButton->click();
        EXPECT_FALSE(editor.isVisible());
    }));

    // The help box already exists before its link is clicked.
    ASSERT_NE(editor.helpBox, nullptr);
    TId3Help& help = *editor.helpBox;
    EXPECT_EQ(help.windowTitle(), "Help");
    QStringList texts;
    for (QLabel* label : help.findChildren<QLabel*>())
        texts << label->text();
    // The labels are compared in the order findChildren returns them.
    EXPECT_EQ(texts, QStringList({QStringLiteral(" When you play your MP3 files by Winamp or some other players, you can find "
                                                 "out the Artist, Title, Album or some other information with the MP3 files "
                                                 "you are playing. These information are ID3 tags and them can be embedded in "
                                                 "MP3 files. They are different from the MP3 file name."),
                                  QStringLiteral("There are two versions with ID3 Tag: V1 and V2. Currently V1 is more "
                                                 "popular than V2.")}));
    EXPECT_EQ(help.OKButton->text(), "OK");
    // The help link opens the help box, and its OK button hides it again.
    EXPECT_TRUE(rippertest::whileModal(help, [&] { editor.HelpLinkClick(); }, [&] {
        help.OKButton->click();
        EXPECT_FALSE(help.isVisible());
    }));
}
