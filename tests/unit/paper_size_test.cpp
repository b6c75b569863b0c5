// The system's paper: libpaper's name for it when the system gives one, else the locale's.
#include "platform/paper_size.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/harness.h"

namespace {

// Sets an environment variable for one test and puts it back afterwards.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        const char* previous = std::getenv(name);
        had_ = previous != nullptr;
        previous_ = had_ ? previous : "";
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (had_) {
            setenv(name_, previous_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    bool had_ = false;
    std::string previous_;
};

struct PaperCase {
    const char* name;
    const char* papersize;   // PAPERSIZE, or nullptr
    const char* file_holds;  // what the PAPERCONF file holds, or nullptr for no file
    const char* library;     // libpaper to load
    double width;
    double height;
};

class PaperSizeTest : public VornTest, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(PaperSizeTest, NamedPaperElseLocaleElseA4) {
    const PaperCase& paper = GetParam();
    const std::string file = directory + "/papersize";
    if (paper.file_holds != nullptr) {
        write_file(file, paper.file_holds);
    }
    const ScopedVariable papersize("PAPERSIZE", paper.papersize);
    const ScopedVariable paperconf("PAPERCONF", file.c_str());
    // The tests' locale is C (or C.UTF-8), whose paper is A4.
    const ScopedVariable all("LC_ALL", nullptr);
    const ScopedVariable lc_paper("LC_PAPER", "C");
    const PaperSize size = system_paper_size(paper.library);
    EXPECT_NEAR(size.width, paper.width, 0.01);
    EXPECT_NEAR(size.height, paper.height, 0.01);
}

constexpr double kA4Width = 595.276;
constexpr double kA4Height = 841.89;

INSTANTIATE_TEST_SUITE_P(
    Systems, PaperSizeTest,
    ::testing::Values(
        PaperCase{"PapersizeVariable", "letter", nullptr, "libpaper.so.1", 612.0, 792.0},
        PaperCase{"PapersizeOverFile", "legal", "a5\n", "libpaper.so.1", 612.0, 1008.0},
        PaperCase{"PaperconfFile", nullptr, "a5\n", "libpaper.so.1", 419.528, 595.276},
        PaperCase{"FileWithComment", nullptr, "# the lab's paper\nletter\n", "libpaper.so.1", 612.0,
                  792.0},
        // Without a file libpaper would answer with its own default, letter: the locale's
        // paper is the system's word then.
        PaperCase{"NoFileIsTheLocales", nullptr, nullptr, "libpaper.so.1", kA4Width, kA4Height},
        PaperCase{"UnknownNameIsTheLocales", "no-such-paper", nullptr, "libpaper.so.1", kA4Width,
                  kA4Height},
        PaperCase{"NoLibpaperIsTheLocales", "letter", nullptr, "libpaper-not-installed.so.1",
                  kA4Width, kA4Height},
        PaperCase{"NotLibpaperIsTheLocales", "letter", nullptr, "libc.so.6", kA4Width, kA4Height}),
    [](const ::testing::TestParamInfo<PaperCase>& paper_case) {
        return std::string(paper_case.param.name);
    });

// A locale whose paper is US letter (216 x 279 mm), made for the test: the machine may
// have no such locale installed.
TEST_F(VornTest, LocalesPaperWhereNoPaperIsNamed) {
    write_file("paper.def", "LC_PAPER\nheight 279\nwidth 216\nEND LC_PAPER\n");
    const std::string made = directory + "/locales/letterlab";
    const std::string command = "mkdir -p locales && localedef -c -i ./paper.def -f UTF-8 " + made +
                                " >/dev/null 2>&1; test -f " + made + "/LC_PAPER";
    if (std::system(command.c_str()) != 0) {
        GTEST_SKIP() << "localedef cannot make a locale here";
    }
    const std::string locales = directory + "/locales";
    const ScopedVariable locpath("LOCPATH", locales.c_str());
    const ScopedVariable all("LC_ALL", nullptr);
    const ScopedVariable lc_paper("LC_PAPER", "letterlab");
    const ScopedVariable papersize("PAPERSIZE", nullptr);
    const std::string no_file = directory + "/no-papersize";
    const ScopedVariable paperconf("PAPERCONF", no_file.c_str());
    const PaperSize size = system_paper_size();
    EXPECT_NEAR(size.width, 216.0 * 72.0 / 25.4, 0.01);
    EXPECT_NEAR(size.height, 279.0 * 72.0 / 25.4, 0.01);
}

}  // namespace
