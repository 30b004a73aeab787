// The tag form on its own: the track rule both editors save by, and the edit lengths each look
// gives while either version is chosen.
#include "tagform/Id3TagForm.h"

#include "support/TempSettings.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using tags::Id3TagForm;

TEST(Id3TagForm, ReadsTheTrackAsAWholeNumberOfOneByte)
{
    const struct {
        const char* text;
        int track;  // -1: no integer
    } cases[] = {{"", -1},  {"x", -1},  {"+", -1},   {"1a", -1},  {" 5", -1},         {"0", 0},
                 {"7", 7},  {"+4", 4},  {"-3", 0},   {"255", 255}, {"256", 0},        {"300", 0},
                 {"007", 7}, {"99999999999", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<quint8> track = Id3TagForm::trackNumber(QString::fromLatin1(c.text));
        ASSERT_EQ(track.has_value(), c.track >= 0);
        if (track) {
            EXPECT_EQ(*track, c.track);
        }
    }
}

TEST(Id3TagForm, EditLengthsFollowTheLook)
{
    const QString longText(60, QLatin1Char('x'));
    Id3TagForm::Look perVersion;
    Id3TagForm byVersion(perVersion);
    Id3TagForm::Look fixed;
    fixed.textLength = 250;
    Id3TagForm fixedForm(fixed);
    for (Id3TagForm* form : {&byVersion, &fixedForm}) {
        EXPECT_TRUE(form->v1Radio->isChecked());
        EXPECT_EQ(form->genreCombo->count(), 149);
        EXPECT_EQ(form->trackEdit->maxLength(), 2);
    }
    EXPECT_EQ(byVersion.titleEdit->maxLength(), 30);
    EXPECT_EQ(byVersion.yearEdit->maxLength(), 4);
    EXPECT_EQ(fixedForm.titleEdit->maxLength(), 250);
    EXPECT_EQ(fixedForm.genreEdit->maxLength(), 250);

    // With "Save As V2" a long value fits whole; back on V1 it is cut as a v1 tag would store it
    // by the per-version look, and left alone by the fixed one.
    for (Id3TagForm* form : {&byVersion, &fixedForm}) {
        form->v2Radio->setChecked(true);
        EXPECT_TRUE(form->genreCombo->isHidden());
        form->titleEdit->setText(longText);
        EXPECT_EQ(form->titleEdit->text(), longText);
        form->v1Radio->setChecked(true);
        EXPECT_FALSE(form->genreCombo->isHidden());
    }
    EXPECT_EQ(byVersion.titleEdit->text(), longText.left(30));
    EXPECT_EQ(fixedForm.titleEdit->text(), longText);
}

namespace {

QByteArray synchsafe(quint32 value)
{
    QByteArray out;
    for (int shift : {21, 14, 7, 0})
        out.append(char((value >> shift) & 0x7F));
    return out;
}

QByteArray frame24(const char* id, const QByteArray& body)
{
    return QByteArray(id, 4) + synchsafe(quint32(body.size())) + QByteArray(2, '\0') + body;
}

} // namespace

// An ID3v2.4 tag in UTF-8 shows every field, and saving it (untouched, or with a comment typed)
// keeps them all.
TEST(Id3TagForm, ShowsAVersion24TagAndSavingKeepsIt)
{
    const QString title = QString::fromUtf8("夜明けの歌");
    const QByteArray frames = frame24("TIT2", '\3' + title.toUtf8()) + frame24("TPE1", QByteArray("\3Artist"))
        + frame24("TALB", QByteArray("\3Album")) + frame24("TRCK", QByteArray("\0" "4", 2))
        + frame24("APIC", QByteArray("\0image/png\0\3\0\x89PNG", 17));
    const QByteArray audio(500, '\x55');
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.mp3"));
    testsupport::writeFile(path, QByteArray("ID3\4\0\0", 6) + synchsafe(quint32(frames.size())) + frames + audio);

    Id3TagForm form({});
    for (const QString& comment : {QString(), QStringLiteral("Typed")}) {
        SCOPED_TRACE(comment.toStdString());
        ASSERT_EQ(form.showTagOf(path), Id3TagForm::Shown::V2);
        EXPECT_EQ(form.versionLabel->text(), u"V2");
        EXPECT_EQ(form.titleEdit->text(), title);
        EXPECT_EQ(form.artistEdit->text(), u"Artist");
        EXPECT_EQ(form.albumEdit->text(), u"Album");
        EXPECT_EQ(form.trackEdit->text(), u"4");
        form.commentEdit->setText(comment);
        ASSERT_TRUE(form.saveTo(path, *Id3TagForm::trackNumber(form.trackEdit->text())));

        TID3v2 back;
        ASSERT_TRUE(back.LoadFromFile(path));
        EXPECT_EQ(back.version(), 3);
        EXPECT_EQ(back.title(), title);
        EXPECT_EQ(back.artist(), u"Artist");
        EXPECT_EQ(back.album(), u"Album");
        EXPECT_EQ(back.track(), 4);
        EXPECT_EQ(back.comment(), comment);
        const QByteArray saved = testsupport::readFile(path);
        EXPECT_TRUE(saved.contains(QByteArray("APIC\0\0\0\x11\0\0\0image/png\0\3\0\x89PNG", 27)));
        EXPECT_TRUE(saved.endsWith(audio));
    }
}
