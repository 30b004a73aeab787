// The editing widget forwards the transport: its events, and the play cursor while playing.

#include "DocumentFixture.h"

#include "audioeditor/view/TAudioEditor2.h"
#include "support/DiskSpeaker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace audioeditor;
using namespace editortest;

TEST(EditorWidgetTransport, ForwardsEventsAndShowsThePlayCursorWhilePlaying)
{
    testsupport::DiskSpeaker speaker;
    StoreFolder folder;
    TAudioEditor2 editor;
    editor.engine().setTempDirectory(folder.path());
    editor.engine().adopt(folder.int16Document(pattern(2, 20000)), QStringLiteral("/music/a.wav"));
    QSignalSpy positions(&editor, &TAudioEditor2::OnChangePlayPosition);
    QSignalSpy ends(&editor, &TAudioEditor2::OnEndPlay);

    EXPECT_FALSE(editor.viewContent().showPlayCursor);
    ASSERT_TRUE(editor.Play(1)) << editor.engine().lastError().toStdString();
    EXPECT_EQ(editor.State(), 1);
    EXPECT_TRUE(editor.viewContent().showPlayCursor);
    QElapsedTimer clock;
    clock.start();
    while (ends.isEmpty() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(ends.count(), 1);
    EXPECT_GE(positions.count(), 1);
    EXPECT_EQ(editor.position().PlayPosition(), 20000);
    EXPECT_FALSE(editor.viewContent().showPlayCursor);
    EXPECT_EQ(editor.State(), 0);
    EXPECT_EQ(editor.OutputDevice().Count(), 1);
    EXPECT_EQ(editor.InputDevice().Count(), 1);
}
