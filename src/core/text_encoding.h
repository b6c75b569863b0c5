// Text from other programs (UTF-8, or Latin-1 where it is not UTF-8) and VORN's own code
// page 437 names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

// True when the bytes are well-formed UTF-8.
bool is_utf8(std::string_view bytes);
// How many characters the UTF-8 text holds (not bytes: "ä" is two bytes, one character).
std::size_t utf8_length(std::string_view utf8);
// Latin-1 bytes as UTF-8.
std::string latin1_to_utf8(std::string_view bytes);

// UTF-8 text as code page 437 bytes: a character code page 437 lacks becomes '?', a control
// character (a tab, a line break inside a quoted field) a blank. `replaced` counts the
// characters that became '?'. Text that is not UTF-8 is taken byte by byte as Latin-1.
std::string utf8_to_cp437(std::string_view utf8, int* replaced = nullptr);

}  // namespace vorn
