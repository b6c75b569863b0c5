// Code page 437, the PC's character set, and its Unicode equivalents.
#pragma once

// The glyph a cell byte shows. Byte 0 and byte 255 show as a blank.
char32_t cp437_to_unicode(unsigned char byte);
// The ASCII character (0x20 to 0x7E) that comes closest to the glyph a cell byte shows.
char cp437_to_ascii(unsigned char byte);
// The byte for a typed character, or -1 when code page 437 has no such character.
int unicode_to_cp437(char32_t code_point);
