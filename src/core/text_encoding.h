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

// Any text from outside VORN made safe to show on a terminal or to write into a text: a
// file's name, a word of the command line, a field of a counter's export, a message that
// holds them. Well-formed UTF-8 is kept; each byte that is not UTF-8 becomes U+FFFD; a
// control character (C0 and DEL) becomes the glyph the screen shows for that byte (ESC is
// "←", a line feed "◙"), a C1 control U+FFFD. So the result is well-formed UTF-8 that can
// neither move a terminal's cursor nor break a line. VORN's own names, cell lines and
// targets are code page 437 bytes: cp437_to_utf8 (cp437.h) shows every one of those bytes
// as its glyph.
std::string printable_utf8(std::string_view text);

// UTF-8 text as code page 437 bytes: a character code page 437 lacks becomes the one that
// stands for it in DOS text (nearest_cp437, cp437.h), else '?'; a control character (a tab,
// a line break inside a quoted field) a blank. `replaced` counts the characters that became
// '?', `nearest` those that became another. Text that is not UTF-8 is taken byte by byte as
// Latin-1.
std::string utf8_to_cp437(std::string_view utf8, int* replaced = nullptr, int* nearest = nullptr);

}  // namespace vorn
