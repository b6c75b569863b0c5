// The file layer: DOS text mode when reading, CR LF when writing, and files that appear
// whole or not at all.
#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/harness.h"

namespace {

using FileLayerTest = VornTest;

std::string read_all_lines(TextFile* file, int size) {
    std::string text;
    char buffer[128];
    while (file_gets(buffer, size, file) != nullptr) {
        text += buffer;
        text += '|';
    }
    return text;
}

TEST_F(FileLayerTest, ReadingTurnsCrLfIntoLineFeedsAndStopsAtCtrlZ) {
    write_file("a.txt",
               "one\r\ntwo\rthree\r\n\x1a"
               "after\r\n");
    TextFile* file = file_open_read("a.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(read_all_lines(file, 80), "one\n|two\rthree\n|");
    EXPECT_EQ(file_getc(file), kEndOfFile);
    file_close(file);
}

TEST_F(FileLayerTest, ALongLineIsReadInPiecesOfAtMost79Characters) {
    write_file("long.txt", std::string(100, 'x') + "\r\nend");
    TextFile* file = file_open_read("long.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(read_all_lines(file, 80),
              std::string(79, 'x') + "|" + std::string(21, 'x') + "\n|end|");
    file_close(file);
}

TEST_F(FileLayerTest, MissingFilesAndDirectoriesDoNotOpen) {
    EXPECT_EQ(file_open_read("missing.txt"), nullptr);
    EXPECT_FALSE(file_exists("missing.txt"));
    ASSERT_EQ(mkdir("dir.vrf", 0755), 0);
    EXPECT_EQ(file_open_read("dir.vrf"), nullptr);
    EXPECT_FALSE(file_exists("dir.vrf"));
}

TEST_F(FileLayerTest, AFileThatCannotBeReadStillExists) {
    write_file("secret.vrf", "old");
    ASSERT_EQ(chmod("secret.vrf", 0), 0);
    EXPECT_TRUE(file_exists("secret.vrf"));  // so saving asks before replacing it
}

TEST_F(FileLayerTest, WritingPutsCrLfAndTheFileAppearsOnlyWhenCommitted) {
    write_file("out.txt", "old");
    TextFile* file = file_open_write("out.txt");
    ASSERT_NE(file, nullptr);
    file_printf(file, "%s\n%d\n", "line", 42);
    EXPECT_EQ(read_file("out.txt"), "old");  // nothing under the real name yet
    ASSERT_TRUE(file_commit(file));
    EXPECT_EQ(read_file("out.txt"), "line\r\n42\r\n");
}

TEST_F(FileLayerTest, AFileGivenUpLeavesTheOldOneAndNoTemporaryFile) {
    write_file("out.txt", "old");
    TextFile* file = file_open_write("out.txt");
    ASSERT_NE(file, nullptr);
    file_printf(file, "new\n");
    file_close(file);
    EXPECT_EQ(read_file("out.txt"), "old");
    EXPECT_EQ(system("test \"$(ls -A | wc -l)\" = 1"), 0);
}

TEST_F(FileLayerTest, AReplacedFileKeepsItsPermissions) {
    write_file("kept.txt", "old");
    ASSERT_EQ(chmod("kept.txt", 0640), 0);
    TextFile* file = file_open_write("kept.txt");
    ASSERT_NE(file, nullptr);
    file_printf(file, "new\n");
    ASSERT_TRUE(file_commit(file));
    struct stat after;
    ASSERT_EQ(stat("kept.txt", &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
}

TEST_F(FileLayerTest, AFileTheUserMayNotWriteIsNotReplaced) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write every file";
    }
    write_file("locked.txt", "old");
    ASSERT_EQ(chmod("locked.txt", 0444), 0);
    EXPECT_EQ(file_open_write("locked.txt"), nullptr);
    EXPECT_EQ(read_file("locked.txt"), "old");
}

}  // namespace
