// Drives VORN on the scripted console, in a fresh temporary directory per test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "support/scripted_console.h"

struct RunResult {
    bool waiting = false;  // the script ran out while the program waited for a key
    bool exited = false;   // the program ended (ESC and the exit sequence, or a fatal error)
    int status = -1;       // its exit status when it ended
    std::string message;   // the message it leaves on standard error
};

// Each test starts with the data set as at program start, the console in its power-on
// state attached to `console`, and an empty current directory of its own.
class VornTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a routine (or the whole program) until it returns, ends the program, or waits
    // for a key after the script has run out.
    RunResult run(const std::function<void()>& routine);
    RunResult run_program();

    // True when the console is in the standard state: whole screen, yellow on the user's
    // background colour.
    static bool in_standard_state();

    ScriptedConsole console;
    std::string directory;

  private:
    std::string previous_directory_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_present(const std::string& path);
// Every name in the current directory, hidden ones (a temporary file left over) included.
std::set<std::string> directory_names();
// DOS text: every '\n' becomes CR LF.
std::string crlf(const std::string& text);
