// What the three file-reader fuzz targets share: a private working directory, a fresh
// data set and scripted console for every input, and the data set's rules checked after
// every file the reader accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "support/scripted_console.h"

// Writes the fuzzer's bytes as `file_name` in the working directory, runs `reader` on a
// fresh data set with `console` attached, and aborts when a rule is broken afterwards.
// A fatal file error is a valid outcome and ends the input quietly.
void fuzz_one_file(const char* file_name, const std::uint8_t* data, std::size_t size,
                   ScriptedConsole& console, const std::function<void()>& reader);
