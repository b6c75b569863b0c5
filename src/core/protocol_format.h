// The protocol file: the template of a recurring experiment (cell line, CAT target, basal-level
// entry and the sample names), without counts.
#pragma once

#include <string>
#include <string_view>

#include "core/assay.h"

namespace vorn {

// Reads a protocol file's bytes. Values and names are read whole, as in a results file. The
// names run to the end line (a name beginning with ENDHER ends them), at most 102 lines
// are read, and the first 100 names are kept. A missing marker or a file that ends early
// makes the file unreadable.
Parsed<Protocol> read_protocol_file(std::string_view bytes, const std::string& file_name);

// The exact bytes of the protocol file `file_name` (also its first line), CR LF line ends.
std::string write_protocol_file(const Protocol& protocol, const std::string& file_name);

// The protocol as reading its file gives it back (see as_stored for an assay).
Protocol as_stored(const Protocol& protocol);

}  // namespace vorn
