// The defaults file as plain bytes.
#include "core/defaults_format.h"

#include <gtest/gtest.h>

#include <string>

#include "core/dos_text.h"

namespace {

using vorn::Settings;

TEST(DefaultsFormatTest, TheBuiltInSettingsMake269BytesThatReadBack) {
    const std::string bytes = vorn::write_defaults_file(Settings{});
    EXPECT_EQ(bytes.size(), 269u);
    const auto read = vorn::read_defaults_file(bytes);
    ASSERT_TRUE(read.ok()) << vorn::describe(read.error);
    EXPECT_EQ(*read.value, Settings{});
}

TEST(DefaultsFormatTest, EverySettingTheDialogMakesReadsBack) {
    for (const Settings settings : {Settings{1000, 999, 0}, Settings{10, 9, 6},
                                    Settings{500, 400, 9}, Settings{9999, 1, 3}}) {
        const std::string bytes = vorn::write_defaults_file(settings);
        const auto read = vorn::read_defaults_file(bytes);
        ASSERT_TRUE(read.ok()) << vorn::describe(read.error);
        EXPECT_EQ(*read.value, settings);
        EXPECT_EQ(vorn::write_defaults_file(*read.value), bytes);
    }
}

std::string defaults_text(const std::string& added, const std::string& removed) {
    return vorn::to_dos_text("BEGINHERE\n#" + added + " x\n#" + removed + " x\n#1 x\n");
}

// Volumes VORN could not write back as a file it reads: refused like any damaged file, so
// that changing a setting never makes the next start fail.
TEST(DefaultsFormatTest, VolumesThatWouldNotSurviveTheNextWriteAreRefused) {
    struct Case {
        const char* added;
        const char* removed;
        bool ok;
    };
    const Case cases[] = {
        {"12.5", "10", true},   // written back as 12 and 10
        {"1e3", "400", true},   // 1000
        {"2", "0.4", false},    // the removed volume would be written as 0
        {"1.4", "1", false},    // the added volume would be written as 1, equal
        {"9e9", "400", false},  // 9000000000 does not fit its field
        {"999", "998", true},
    };
    for (const Case& c : cases) {
        const auto read = vorn::read_defaults_file(defaults_text(c.added, c.removed));
        EXPECT_EQ(read.ok(), c.ok) << c.added << " / " << c.removed;
        if (read.ok()) {
            EXPECT_TRUE(vorn::read_defaults_file(vorn::write_defaults_file(*read.value)).ok());
        }
    }
}

TEST(DefaultsFormatTest, ADamagedFileNamesTheLine) {
    EXPECT_EQ(vorn::describe(vorn::read_defaults_file(defaults_text("500", "600")).error),
              "defaults.vrn:3: the removed volume is not above 0 and below the added one");
    EXPECT_EQ(vorn::describe(vorn::read_defaults_file(defaults_text("50000", "6")).error),
              "defaults.vrn:2: a volume of more than 4 characters");
    EXPECT_EQ(vorn::describe(vorn::read_defaults_file("BEGINHERE\r\n\x1a#500 ").error),
              "defaults.vrn:2: the file ends before a #");
}

}  // namespace
