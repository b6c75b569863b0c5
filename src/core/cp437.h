// Code page 437, the PC's character set, and its Unicode equivalents: the screen shows these
// glyphs, and VORN's files hold names as these bytes.
#pragma once

#include <string>
#include <string_view>

// The glyph a cell byte shows. Byte 0 and byte 255 show as a blank.
char32_t cp437_to_unicode(unsigned char byte);
// The ASCII character (0x20 to 0x7E) that comes closest to the glyph a cell byte shows.
char cp437_to_ascii(unsigned char byte);
// The byte for a typed character, or -1 when code page 437 has no such character.
int unicode_to_cp437(char32_t code_point);
// For a character code page 437 lacks, the byte that stands for it in DOS text (Greek beta
// as the sharp s the PC draws alike, Greek mu as the micro sign, dashes as '-', curly quotes
// as straight ones); -1 when none does.
int nearest_cp437(char32_t code_point);
// Appends a code point as UTF-8.
void append_utf8(std::string& out, char32_t code_point);
// A run of code page 437 bytes as UTF-8 text.
std::string cp437_to_utf8(const std::string& bytes);
// Appends a run of code page 437 bytes as UTF-8 text (what cp437_to_utf8 gives).
void append_cp437_as_utf8(std::string& out, std::string_view bytes);
