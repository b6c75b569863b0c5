// The batch commands in the real binary, as a shell runs them: piped into each other and
// into other tools, with their exit statuses, and never a terminal or a defaults file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// A plate grid named by its plate map, piped in; the summary groups the wells by name.
TEST(CommandsEndToEnd, PlateGridWithItsMapThroughPipes) {
    TempDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    Shell shell = sh(directory.path(), "cat '" + kExports + "plate96.txt' | $VORN import " +
                                           "--blank-sample Blank --basal ctrl --plate-map '" +
                                           kExports + "plate96_wells.csv' -o PLATE.VRF -");
    ASSERT_EQ(shell.status, 0) << shell.err;
    EXPECT_EQ(shell.err, "");
    shell = sh(directory.path(),
               "$VORN summary --format csv PLATE.VRF 2>/dev/null | python3 -c 'import csv,sys; "
               "print(\" \".join(r[\"name\"] + \"=\" + r[\"n\"] for r in "
               "csv.DictReader(sys.stdin)))'");
    ASSERT_EQ(shell.status, 0) << shell.err;
    EXPECT_EQ(shell.out, "ctrl=2 TPA=2 half=1\n");
    // Names the results file would merge: refused, and nothing written.
    shell = sh(directory.path(), "$VORN import --blank-sample Blank --basal vehicle -o DEX.VRF '" +
                                     kExports + "long_names.csv'");
    EXPECT_EQ(shell.status, 65);
    EXPECT_NE(shell.err.find("--rename 'dexamethasone 10nM=NEW'"), std::string::npos) << shell.err;
    EXPECT_FALSE(std::filesystem::exists(directory.path() + "/DEX.VRF"));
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
        // More than 1 MiB is no file of VORN's, from a file or from standard input alike.
        {"head -c 2000000 /dev/zero > big.vrf && $VORN report big.vrf; s=$?; rm big.vrf; exit $s",
         65, true},
        {"head -c 2000000 /dev/zero | $VORN report -", 65, true},
        {"head -c 2000000 /dev/zero | $VORN import --blank 40 --basal 1 -o y.vrf -", 65, true},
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

// A results file whose names hold a terminal's control sequences, shown by "vorn report" in
// a terminal: the screen shows their glyphs, and what stood on it before stays there.
TEST(CommandsEndToEnd, AHostileResultsFileInATerminalShowsGlyphsAndClearsNothing) {
    TempDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    {
        std::ofstream file(directory.path() + "/HOSTILE.VRF", std::ios::binary);
        file << "HOSTILE.VRF\r\n\r\n//DO NOT EDIT THIS FILE!!!\r\n\r\nBEGINHERECELLLINE\r\n"
                "\x1b]0;own\x07\r\n\r\nBEGINHERETARGET\r\nT\r\n\r\nBEGINHEREBLANK\r\n"
                "40.000000\r\n\r\nBEGINHEREBASALLEVEL\r\n1\r\n\r\nBEGINHERESAMPLES\r\n"
                "ba\x1b[2J\x1b[Hsal\r\n200.000000\r\nENDHERE\r\n";
    }
    const std::string script = directory.path() + "/show.sh";
    {
        std::ofstream file(script);
        file << "#!/bin/sh\necho BEFORE THE REPORT\n'" << vorn_binary()
             << "' report HOSTILE.VRF\necho \"status $?\"\nsleep 1\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    VtermSession terminal(100, 40);
    ASSERT_TRUE(terminal.start(script, {}, directory.path()));
    ASSERT_TRUE(terminal.wait_for([&] { return terminal.screen_contains("status 0"); }))
        << terminal.screen_dump();
    EXPECT_EQ(terminal.row_text(1).substr(0, 17), "BEFORE THE REPORT") << terminal.screen_dump();
    EXPECT_TRUE(terminal.screen_contains("ba\u2190[2J\u2190[Hsal")) << terminal.screen_dump();
    EXPECT_TRUE(terminal.screen_contains("Cell line used was \u2190]0;own\u2022"))
        << terminal.screen_dump();
    terminal.wait_exit();
}

TEST(CommandsEndToEnd, ANumberOptionThatIsNotDecimalIsAUsageError) {
    TempDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    const Shell shell = sh(directory.path(), "$VORN report --added 0x1F4 --removed 400 x.vrf");
    EXPECT_EQ(shell.status, 64);
    EXPECT_EQ(shell.out, "");
    EXPECT_EQ(shell.err.substr(0, shell.err.find('\n')),
              "vorn: --added: \"0x1F4\" is not a whole decimal number");
}

// Three experiments from the counter to the pooled folds: each export imported, the results
// files pooled, the csv read by Python's csv module, then normalised by a table.
TEST(CommandsEndToEnd, ThreeExperimentsFromExportsToPooledFolds) {
    TempDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    // Net counts (factor 1.25, corrected blank 50): ctrl 200, dex 800 / 400 / 1600.
    Shell shell = sh(directory.path(),
                     "printf 'name,cpm\\nctrl,200\\ndex,680\\n' >e1.csv && "
                     "printf 'name,cpm\\nctrl,200\\ndex,360\\n' >e2.csv && "
                     "printf 'name,cpm\\nctrl,200\\ndex,1320\\n' >e3.csv && "
                     "for e in e1 e2 e3; do $VORN import --blank 40 --basal ctrl "
                     "--name-column name --cpm-column cpm -o $e.vrf $e.csv || exit 1; done");
    ASSERT_EQ(shell.status, 0) << shell.err;
    shell = sh(directory.path(),
               "$VORN experiment --format csv e1.vrf e2.vrf e3.vrf | python3 -c 'import csv,sys; "
               "print(\" \".join(r[\"name\"] + \"=\" + r[\"geo_mean_fold\"] + \"/\" + r[\"p\"] "
               "for r in csv.DictReader(sys.stdin)))'");
    ASSERT_EQ(shell.status, 0) << shell.err;
    // dex: log2 folds 2, 1, 3, geometric mean 4, t = 2 sqrt(3), p = 1 - sqrt(6/7).
    EXPECT_EQ(shell.out.substr(0, 25), "ctrl=1/ dex=4/0.074179900") << shell.out;
    EXPECT_EQ(shell.err,
              "vorn: toluene 500 \u00B5l added, 400 \u00B5l removed (built-in), not normalised\n");
    // dex of e3 over 4: folds 4, 2, 2.
    shell =
        sh(directory.path(),
           "printf 'file\\tentry\\tvalue\\ne1.vrf\\t1\\t1\\ne1.vrf\\t2\\t1\\n"
           "e2.vrf\\t1\\t1\\ne2.vrf\\t2\\t1\\n./e3.vrf\\t1\\t1\\n./e3.vrf\\t2\\t4\\n' >bgal.tsv && "
           "$VORN experiment --per-file --normalise bgal.tsv -o pooled.txt e1.vrf e2.vrf ./e3.vrf"
           " && cat pooled.txt");
    ASSERT_EQ(shell.status, 0) << shell.err;
    // On an 80-column terminal: the files' line broken before the normalisation.
    EXPECT_EQ(shell.out.substr(0, shell.out.find("\nFile")),
              "e1.vrf, e2.vrf, ./e3.vrf: toluene 500 \u00B5l added, 400 \u00B5l removed "
              "(built-in),\n  normalised by bgal.tsv");
    EXPECT_NE(shell.out.find("\n./e3.vrf dex               1    400.00   2.00\n"),
              std::string::npos)
        << shell.out;
}

// The README's path to its end: three exports, three results files, one figure for a slide.
TEST(CommandsEndToEnd, ThreeExperimentsToAFigure) {
    TempDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    Shell shell = sh(directory.path(),
                     "for e in 680 360 1320; do printf 'name,cpm\\nctrl,200\\ndex,%s\\n' $e "
                     ">e$e.csv && $VORN import --blank 40 --basal ctrl -o e$e.vrf e$e.csv || "
                     "exit 1; done && $VORN chart --experiment --log -o figure.png e680.vrf "
                     "e360.vrf e1320.vrf && $VORN chart --experiment -o - e680.vrf e360.vrf "
                     "e1320.vrf | grep -c 'class=\"point\"'");
    ASSERT_EQ(shell.status, 0) << shell.err;
    EXPECT_EQ(shell.err, "");
    EXPECT_EQ(shell.out, "6\n");  // three experiments' dots over each of the two bars
    const std::string png = read_text(directory.path() + "/figure.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(png[at]); };
    EXPECT_EQ((byte(16) << 24) | (byte(17) << 16) | (byte(18) << 8) | byte(19), 1600);
}

// Outputs that are not files, as a shell gives them: standard output by its name, a FIFO
// with a reader, a closed or full standard output for --help and --version.
TEST(CommandsEndToEnd, OutputsThatAreStreams) {
    TempDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    ASSERT_EQ(sh(directory.path(), "$VORN import --blank-sample Blank --basal ctrl -o P.VRF '" +
                                       kExports + "microplate.txt'")
                  .status,
              0);
    const Shell piped = sh(directory.path(), "$VORN report --format csv P.VRF");
    ASSERT_EQ(piped.status, 0);
    // Standard output by its name, through a link of the test's own (a program that replaced
    // what it is given would replace only the link, never /dev/stdout itself).
    Shell shell = sh(directory.path(),
                     "ln -s /dev/stdout out && $VORN report --format csv -o out P.VRF | cat && "
                     "test -L out && rm out");
    EXPECT_EQ(shell.status, 0) << shell.err;
    EXPECT_EQ(shell.out, piped.out);
    // The reader gives up after 10 s, should nothing ever open the FIFO for writing.
    shell = sh(directory.path(),
               "mkfifo pipe && { timeout 10 cat pipe > got & } && $VORN report --format csv -o "
               "pipe P.VRF && wait && test -p pipe && cat got && rm pipe got");
    EXPECT_EQ(shell.status, 0) << shell.err;
    EXPECT_EQ(shell.out, piped.out);
    // Its own input is never an output, --force or not.
    shell = sh(directory.path(), "$VORN report --force -o P.VRF P.VRF");
    EXPECT_EQ(shell.status, 73);
    EXPECT_EQ(shell.err.find("vorn: P.VRF: is the same file as the input P.VRF"), 0u) << shell.err;
    for (const std::string line : {"$VORN --help >&-", "$VORN --version >/dev/full", "$VORN -V >&-",
                                   "$VORN report --help >/dev/full"}) {
        shell = sh(directory.path(), line);
        EXPECT_EQ(shell.status, 74) << line;
        EXPECT_EQ(shell.err, "vorn: standard output cannot be written\n") << line;
    }
    // Standard output or error by name when that stream is closed: nothing is written, and
    // the status says so (the closed stream has /dev/null in its place).
    const std::string closed =
        ": is standard output, which is closed: nothing can be written there\n";
    for (const auto& [line, error] : std::vector<std::pair<std::string, std::string>>{
             {"$VORN report -o /dev/stdout P.VRF >&-", "vorn: /dev/stdout" + closed},
             {"$VORN summary --format json -o /dev/fd/1 P.VRF >&-", "vorn: /dev/fd/1" + closed},
             {"ln -s /dev/stdout so && $VORN chart -o so P.VRF >&-; s=$?; rm so; exit $s",
              "vorn: so" + closed},
             {"$VORN experiment -o /proc/self/fd/1 P.VRF >&-", "vorn: /proc/self/fd/1" + closed},
             {"$VORN report -o /dev/stderr P.VRF 2>&-", ""},
         }) {
        shell = sh(directory.path(), line);
        EXPECT_EQ(shell.status, 74) << line;
        EXPECT_EQ(shell.err, error) << line;
    }
    EXPECT_EQ(std::filesystem::directory_iterator(directory.path())->path().filename(), "P.VRF");
}

}  // namespace
