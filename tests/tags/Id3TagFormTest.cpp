// The tag form on its own: the track rule both editors save by, and the edit lengths each look
// gives while either version is chosen.
#include "tags/Id3TagForm.h"

#include <QComboBox>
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
