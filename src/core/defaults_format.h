// The defaults file "defaults.vrn": the two toluene volumes and the background colour.
#pragma once

#include <string>
#include <string_view>

#include "core/assay.h"

namespace vorn {

constexpr const char* kDefaultsFileName = "defaults.vrn";

// Reads the defaults file's bytes: after the BEGINHERE line (within the first 8 lines), three
// fields each introduced by '#': the added and the removed volume, each at most 4
// characters ended by a blank, and the colour digit. The added volume must be greater than
// the removed one, which must be above 0; and both must stay so, and fit their fields, as
// the file is written again (volumes with no decimals), so that VORN always reads back the
// file it writes.
Parsed<Settings> read_defaults_file(std::string_view bytes);

// The exact bytes of the defaults file for the settings (269 bytes for the built-in ones).
std::string write_defaults_file(const Settings& settings);

}  // namespace vorn
