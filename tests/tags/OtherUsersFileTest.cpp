// A file the user may not change is refused with false, even where the folder would let a
// rebuilt copy be renamed over it.
#include "tags/ID3v1.h"
#include "tags/ID3v2.h"

#include "TagFiles.h"
#include "support/TempSettings.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(OtherUsersFile, ReadOnlyFileOfAnotherUserIsRefused)
{
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root to act as another user";

    tagtest::Folder folder;
    TID3v1 v1Tag;
    v1Tag.setTitle("Old");
    const QByteArray original = tagtest::audio(2000) + v1Tag.tagBytes();
    const QString path = folder.file("song.mp3", original);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Everyone may write the folder, so only the file's own permissions stand in the way.
    const QString folderPath = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QFile::setPermissions(folderPath, QFileDevice::Permissions(0x7777)));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            _exit(100);
        TID3v1 v1;
        v1.setTitle("New");
        TID3v2 v2;
        v2.setTitle("New");
        int succeeded = 0;
        succeeded |= v1.SaveToFile(path) ? 1 : 0;
        succeeded |= v1.RemoveFromFile(path) ? 2 : 0;
        succeeded |= v2.SaveToFile(path) ? 4 : 0;
        succeeded |= v1.LoadFromFile(path) && v1.title() == "Old" ? 0 : 8;
        _exit(succeeded);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testsupport::readFile(path), original);
    EXPECT_EQ(folder.entries(), QStringList{"song.mp3"});
}
