// Test helpers of the settings and file tests: a new script of keys for a new run, and
// texts expected at screen positions.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "support/scripted_console.h"

// A script ended by the program's waiting cannot be taken up again, so every run that
// goes on further starts with a console of its own.
class FreshConsoles {
  public:
    ScriptedConsole& fresh() {
        consoles_.emplace_back();
        con_attach(&consoles_.back());
        return consoles_.back();
    }

  private:
    std::deque<ScriptedConsole> consoles_;
};

inline ::testing::AssertionResult text_at(int column, int row, const std::string& text) {
    const std::string shown = screen_text(column, row, static_cast<int>(text.size()));
    if (shown == text) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "at (" << column << ", " << row << ") \"" << shown << "\", not \"" << text << "\"";
}
