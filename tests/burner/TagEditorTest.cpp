// The tag editor over the compilation: which tag it shows, what Save and Remove write, the
// track and genre rules, navigation, and the list's titles following the tags.
#include "BurnerFixture.h"
#include "burner/THelpWindow.h"
#include "burner/Tid3_tag_editor.h"
#include "tags/ID3v1.h"
#include "tags/ID3v2.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using burnertest::BurnerFixture;
using burnertest::Tags;

namespace {

// Rows 0, 1 and 2 hold both.mp3 (a V1 and a V2 tag), v2.mp3 (only a V2 tag whose title runs past
// thirty characters) and none.mp3 (no tag).
struct EditorFixture : BurnerFixture {
    EditorFixture()
    {
        both = mp3("both.mp3", 1, {"V1 Title", "V1 Artist", "V2 Title", "V2 Artist"});
        onlyV2 = mp3("v2.mp3", 1, {{}, {}, "Long Version Two Title Beyond Thirty Characters", "Two"});
        none = mp3("none.mp3");
        main().addFiles({both, onlyV2, none});
    }
    burner::Tid3_tag_editor& editor() { return windows().tagEditor(); }
    // The row is selected before FormShow because FormShow reads the editor's file from the main
    // list's selection.
    void showRow(int row)
    {
        main().selectRow(row);
        editor().FormShow();
    }
    QString both, onlyV2, none;
};

} // namespace

// The editor shows V1 when present, else V2, else empty fields with both save choices enabled. The
// genre control switches between the fixed list for V1 and free text for V2.
TEST(TagEditor, ShowsTheV1TagFirstThenTheV2TagThenNothing)
{
    EditorFixture f;
    burner::Tid3_tag_editor& e = f.editor();
    EXPECT_EQ(e.windowTitle(), "ID3 Tag Editor");
    // An empty entry comes before the ID3v1 genre names, so each name sits one index above its
    // genre number, for example Rock at 18.
    EXPECT_EQ(e.genrecombobox->count(), 149);
    EXPECT_EQ(e.genrecombobox->itemText(0), "");
    EXPECT_EQ(e.genrecombobox->itemText(18), "Rock");
    EXPECT_EQ(e.Radio_v1->text(), "Save As ID3 V1");
    EXPECT_EQ(e.Radio_v2->text(), "Save As ID3 V2");

    f.showRow(0);
    EXPECT_EQ(e.label_filename->text(), f.both);
    EXPECT_EQ(e.label_version->text(), "V1");
    EXPECT_EQ(e.edit_title->text(), "V1 Title");
    EXPECT_EQ(e.edit_track->text(), "");
    EXPECT_TRUE(e.Radio_v1->isChecked());
    // While a tag is shown, the other version cannot be chosen.
    EXPECT_FALSE(e.Radio_v2->isEnabled());
    EXPECT_FALSE(e.genrecombobox->isHidden());
    EXPECT_TRUE(e.genreEdit->isHidden());

    f.showRow(1);
    EXPECT_EQ(e.label_version->text(), "V2");
    EXPECT_EQ(e.edit_title->text(), "Long Version Two Title Beyond Thirty Characters");
    EXPECT_TRUE(e.Radio_v2->isChecked());
    EXPECT_FALSE(e.Radio_v1->isEnabled());
    EXPECT_TRUE(e.genrecombobox->isHidden());
    EXPECT_FALSE(e.genreEdit->isHidden());

    f.showRow(2);
    EXPECT_EQ(e.label_version->text(), "");
    EXPECT_EQ(e.edit_title->text(), "");
    EXPECT_TRUE(e.Radio_v1->isEnabled());
    EXPECT_TRUE(e.Radio_v2->isEnabled());
}

// Saves a V1 tag to the untagged file for each track input, then a V2 tag with a free-text genre,
// then tries save and remove on a deleted file.
TEST(TagEditor, SaveWritesTheTrackAndGenreRulesAndTheListFollows)
{
    const struct {
        const char* track;
        int expected;
    } tracks[] = {{"7", 7}, {"0", 0}, {"-3", 0}, {"ab", 0}, {"", 0}};
    EditorFixture f;
    burner::Tid3_tag_editor& e = f.editor();
    for (const auto& t : tracks) {
        SCOPED_TRACE(t.track);
        f.showRow(2);
        e.Radio_v1->setChecked(true);
        e.edit_title->setText("New Title");
        e.edit_artist->setText("New Artist");
        e.edit_track->setText(t.track);
        // Index 0 is the empty entry, which is stored as genre 255.
        e.genrecombobox->setCurrentIndex(0);
        e.cmd_saveClick();
        TID3v1 v1;
        ASSERT_TRUE(v1.LoadFromFile(f.none));
        ASSERT_TRUE(v1.exists());
        EXPECT_EQ(v1.track(), t.expected);
        EXPECT_EQ(v1.genre(), 255) << "the empty entry";
        // The row title follows the new tag at once, and the selection stays on the saved row.
        EXPECT_EQ(f.main().rowText(2, Tmain::ColumnTitle), "New Title - New Artist");
        EXPECT_EQ(f.main().selectedRow(), 2);
        // Removing the tag lets the next case start again from an untagged file.
        ASSERT_TRUE(v1.RemoveFromFile(f.none));
    }

    // As V2, with a free-text genre.
    f.showRow(1);
    // No radio button is set, so the V2 choice shown for this file is kept.
    e.edit_title->setText("Changed");
    e.genreEdit->setText("Chiptune");
    e.edit_track->setText("12");
    e.cmd_saveClick();
    TID3v2 v2;
    ASSERT_TRUE(v2.LoadFromFile(f.onlyV2));
    EXPECT_EQ(v2.title(), "Changed");
    EXPECT_EQ(v2.genre(), "Chiptune");
    EXPECT_EQ(v2.track(), 12);
    EXPECT_EQ(f.main().rowText(1, Tmain::ColumnTitle), "Changed - Two");
    EXPECT_TRUE(f.desktop.boxes.empty());

    // A file that has gone: the message, nothing else.
    QFile::remove(f.both);
    f.showRow(0);
    e.cmd_saveClick();
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(f.desktop.boxes[0].text, "Can not save tag to the file: " + f.both);
    EXPECT_EQ(f.desktop.boxes[0].caption, "Error");
    e.cmd_removeClick();
    ASSERT_EQ(f.desktop.boxes.size(), 2u);
    EXPECT_EQ(f.desktop.boxes[1].text, "Can not remove tag from the file: " + f.both);
}

// Removing the V1 tag from both.mp3 empties the fields and enables both radio buttons. The row
// title falls back to the remaining V2 tag.
TEST(TagEditor, RemoveTakesTheShownTagAwayAndTheRowTitleWithIt)
{
    EditorFixture f;
    burner::Tid3_tag_editor& e = f.editor();
    f.showRow(0);
    e.cmd_removeClick();
    EXPECT_TRUE(f.desktop.boxes.empty());
    EXPECT_EQ(e.edit_title->text(), "");
    EXPECT_TRUE(e.Radio_v1->isChecked());
    EXPECT_TRUE(e.Radio_v2->isEnabled());
    TID3v1 v1;
    ASSERT_TRUE(v1.LoadFromFile(f.both));
    EXPECT_FALSE(v1.exists());
    // The v2 tag is left, and now gives the row its title.
    EXPECT_EQ(f.main().rowText(0, Tmain::ColumnTitle), "V2 Title - V2 Artist");
}

TEST(TagEditor, NavigationMovesTheMainListsSelection)
{
    // Each step starts from a shown row. Previous on the first row and Next on the last stay where
    // they are, and the editor shows the file of the row it lands on.
    const struct {
        int from;
        void (burner::Tid3_tag_editor::*step)();
        int to;
    } steps[] = {
        {1, &burner::Tid3_tag_editor::cmd_firstClick, 0},    {1, &burner::Tid3_tag_editor::cmd_lastClick, 2},
        {0, &burner::Tid3_tag_editor::cmd_previousClick, 0}, {1, &burner::Tid3_tag_editor::cmd_previousClick, 0},
        {2, &burner::Tid3_tag_editor::cmd_nextClick, 2},     {0, &burner::Tid3_tag_editor::cmd_nextClick, 1},
    };
    EditorFixture f;
    burner::Tid3_tag_editor& e = f.editor();
    const QString paths[] = {f.both, f.onlyV2, f.none};
    for (const auto& s : steps) {
        f.showRow(s.from);
        (e.*s.step)();
        EXPECT_EQ(f.main().selectedRow(), s.to);
        EXPECT_EQ(e.label_filename->text(), paths[s.to]);
    }
}

// Without a selection the command opens nothing. With one, it returns only after the editor
// closes, so the checks run from a zero timer queued first. The nested timer runs inside the help
// window's loop, records that the window is visible and accepts it, and then the editor is closed.
TEST(TagEditor, OpensOnlyWithASelectedRowAndShowsItsHelp)
{
    EditorFixture f;
    burner::Tid3_tag_editor& e = f.editor();
    f.main().selectRow(-1);
    f.main().cmd_Id3_editorClick();
    EXPECT_FALSE(e.isVisible());

    f.main().selectRow(1);
    bool shownWithHelp = false;
    QTimer::singleShot(0, &e, [&] {
        EXPECT_EQ(e.label_filename->text(), f.onlyV2);
        QTimer::singleShot(0, [&] {
            shownWithHelp = f.windows().tagHelp().isVisible();
            f.windows().tagHelp().accept();
        });
        e.cmd_help->click();
        e.cmd_closeClick();
    });
    f.main().cmd_Id3_editorClick();
    EXPECT_TRUE(shownWithHelp);
}
