/*
 * Formats a FileError as one message, such as "a.csv:3: bad count".
 */
#include "core/assay.h"

namespace vorn {

std::string describe(const FileError& error) {
    return error.file + ":" + std::to_string(error.line) + ": " + error.what;
}

}  // namespace vorn
