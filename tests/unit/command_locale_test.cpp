// The batch commands under a German locale, which writes "1,25" for printf's "%.2f": every
// number in their outputs keeps its point.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "command_runner.h"
#include "german_locale.h"

namespace {

// Runs one list of batch commands twice, first in the C locale and then in a German one, and
// demands the same output byte for byte. The C outputs are collected before the switch, as the
// locale belongs to the whole process. An import done in each locale is compared through the files
// it writes.
class CommandLocaleTest : public VornTest {
  protected:
    void TearDown() override {
        // gtest calls this after a failed ASSERT and after a skip too, so the German locale does
        // not leak into the next test.
        set_c_locale();
        VornTest::TearDown();
    }
};

TEST_F(CommandLocaleTest, NumbersKeepTheirPointUnderAGermanLocale) {
    write_results("ASSAY1.VRF", worked_example_assay());
    vorn::Assay second = worked_example_assay();
    second.samples[1].initial_cpm = 600.0;
    write_results("ASSAY2.VRF", second);
    write_file("export.csv", "Sample;CPM\nbasal;200,5\n");
    const std::vector<std::vector<std::string>> commands = {
        {"report", "ASSAY1.VRF"},
        {"report", "--format", "csv", "ASSAY1.VRF"},
        {"report", "--format", "json", "ASSAY1.VRF"},
        {"summary", "ASSAY1.VRF"},
        {"summary", "--format", "json", "ASSAY1.VRF"},
        {"experiment", "ASSAY1.VRF"},
        {"experiment", "--per-file", "ASSAY1.VRF"},
        {"chart", "-o", "-", "ASSAY1.VRF"},
        {"chart", "--summary", "--log", "--width", "1000", "-o", "-", "ASSAY1.VRF"},
        {"chart", "--experiment", "-o", "-", "ASSAY1.VRF", "ASSAY2.VRF"},
    };
    // Runs parallel to commands: in_c[i] is what commands[i] printed in the C locale.
    std::vector<std::string> in_c;
    for (const auto& command : commands) {
        in_c.push_back(run_vorn(command).out);
    }
    ASSERT_EQ(
        run_vorn({"import", "--blank", "40.5", "--basal", "1", "-o", "C.VRF", "export.csv"}).status,
        0);

    const std::string locale_directory = directory;
    if (!set_german_locale(locale_directory)) {
        GTEST_SKIP() << "no German locale and no localedef: the test needs de_DE.UTF-8";
    }
    char sample[16];
    std::snprintf(sample, sizeof sample, "%.2f", 1.25);
    ASSERT_STREQ(sample, "1,25") << "the locale is not in force: the test would prove nothing";

    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(run_vorn(commands[i]).out, in_c[i]) << commands[i][0];
    }
    ASSERT_EQ(run_vorn({"import", "--blank", "40.5", "--basal", "1", "-o", "DE.VRF", "export.csv"})
                  .status,
              0);
    std::string c_file = read_file("C.VRF");
    const std::string de_file = read_file("DE.VRF");
    EXPECT_NE(de_file.find("\r\n40.500000\r\n"), std::string::npos) << de_file;
    // The comparison starts at the first line end, leaving out the first line, as the two imports
    // write under different names.
    EXPECT_EQ(de_file.substr(de_file.find("\r\n")), c_file.substr(c_file.find("\r\n")));
    // The reference itself must hold a fraction with a point; in_c[1] is the CSV report.
    EXPECT_NE(in_c[1].find(",1.25,40,"), std::string::npos);
}

}  // namespace
