// The batch commands in the real binary, as a shell runs them: piped into each other and
// into other tools, with their exit statuses, and never a terminal or a defaults file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/vterm_harness.h"

namespace {

const std::string kExports = std::string(VORN_FIXTURES) + "/import/";

std::string read_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Shell {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a shell command line in `directory` with $VORN the binary under test and standard
// input from /dev/null unless the line says otherwise.
Shell sh(const std::string& directory, const std::string& line) {
    const std::string command = "cd '" + directory + "' && VORN='" + vorn_binary() +
                                "' && export VORN && ( " + line + " ) </dev/null >.out 2>.err";
    Shell shell;
    const int status = std::system(command.c_str());
    shell.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    shell.out = read_text(directory + "/.out");
    shell.err = read_text(directory + "/.err");
    std::filesystem::remove(directory + "/.out");
    std::filesystem::remove(directory + "/.err");
    return shell;
}

TEST(CommandsEndToEnd, ImportReportChartThroughPipes) {
    TempDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    Shell shell = sh(directory.path(), "cat '" + kExports + "tube_counter.csv' | $VORN import " +
                                           "--blank 40 --basal 1 --cell-line HeLa -o TUBE.VRF -");
    ASSERT_EQ(shell.status, 0) << shell.err;
    EXPECT_EQ(shell.err, "vorn: -:9: no counts; the row is skipped\n");
    // A CSV reader keeps the names as text and gets the worked example's folds.
    shell = sh(directory.path(),
               "$VORN report --format csv TUBE.VRF | python3 -c 'import csv,sys; "
               "print(\" \".join(r[\"name\"] + \"=\" + r[\"fold\"] for r in "
               "csv.DictReader(sys.stdin)))'");
    ASSERT_EQ(shell.status, 0) << shell.err;
    EXPECT_EQ(shell.out, "1=1 2=4 3=0 5=0.5\n");
    shell = sh(directory.path(), "$VORN report --format json TUBE.VRF | python3 -m json.tool");
    EXPECT_EQ(shell.status, 0) << shell.err;
    EXPECT_NE(shell.out.find("\"cell_line\": \"HeLa\""), std::string::npos) << shell.out;
    shell = sh(directory.path(), "$VORN chart --summary -o fold.svg TUBE.VRF");
    EXPECT_EQ(shell.status, 0) << shell.err;
    EXPECT_EQ(read_text(directory.path() + "/fold.svg").find("<?xml"), 0u);
    // Written: the results file and the chart; never defaults.vrn.
    EXPECT_FALSE(std::filesystem::exists(directory.path() + "/defaults.vrn"));
}

TEST(CommandsEndToEnd, ExitStatusesAndStreams) {
    TempDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    const struct {
        std::string line;
        int status;
        bool out_empty;
    } cases[] = {
        {"$VORN --help", 0, false},
        {"$VORN -h", 0, false},
        {"$VORN report", 64, true},
        {"$VORN nothing", 64, true},
        {"$VORN report missing.vrf", 66, true},
        {"$VORN import --blank 40 --basal 1 -o x.vrf '" + kExports + "sheet.csv' && " +
             "$VORN import --blank 40 --basal 1 -o x.vrf '" + kExports + "sheet.csv'",
         73, true},
        {"$VORN report --format csv x.vrf >/dev/full", 74, true},
    };
    for (const auto& c : cases) {
        const Shell shell = sh(directory.path(), c.line);
        EXPECT_EQ(shell.status, c.status) << c.line << "\n" << shell.err;
        EXPECT_EQ(shell.out.empty(), c.out_empty) << c.line;
        EXPECT_EQ(shell.err.empty(), c.status == 0) << c.line << "\n" << shell.err;
    }
    std::filesystem::remove(directory.path() + "/x.vrf");
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

TEST(CommandsEndToEnd, OutputFileIsWholeAndEqualToStandardOutput) {
    TempDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    ASSERT_EQ(sh(directory.path(), "$VORN import --blank-sample Blank --basal ctrl -o P.VRF '" +
                                       kExports + "microplate.txt'")
                  .status,
              0);
    const Shell piped = sh(directory.path(), "$VORN summary --format csv P.VRF");
    ASSERT_EQ(piped.status, 0);
    const Shell written = sh(directory.path(), "$VORN summary --format csv -o s.csv P.VRF");
    ASSERT_EQ(written.status, 0);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(read_text(directory.path() + "/s.csv"), piped.out);
    EXPECT_EQ(written.err, "vorn: toluene 500 \u00B5l added, 400 \u00B5l removed (built-in)\n");
}

// A PDF goes into a file or a pipe, never onto the terminal, whose user would see binary.
TEST(CommandsEndToEnd, PdfIntoAPipeOrAFileButNotOntoATerminal) {
    TempDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    ASSERT_EQ(sh(directory.path(), "$VORN import --blank-sample Blank --basal ctrl -o P.VRF '" +
                                       kExports + "microplate.txt'")
                  .status,
              0);
    const Shell piped = sh(directory.path(), "$VORN report --format pdf P.VRF | head -c 5");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, "%PDF-");
    const Shell written = sh(directory.path(),
                             "$VORN report --format pdf -o p.pdf P.VRF && pdfinfo p.pdf | "
                             "grep -E '^(Title|Pages):'");
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "Title:           P.VRF\nPages:           2\n");
    // On a terminal: refused, and nothing written to it but the message.
    const std::string script = directory.path() + "/pdf_to_terminal.sh";
    std::ofstream(script) << "#!/bin/sh\nexec '" << vorn_binary()
                          << "' report --format pdf P.VRF\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    VtermSession term;
    ASSERT_TRUE(term.start(script, {}, directory.path()));
    EXPECT_TRUE(term.wait_for_text(1, 1, "vorn: a PDF is not shown on a terminal"))
        << term.screen_dump();
    const int status = term.wait_exit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 64);
    EXPECT_EQ(term.output().find("%PDF"), std::string::npos);
}

}  // namespace
