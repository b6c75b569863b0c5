// What the fuzz targets of the pure file readers check on every input a reader accepts: the
// value written and read again is the value as its file holds it, and writing that gives the
// same bytes again.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/assay.h"

template <class Value, class Read, class Write, class Stored>
void check_round_trip(const vorn::Parsed<Value>& parsed, Read read, Write write, Stored stored) {
    if (!parsed.ok()) {
        return;  // a damaged file: refused with an error, a valid outcome
    }
    const std::string bytes = write(*parsed.value);
    const vorn::Parsed<Value> again = read(bytes);
    if (!again.ok()) {
        std::fprintf(stderr, "the file written cannot be read: %s\n",
                     vorn::describe(again.error).c_str());
        std::abort();
    }
    if (!(*again.value == stored(*parsed.value))) {
        std::fprintf(stderr, "the file written reads back as another value\n");
        std::abort();
    }
    if (write(*again.value) != bytes) {
        std::fprintf(stderr, "writing the value read back gives other bytes\n");
        std::abort();
    }
}
