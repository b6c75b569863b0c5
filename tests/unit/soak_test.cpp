// Random use of the whole program: long streams of random keys across many seeds, each run
// in a fresh directory. After every main-menu command the console must be back in the
// standard state and the data set must keep its rules; the program may end only through
// ESC and the unsaved-results guard (status 0). Every file a run finds was written by VORN
// itself, so a fatal file error (status 1) would be a file VORN cannot read back.
#include <cstdlib>
#include <random>
#include <string>

#include "shell/dataset.h"
#include "shell/shell.h"
#include "support/dataset_rules.h"
#include "support/harness.h"
#include "support/memory_printer.h"

namespace {

std::string observed_failure;
int commands_seen = 0;

void check_after_command() {
    ++commands_seen;
    if (!observed_failure.empty()) {
        return;
    }
    const ConsoleState& s = con_state();
    if (s.win_left != 1 || s.win_top != 1 || s.win_right != 80 || s.win_bottom != 25) {
        observed_failure = "a command left a text window other than the whole screen";
    } else if (s.cursor != CursorShape::kHidden) {
        observed_failure = "a command left the cursor shown";
    } else if (s.background_color != (ds.background_color & 7)) {
        observed_failure = "a command left a background other than the user's";
    } else if (s.text_color != kYellow) {
        observed_failure = "a command left a text colour other than yellow";
    } else {
        observed_failure = data_set_rule_broken();
    }
}

// One random key, weighted toward what moves the program around: menu digits, ENTER and
// ESC, arrows, numbers and short words, and sometimes keys typed ahead.
void add_random_key(ScriptedConsole& script, std::mt19937& random) {
    // Now and then a few keys typed while the program was busy (drawing, playing the tune,
    // showing a message): they are pending when it next discards typed-ahead keys.
    if (random() % 12 == 0) {
        const char pending[] =
            "1234567\r\x1b"
            "y0a";
        std::string burst;
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
            burst += pending[random() % (sizeof pending - 1)];
        }
        script.type_at(0, burst);
        return;
    }
    const int kind = static_cast<int>(random() % 100);
    if (kind < 25) {
        script.key('1' + static_cast<int>(random() % 7));
    } else if (kind < 40) {
        script.enter();
    } else if (kind < 47) {
        script.escape();
    } else if (kind < 57) {
        const int scans[] = {kScanUp, kScanDown, kScanLeft, kScanRight, kScanHome, kScanF1};
        script.extended(scans[random() % 6]);
    } else if (kind < 77) {
        script.key('0' + static_cast<int>(random() % 10));
    } else if (kind < 82) {
        script.key(kKeyBackspace);
    } else if (kind < 85) {
        script.key(random() % 2 ? '.' : 'e');
    } else if (kind < 90) {
        script.key(random() % 2 ? 'y' : 'n');
    } else if (kind < 92) {
        script.key(static_cast<int>(1 + random() % 255));
    } else {
        script.key('a' + static_cast<int>(random() % 26));
    }
}

// VORN_SOAK_SEEDS=N runs seeds 1 to N; VORN_SOAK_SEED=S replays seed S alone.
int environment_number(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : fallback;
}

using SoakTest = VornTest;

TEST_F(SoakTest, RandomKeysNeverBreakTheProgram) {
    constexpr int kKeysPerRun = 4000;
    std::string printed;
    printer_print_into(&printed);
    menu_command_observer = check_after_command;
    long total_keys = 0;
    const int replay = environment_number("VORN_SOAK_SEED", 0);
    const int first_seed = replay > 0 ? replay : 1;
    const int seeds = replay > 0 ? 1 : environment_number("VORN_SOAK_SEEDS", 150);
    for (int seed = first_seed; seed < first_seed + seeds; ++seed) {
        TearDown();
        SetUp();
        std::mt19937 random(static_cast<unsigned>(seed));
        ScriptedConsole script;
        for (int i = 0; i < kKeysPerRun; ++i) {
            add_random_key(script, random);
        }
        observed_failure.clear();
        // When the program ends, the user starts it again in the same directory, until
        // every key of the stream has been typed.
        for (int start = 1; script.keys_left() > 0; ++start) {
            reset_data_set();
            con_attach(&script);
            const RunResult result = run_program();
            ASSERT_EQ(observed_failure, "") << "seed " << seed << ", start " << start;
            if (result.exited) {
                ASSERT_EQ(result.status, 0) << "seed " << seed << ", start " << start;
            }
            printed.clear();
        }
        total_keys += kKeysPerRun;
    }
    menu_command_observer = nullptr;
    printer_print_into(nullptr);
    RecordProperty("random_keys", std::to_string(total_keys));
    std::printf("soak: %d seeds, %ld random keys, %d menu passes\n", seeds, total_keys,
                commands_seen);
}

}  // namespace
