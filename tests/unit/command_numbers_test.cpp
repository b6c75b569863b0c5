// The number options of the batch commands: plain decimal numbers as a person reads them,
// and every other text a usage error that names the option and the text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command_runner.h"
#include "core/decimal.h"

namespace {

// Feeds number texts to the batch commands and checks the exit status, the message, and what was
// or was not written. The volume options go through report, summary and chart, the blank goes
// through import, and the last test calls the parsers directly without running a command. The
// set-up gives each fixture test one results file to report on and one export to import.
class CommandNumbersTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        write_results("ASSAY1.VRF", worked_example_assay());
        write_file("export.csv", "Sample,CPM\nbasal,200\ninduced,680\n");
    }

    // The factor of `vorn report --format csv` with the volumes given, or the run's error.
    static CommandRun report_with(const std::string& added, const std::string& removed) {
        return run_vorn(
            {"report", "--format", "csv", "--added", added, "--removed", removed, "ASSAY1.VRF"});
    }
};

TEST_F(CommandNumbersTest, VolumesAreDecimalWithLeadingZerosMeaningNothing) {
    // Both volumes are compared as well as the factor, which is added over removed: 500 / 400 =
    // 1.25. The factor alone would hide an octal reading, since 320 / 256 is 1.25 too. The commas
    // at both ends make whole fields match, so an echoed 0500 fails.
    const struct {
        std::string added, removed, volumes_and_factor;
    } cases[] = {
        {"500", "400", ",500,400,1.25,"},
        {"0500", "0400", ",500,400,1.25,"},  // not octal 320 and 256
        {"1000", "0300", ",1000,300,3.3333333333333335,"},
        {"+500", "00000400", ",500,400,1.25,"},
    };
    for (const auto& c : cases) {
        const CommandRun run = report_with(c.added, c.removed);
        EXPECT_EQ(run.status, 0) << c.added << " " << c.removed << ": " << run.err;
        EXPECT_NE(run.out.find(c.volumes_and_factor), std::string::npos)
            << c.added << " " << c.removed << ": " << run.out;
    }
}

TEST_F(CommandNumbersTest, EveryOtherTextOfANumberOptionIsAUsageErrorNamingIt) {
    // Some of these have the value 500, such as 0x1F4, 5e2 and 500.0, so it is the spelling that
    // is refused and not the amount.
    const std::vector<std::string> not_numbers = {
        "0x1F4", "0X1f4", "",    " 500", "500 ",  "5e2",  "500.0",
        "inf",   "nan",   "1,5", "five", "0b101", "500x", "\x1b[2J",
    };
    const std::vector<std::vector<std::string>> commands = {
        {"report", "ASSAY1.VRF"},
        {"summary", "ASSAY1.VRF"},
        {"chart", "-o", "out.svg", "ASSAY1.VRF"},
    };
    for (const std::string& text : not_numbers) {
        for (const std::string option : {"--added", "--removed"}) {
            for (const auto& command : commands) {
                std::vector<std::string> arguments = {command[0], "--added", "500", "--removed",
                                                      "400"};
                // Index 2 holds the value after --added and 4 the one after --removed. Only one is
                // spoilt at a time, so the message must name that option.
                arguments[option == "--added" ? 2 : 4] = text;
                arguments.insert(arguments.end(), command.begin() + 1, command.end());
                const CommandRun run = run_vorn(arguments);
                EXPECT_EQ(run.status, 64) << command[0] << " " << option << " [" << text << "]";
                EXPECT_EQ(run.out, "");
                // The refused text is shown, but never as control codes.
                const std::string shown = text == "\x1b[2J" ? "\u2190[2J" : text;
                EXPECT_NE(run.err.find("vorn: " + option + ": \"" + shown +
                                       "\" is not a whole "
                                       "decimal number"),
                          std::string::npos)
                    << command[0] << " " << option << " [" << text << "]: " << run.err;
                EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
            }
        }
    }
    // Checked once after the loops: a file left by any of the chart runs would still be here.
    EXPECT_FALSE(file_present("out.svg"));
}

TEST_F(CommandNumbersTest, MinusZeroIsZeroAndSoBelowTheLimit) {
    // The text parses as the whole number 0, so the range message appears and not the one about
    // the text.
    const CommandRun run = report_with("500", "-0");
    EXPECT_EQ(run.status, 64);
    EXPECT_NE(run.err.find("--removed: Number has to be between 9 and 999"), std::string::npos)
        << run.err;
}

// The blank of an import takes decimals; it is written into the results file as "%f" would.
TEST_F(CommandNumbersTest, TheBlankOfAnImportIsADecimalNumber) {
    const struct {
        std::string blank, written;
    } cases[] = {
        {"40", "40.000000"}, {"040", "40.000000"}, {"40.5", "40.500000"}, {"0040.50", "40.500000"},
        {".5", "0.500000"},  {"-0", "0.000000"},   {"0", "0.000000"},     {"+7", "7.000000"},
    };
    // Every case gets a new name, OUT1.VRF, OUT2.VRF and so on, because an existing results file
    // is not replaced without --force.
    int file = 0;
    for (const auto& c : cases) {
        const std::string output = "OUT" + std::to_string(++file) + ".VRF";
        const CommandRun run =
            run_vorn({"import", "--blank", c.blank, "--basal", "1", "-o", output, "export.csv"});
        ASSERT_EQ(run.status, 0) << c.blank << ": " << run.err;
        // The line ends on both sides pin the whole line, so -0.000000, which "%f" gives for a
        // negative zero, would not pass for 0.000000.
        EXPECT_NE(read_file(output).find("\r\nBEGINHEREBLANK\r\n" + c.written + "\r\n"),
                  std::string::npos)
            << c.blank << ": " << read_file(output);
    }
    // In the C locale strtod would take 0x10, 1e3, inf, nan and 0x1p4 whole, and would stop early
    // in "4,5" and "40 "; here each is refused.
    for (const std::string text : {"0x10", "", "1e3", "4,5", "inf", "nan", "40 ", "0x1p4"}) {
        const CommandRun run =
            run_vorn({"import", "--blank", text, "--basal", "1", "-o", "BAD.VRF", "export.csv"});
        EXPECT_EQ(run.status, 64) << "[" << text << "]";
        EXPECT_NE(
            run.err.find("vorn: --blank: \"" + std::string(text) + "\" is not a decimal number"),
            std::string::npos)
            << run.err;
        EXPECT_FALSE(file_present("BAD.VRF"));
    }
}

// The blank has the limit of the keyboard and the edit dialog, and the message gives it.
TEST_F(CommandNumbersTest, TheBlankOfAnImportHasTheKeyboardsLimit) {
    EXPECT_EQ(
        run_vorn({"import", "--blank", "60000", "--basal", "1", "-o", "TOP.VRF", "export.csv"})
            .status,
        0);
    // The limit itself is accepted and 60000.01 is not. All three texts are well-formed decimals,
    // so they get the range message, not the syntax one.
    for (const std::string text : {"60000.01", "220000", "-1"}) {
        const CommandRun run =
            run_vorn({"import", "--blank", text, "--basal", "1", "-o", "OVER.VRF", "export.csv"});
        EXPECT_EQ(run.status, 64) << text;
        EXPECT_EQ(run.err, "vorn: --blank: the counts must be from 0 to 60000\n") << text;
    }
    EXPECT_FALSE(file_present("OVER.VRF"));
}

TEST(PlainDecimal, ReadsOnlyWhatAPersonReadsAsADecimalNumber) {
    EXPECT_EQ(vorn::plain_decimal("0300"), 300.0);
    EXPECT_EQ(vorn::plain_decimal("12.50"), 12.5);
    EXPECT_EQ(vorn::plain_decimal("5."), 5.0);
    EXPECT_EQ(vorn::plain_decimal("-2.5"), -2.5);
    const std::optional<double> minus_zero = vorn::plain_decimal("-0");
    ASSERT_TRUE(minus_zero.has_value());
    // -0.0 == 0.0 holds, so only the sign bit can show that the minus was dropped.
    EXPECT_FALSE(std::signbit(*minus_zero));
    for (const char* text : {"", ".", "-", "+", "0x10", "1e5", "1E5", "inf", "-nan", " 1", "1 ",
                             "1,5", "1.2.3", "--1"}) {
        EXPECT_EQ(vorn::plain_decimal(text), std::nullopt) << "[" << text << "]";
    }
    EXPECT_EQ(vorn::plain_whole_number("0010"), 10);
    EXPECT_EQ(vorn::plain_whole_number("-0"), 0);
    EXPECT_EQ(vorn::plain_whole_number("1.0"), std::nullopt);
    // Twenty digits exceed the largest long long, 9223372036854775807: overflow gives no value and
    // not a clamped one.
    EXPECT_EQ(vorn::plain_whole_number("99999999999999999999"), std::nullopt);
    EXPECT_EQ(vorn::plain_whole_number("-9223372036854775807"), -9223372036854775807LL);
}

}  // namespace
