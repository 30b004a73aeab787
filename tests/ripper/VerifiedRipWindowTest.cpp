// The Ripping window of a checked rip: its closing box tells every track's verdict, and the
// log lands beside the files.
#include "RipFixtures.h"
#include "RipWindowFixture.h"
#include "ripper/TOptions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

TEST(VerifiedRipWindow, TheFinishBoxTellsEachTracksVerdicts)
{
    static const rippertest::TestDisc disc({300, 150, 120}, QStringLiteral("window"));
    riptest::RipWindow w(disc, "[general]\ncddb_automatically=0\ncreate_playlist=0\ntest_and_copy=1\nrip_log=1\n"
                               "[accuraterip]\nverify=1\nserver=http://127.0.0.1:1\n");
    w.choose(QStringLiteral("wav"));
    w.check({0, 2});
    w.rip();
    ASSERT_TRUE(w.result);
    EXPECT_EQ(w.result->end, ripper::RipResult::End::Finished);
    // An image keeps the plain reads; a real drive's would be verified.
    EXPECT_EQ(w.result->readMethod, QString());
    ASSERT_EQ(w.desktop.boxes.size(), 1u);
    EXPECT_EQ(w.desktop.boxes[0].text, "Finish ripping successfully!\n\n01   Not in database   Copy OK\n"
                                       "03   Not in database   Copy OK");
    // Not every track: a log, no cue sheet.
    EXPECT_EQ(riptest::filesIn(w.folder()), QStringList({"Track-01.wav", "Track-03.wav", "Unknown Album.log"}));
}

// The Options window shows the checks and stores them; a new installation keeps its log once
// it applies its settings, an older one gets the log only when asked.
TEST(VerifiedRipWindow, OptionsShowAndStoreTheChecks)
{
    struct Case {
        QByteArray ini;
        bool logShown;
        const char* logStored; // the rip_log line Apply writes, or nothing
    };
    for (const Case& c : {Case{{}, true, "rip_log=1"}, Case{"[general]\ncddb_automatically=0\n", false, nullptr}}) {
        testsupport::TempSettings temp;
        if (!c.ini.isEmpty())
            temp.writeIni(c.ini + "read_offset=-30\nimage_read_offset=6\ntest_and_copy=1\n[accuraterip]\nverify=1\n");
        testsupport::ScriptedDesktop desktop;
        rippertest::DriveImages noDrives{{}};
        TMainForm main;
        TOptions options(main);
        options.FormShow();
        EXPECT_EQ(options.ripLogCheck->isChecked(), c.logShown);
        EXPECT_EQ(options.readOffsetSpin->value(), c.ini.isEmpty() ? 0 : -30);
        EXPECT_EQ(options.imageReadOffsetSpin->value(), c.ini.isEmpty() ? 0 : 6);
        EXPECT_EQ(options.testAndCopyCheck->isChecked(), !c.ini.isEmpty());
        EXPECT_EQ(options.accurateRipCheck->isChecked(), !c.ini.isEmpty());
        EXPECT_EQ(options.accurateRipServerEdit->text(), "http://www.accuraterip.com");
        EXPECT_EQ(options.readOffsetSpin->maximum(), 3000);
        EXPECT_EQ(options.readOffsetSpin->minimum(), -3000);
        options.readOffsetSpin->setValue(667);
        options.accurateRipServerEdit->setText(QStringLiteral(" 127.0.0.1:8080 "));
        ASSERT_TRUE(options.Button3Click());
        const QByteArray stored = temp.readIni();
        EXPECT_TRUE(stored.contains("read_offset=667\n")) << stored.constData();
        EXPECT_TRUE(stored.contains("[accuraterip]\nverify=" + QByteArray(c.ini.isEmpty() ? "0" : "1")
                                    + "\nserver=127.0.0.1:8080\n")) << stored.constData();
        EXPECT_EQ(stored.contains("rip_log="), c.logStored != nullptr) << stored.constData();
        if (c.logStored) {
            EXPECT_TRUE(stored.contains(c.logStored));
        }
        EXPECT_EQ(main.session.ripJob().checks.log, c.logShown);
    }
}
