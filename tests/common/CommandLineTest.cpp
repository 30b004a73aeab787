// The shared command-line helpers: options with values, flags, and the folder chain of a
// folder box.
#include "common/CommandLine.h"
#include "common/FolderChain.h"

#include <gtest/gtest.h>

TEST(CommandLine, OptionsAndFlagsAreTakenOutOfTheArguments)
{
    // Each case gives the arguments, the expected value, whether an error text is expected, and
    // the arguments left after the option is taken out.
    struct Case {
        QStringList arguments;
        std::optional<QString> value;
        bool error;
        QStringList left;
    };
    // "--out" followed by another option counts as a missing value. The error is set, "--out" is
    // removed, and "--jobs 2" stays in place.
    const Case cases[] = {
        {{"--out", "/tmp/x", "a"}, "/tmp/x", false, {"a"}},
        {{"a", "--out"}, std::nullopt, true, {"a"}},
        {{"--out", "--jobs", "2"}, std::nullopt, true, {"--jobs", "2"}},
        {{"a", "b"}, std::nullopt, false, {"a", "b"}},
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments;
        QString error;
        EXPECT_EQ(common::cli::takeOption(arguments, QStringLiteral("--out"), error), c.value) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(!error.isEmpty(), c.error);
        EXPECT_EQ(arguments, c.left);
    }
    // takeFlag removes every copy of the flag, so both "--test" go. The second call then finds
    // none and returns false.
    QStringList arguments{"--test", "x", "--test"};
    EXPECT_TRUE(common::cli::takeFlag(arguments, QStringLiteral("--test")));
    EXPECT_EQ(arguments, QStringList{"x"});
    EXPECT_FALSE(common::cli::takeFlag(arguments, QStringLiteral("--test")));
}

TEST(FolderChain, ListsTheRootFirstAndTheFolderLast)
{
    // The trailing slash is dropped and the chain runs from "/" down to the folder itself.
    EXPECT_EQ(common::folderChain(QStringLiteral("/usr/share/")), (QStringList{"/", "/usr", "/usr/share"}));
    EXPECT_EQ(common::folderChain(QStringLiteral("/")), QStringList{"/"});
}
