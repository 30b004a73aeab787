// The editor's dialogs: their texts and presets, and the order and content of their calls.
#include "EditorFixture.h"

#include "editor/Tchange_style.h"
#include "editor/TfrmInfo.h"
#include "editor/TfrmRaw.h"
#include "editor/TfrmVox.h"
#include "editor/Tmixchannel.h"
#include "editor/Toptions.h"
#include "editor/Tsetformat_mp3.h"
#include "editor/Tsetformat_ogg.h"
#include "editor/Tsetformat_wma.h"

#include <QLabel>

using desktop::MessageResult;

namespace editortest {
namespace {

using Dialogs = EditorFixture;

// Gathers the text of every QLabel, then every QAbstractButton, anywhere below the widget, since
// findChildren searches recursively. The caller only checks containment, so order and duplicates
// do not matter.
QStringList texts(const QWidget& widget)
{
    QStringList all;
    for (auto* label : widget.findChildren<QLabel*>())
        all << label->text();
    for (auto* button : widget.findChildren<QAbstractButton*>())
        all << button->text();
    return all;
}

// Each dialog must have its caption and show at least the listed texts on some label or button;
// other texts may appear too. The combo presets are checked afterwards.
TEST_F(Dialogs, CaptionsTextsAndPresets)
{
    start();
    struct Case {
        QDialog* dialog;
        const char* caption;
        QStringList mustShow;
    };
    // The dialogs belong to windows, which start() has just created; the table holds pointers
    // because QDialogs cannot be copied.
    const Case cases[] = {
        {&windows->info(), "File Info", {"Title:", "Genre:", "EncodedBy:", "Reset", "Apply", "OK", "Cancel"}},
        {&windows->changeStyle(), "Change Style",
         {"All the changes will go into effect immediately after you do it.", "Change Color", "Default", "Close"}},
        {&windows->raw(), "Set RAW Format", {"16-bit PCM", "8-bit A-Law", "8-bit mu-Law", "Mono", "Stereo", "44100"}},
        {&windows->vox(), "Set VOX Format", {"6000", "48000", "OK", "Cancel"}},
        {&windows->options(), "Options", {"File Buffer Size", "milliseconds", "Default", "OK", "Cancel"}},
        {&windows->mp3(), "Convert Sample Type", {"MP3", "HZ", "KBPS", QString::fromLatin1(editor::ConvertDialog::kNote)}},
        {&windows->ogg(), "Convert Sample Type", {"Ogg Vorbis", "HZ", "KBPS"}},
        {&windows->wma(), "Convert Sample Type", {"WMA", "WMAProfile"}},
        {&windows->mixChannel(), "Mix Stereo Channel",
         {"Mix Stereo Channels", "Left Channel Time", "Right And Left Channels Time", "OK", "Cancel"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.dialog->windowTitle(), QLatin1String(c.caption));
        const QStringList shown = texts(*c.dialog);
        for (const QString& text : c.mustShow)
            EXPECT_TRUE(shown.contains(text)) << c.caption << ": " << text.toStdString();
    }
    EXPECT_EQ(windows->mp3().cmbFrequency->currentText(), "44100");
    // The MP3 frequency list ends in a blank " " entry; ConvertSampleTypeByExtension picks it to
    // make a conversion fail before anything is written.
    EXPECT_EQ(windows->mp3().cmbFrequency->itemText(windows->mp3().cmbFrequency->count() - 1), " ");
    EXPECT_EQ(windows->ogg().cmbFrequency->itemText(1), "96000");
    EXPECT_EQ(windows->mp3().cmbBitrate->currentText(), "128");
    EXPECT_EQ(windows->mp3().cmbBitrate->count(), 19);
    EXPECT_EQ(windows->mp3().cmbChannels->currentText(), "STEREO");
    // The WMA profile list has 51 entries with index 14 preset; the WMA conversion below passes
    // SetWmaProfile(15) without the index being touched.
    EXPECT_EQ(windows->wma().cmbProfile->count(), 51);
    EXPECT_EQ(windows->wma().cmbProfile->currentIndex(), 14);
    // The genre list has 142 entries, so the stored genre 200 in the File Info test falls outside
    // it.
    EXPECT_EQ(windows->info().cmbGenre->count(), 142);
    EXPECT_EQ(windows->mixChannel().cmbLeft->currentText(), "30");
    EXPECT_EQ(windows->mixChannel().cmbRightAndLeft->currentText(), "40");
}

TEST_F(Dialogs, OptionsShowsStoredValuesAndOkStoresThemInOrder)
{
    // The ini holds reverb=35, which is not in the Reverb list, and an unrelated [other] key that
    // the write on OK must leave in place.
    settings.writeIni("[operations]\nreverb=35\n[other]\nkeep=1\n");
    start();
    auto& options = windows->options();
    // This runs while the fixture shows Options modelessly, so every check sees the dialog as it
    // opens.
    onDialog = [&](QDialog&) {
        EXPECT_EQ(options.cmbFileBuffer->currentText(), "20000");
        EXPECT_EQ(options.edtInsertSilence->text(), "340");
        EXPECT_EQ(options.depthList(editor::Depth::Reverb)->currentIndex(), -1) << "35 is not in the list";
        EXPECT_EQ(options.depthList(editor::Depth::AmplifyPlus)->currentText(), "50");
        // Index 2 of the Delay list stores delay=30, as the ini check below shows.
        options.depthList(editor::Depth::Delay)->setCurrentIndex(2);
        // Button2 is OK in this dialog; it validates, stores the values and closes.
        options.Button2Click();
    };
    main().mnuwaveformsettingsClick();
    const QByteArray ini = settings.readIni();
    EXPECT_TRUE(ini.contains("delay=30"));
    EXPECT_TRUE(ini.contains("reverb=35")) << "a value outside the list keeps its value";
    EXPECT_TRUE(ini.contains("filebuffer=20000"));
    EXPECT_TRUE(ini.contains("keep=1"));
    // The stored depths reach the effects at once: Delay gets the new 30, Reverb the kept 35, each
    // as the second argument.
    main().btnDelayClick();
    EXPECT_EQ(control().calls().last(), "Effects.Delay(120,30,10)");
    main().btnReverbClick();
    EXPECT_EQ(control().calls().last(), "Effects.Reverb(25,35,8,60,8000,5)");
}

TEST_F(Dialogs, OptionsRefusesANonIntegerSilenceAndStoresNothing)
{
    start();
    auto& options = windows->options();
    bool stayedOpen = false;
    // The Delay choice is changed in the same dialog, so the test also shows that a refused OK
    // stores none of the fields.
    onDialog = [&](QDialog&) {
        options.edtInsertSilence->setText("12a");
        options.depthList(editor::Depth::Delay)->setCurrentIndex(0);
        options.Button2Click();
        // Visibility is read inside the callback, because the fixture rejects any dialog still
        // open once the callback returns.
        stayedOpen = options.isVisible();
    };
    main().mnuwaveformsettingsClick();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxTexts().last(), "'12a' is not a valid integer value.");
    // An empty ini means nothing at all was written, and the in-memory Delay depth keeps its
    // default 80.
    EXPECT_TRUE(settings.readIni().isEmpty());
    EXPECT_EQ(main().settings().depth(editor::Depth::Delay), 80);
}

TEST_F(Dialogs, OptionsDefaultThenCancelChangesNothing)
{
    settings.writeIni("[operations]\ndelay=30\n");
    start();
    auto& options = windows->options();
    onDialog = [&](QDialog&) {
        // Button1 is Default: it resets the fields to the defaults (Delay 80, silence 340) without
        // storing them; Button3 is Cancel, so the ini stays byte for byte and memory keeps 30.
        options.Button1Click();
        EXPECT_EQ(options.depthList(editor::Depth::Delay)->currentText(), "80");
        EXPECT_EQ(options.edtInsertSilence->text(), "340");
        options.Button3Click();
    };
    main().mnuwaveformsettingsClick();
    EXPECT_EQ(settings.readIni(), "[operations]\ndelay=30\n");
    EXPECT_EQ(main().settings().depth(editor::Depth::Delay), 30);
}

TEST_F(Dialogs, FileInfoStoresInOrderAndStopsAtABadNumber)
{
    start();
    auto& info = windows->info();
    // The fields are preset on the control itself before the dialog opens, so the dialog must show
    // them and Apply must write back into them.
    auto& fields = control().FileInfo;
    fields.Track = 4;
    fields.URL = "http://old";
    fields.Genre = 200;
    onDialog = [&](QDialog&) {
        EXPECT_EQ(info.cmbGenre->currentIndex(), -1) << "a genre out of range selects nothing";
        info.edtTitle->setText("Song");
        // An empty Year is refused with "Invalid Year Value".
        info.edtYear->setText("");
        info.edtTrack->setText("9");
        info.edtURL->setText("http://new");
        info.btnApplyClick();
        EXPECT_EQ(boxTexts().last(), "Invalid Year Value");
        // Apply stores field by field in order and stops at the first invalid one: Title, before
        // Year, is already stored, while Track and URL, after it, keep their old values.
        EXPECT_EQ(fields.Title, "Song");
        EXPECT_EQ(fields.Track, 4);
        EXPECT_EQ(fields.URL, "http://old");
        info.edtYear->setText("1999");
        // With a valid Year the second Apply stores everything; Button2 is Cancel here, and it
        // does not undo what Apply stored.
        info.btnApplyClick();
        info.Button2Click();
    };
    main().mnuInfoListClick();
    EXPECT_EQ(fields.Year, 1999) << "Cancel after Apply keeps what Apply stored";
    EXPECT_EQ(fields.URL, "http://new");

    onDialog = [&](QDialog&) {
        info.edtTrack->setText("x");
        info.Button1Click();
    };
    // showModal is called directly with the same dialog; Button1 is OK, which reports the bad
    // Track in a box and still closes as Accepted.
    EXPECT_EQ(main().showModal(info), QDialog::Accepted) << "OK closes even after an invalid Track";
    EXPECT_EQ(boxTexts().last(), "Invalid Track Value");
}

TEST_F(Dialogs, ConvertSampleTypeByExtension)
{
    start();
    // After New there is no file name, so the command only stops playback: no dialog and no box.
    main().btnNewClick();
    control().clearCalls();
    main().mnuConvertSampleTypeClick();
    EXPECT_EQ(control().calls(), QStringList{"Stop()"}) << "after New the command only stops";
    EXPECT_TRUE(desktop.boxes.empty());

    // An .mp2 file is not one of the convertible kinds, so only the explanation box appears.
    main().openfile("/m/a.mp2");
    main().mnuConvertSampleTypeClick();
    EXPECT_EQ(boxTexts().last(),
              "Currently Brimwell Audio Editor can only convert sample type of Wave, MP3, WMA and Ogg files.");

    // The upper-case .MP3 still selects the MP3 dialog, so the extension is compared without
    // regard to case.
    main().openfile("/m/a.MP3");
    control().clearCalls();
    onDialog = [&](QDialog& dialog) {
        auto& mp3 = dynamic_cast<editor::Tsetformat_mp3&>(dialog);
        // The last entry is the blank frequency, which makes OK fail.
        mp3.cmbFrequency->setCurrentIndex(mp3.cmbFrequency->count() - 1);
        mp3.Button2Click();
        EXPECT_TRUE(mp3.isVisible()) << "a failed conversion keeps the dialog open";
    };
    main().mnuConvertSampleTypeClick();
    EXPECT_EQ(dialogsShown.last(), "Convert Sample Type");
    EXPECT_TRUE(boxTexts().last().startsWith("Can not convert sample type of this file!"));
    EXPECT_TRUE(control().calls().filter("Save").isEmpty()) << "the blank frequency stops before any write";

    main().openfile("/m/a.wma");
    control().clearCalls();
    // Cast to the common ConvertDialog base, so the callback works for whichever convert dialog
    // the extension chose, here the WMA one.
    onDialog = [&](QDialog& dialog) { dynamic_cast<editor::ConvertDialog&>(dialog).Button2Click(); };
    main().mnuConvertSampleTypeClick();
    // The exact list fixes the order: stop, set the profile, then save onto the same path; the
    // folder /m does not exist, so the save fails.
    EXPECT_EQ(control().calls(), (QStringList{"Stop()", "FileFormat.SetWmaProfile(15)", "Save(/m/a.wma,0,0)"}))
        << "the profile is taken; the save into a missing folder fails";
    EXPECT_EQ(boxTexts().last(), "Can not convert sample type of this file! The file was left as it was.");
}

TEST_F(Dialogs, ChangeStyleLoadsAppliesAndDefaults)
{
    // The ini sets the X grid on, the Y grid off, Y scale type 3 and a Grid colour of 255; the
    // dialog must show each of them.
    settings.writeIni("[scales]\nScaleXGrid=1\nScaleYGrid=0\nScaleYType_=3\n[color]\nGrid=255\n");
    start();
    auto& style = windows->changeStyle();
    onDialog = [&](QDialog&) {
        EXPECT_TRUE(style.chHSGrid->isChecked());
        EXPECT_FALSE(style.chVSGrid->isChecked());
        EXPECT_EQ(style.cmbVSType->currentText(), "dB Value");
        EXPECT_EQ(style.lstColors->currentRow(), 0);
        // Row 4 is the Grid entry, since selecting it shows the stored Grid colour 255 in the
        // sample box.
        style.lstColors->setCurrentRow(4);
        style.lstColorsClick();
        EXPECT_EQ(style.sampleColour(), 255);
        style.btnChangeColorClick(); // the scripted colour dialog is cancelled
        EXPECT_EQ(control().Colors.Grid, 255);
        // Button1 is Default and Button2 is Close; the value written for Grid at close is no
        // longer the loaded 255, so Default replaced the colours.
        style.Button1Click();
        style.Button2Click();
    };
    main().ChangeStyle1Click();
    EXPECT_EQ(control().ScaleX.Grid, -1) << "opening the dialog changes neither grid";
    EXPECT_EQ(control().ScaleY.Grid, 0);
    EXPECT_FALSE(settings.readIni().contains("Grid=5188612")) << "nothing is written before close";
    // With no document, closing asks nothing and returns true; the style settings are written only
    // now.
    EXPECT_TRUE(main().FormCloseQuery());
    const QByteArray ini = settings.readIni();
    EXPECT_TRUE(ini.contains("Grid=5188612"));
    EXPECT_TRUE(ini.contains("ScaleYType_=3"));
}

// The colour dialog of "Change Color": OK gives the chosen colour to the sample box, the
// control's Colors and the drawing at once, and to settings.ini at close; Cancel changes
// nothing; each dialog starts from the colour the last one returned.
TEST_F(Dialogs, ChangeColorOkTakesTheColourAndCancelKeepsIt)
{
    start();
    makeDocument(2);
    auto& style = windows->changeStyle();
    const int before = control().Colors.Background;
    // Unpacks the Windows-style number, red in the low byte, then green, then blue, into a QColor,
    // to compare with the colour each dialog is asked to start from.
    const QColor beforeColour(before & 0xFF, (before >> 8) & 0xFF, (before >> 16) & 0xFF);
    const QColor chosen(0x12, 0x34, 0x56);
    const int chosenNumber = 0x563412; // Windows RGB: red in the low byte
    onDialog = [&](QDialog&) {
        style.lstColors->setCurrentRow(1); // "Background"
        style.lstColorsClick();
        // Three scripted answers for the three colour-dialog openings below: cancel, choose,
        // cancel.
        desktop.answerColours({std::nullopt, chosen, std::nullopt});
        style.btnChangeColorClick();
        EXPECT_EQ(control().Colors.Background, before) << "Cancel";
        EXPECT_EQ(style.sampleColour(), before);
        style.btnChangeColorClick();
        // 0x12 red, 0x34 green, 0x56 blue pack into 0x563412.
        EXPECT_EQ(style.sampleColour(), chosenNumber) << "OK";
        EXPECT_EQ(control().Colors.Background, chosenNumber);
        EXPECT_EQ(control().widget().Colors().Background(), std::uint32_t(chosenNumber));
        style.btnChangeColorClick();
        EXPECT_EQ(control().Colors.Background, chosenNumber) << "Cancel after OK";
        style.Button2Click();
    };
    main().ChangeStyle1Click();
    // Each request records the colour its dialog started from: the first two from the unchanged
    // background, the third from the colour the second returned.
    EXPECT_EQ(desktop.colourRequests, (std::vector<QColor>{beforeColour, beforeColour, chosen}));

    control().Position().setSelection(0, 0); // the background, not the selection's
    // The grab is converted to RGB32 so that each pixel compares directly with chosen.rgb(), both
    // fully opaque.
    const QImage drawn = control().widget().grab().toImage().convertToFormat(QImage::Format_RGB32);
    qsizetype inChosen = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            inChosen += drawn.pixel(x, y) == chosen.rgb();
    // More than a quarter of all pixels must be the new colour.
    EXPECT_GT(inChosen, drawn.width() * drawn.height() / 4) << "the background is drawn in the new colour";

    EXPECT_FALSE(settings.readIni().contains("Background=" + QByteArray::number(chosenNumber)));
    // makeDocument left a modified document, so closing asks about saving; No lets it close and
    // write the settings.
    desktop.answerBoxes({MessageResult::No}); // the document need not be saved
    EXPECT_TRUE(main().FormCloseQuery());
    EXPECT_TRUE(settings.readIni().contains("Background=" + QByteArray::number(chosenNumber)));
}

} // namespace
} // namespace editortest
