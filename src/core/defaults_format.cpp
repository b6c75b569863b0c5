#include "core/defaults_format.h"

#include <cmath>

#include "core/decimal.h"
#include "core/dos_text.h"

namespace vorn {

namespace {

// At most this many characters may stand before a #, and before the blank after a volume.
constexpr int kMostBeforePound = 100;
constexpr int kMostVolumeCharacters = 4;

// Skips the file up to and including the next #.
bool find_pound(TextReader& reader, FileError& error) {
    for (int safety = 0;;) {
        const int c = reader.next_char();
        if (c == '#') {
            return true;
        }
        if (c == -1) {
            error = reader.error("the file ends before a #");
            return false;
        }
        if (++safety > kMostBeforePound) {
            error = reader.error("more than 100 characters before a #");
            return false;
        }
    }
}

// A volume field into `field` (filled with "00000" beforehand): its characters up to and
// including the blank that ends it, at most 4 others.
bool read_volume_field(TextReader& reader, char (&field)[6], FileError& error) {
    int index = 0;
    for (int safety = 0;;) {
        const int c = reader.next_char();
        if (c == -1) {
            return true;
        }
        if (c != ' ' && ++safety > kMostVolumeCharacters) {
            error = reader.error("a volume of more than 4 characters");
            return false;
        }
        field[index++] = static_cast<char>(c);
        if (c == ' ') {
            return true;
        }
    }
}

// True when the text begins with a decimal number, as the conversion reads it.
bool holds_a_number(const char* text) {
    const char* p = text;
    while (*p == '\t') {
        ++p;
    }
    if (*p == '+' || *p == '-') {
        ++p;
    }
    return starts_with_digit(p) || (p[0] == '.' && starts_with_digit(p + 1));
}

// The volume as the file is written again and read back: "%0.f" rounds to a whole number.
double as_written(double volume) {
    return std::nearbyint(volume);
}

bool written_back_fits(double volume) {
    return fixed_decimals(volume, 0).size() <= kMostVolumeCharacters;
}

// The volumes must make a correction factor, now and once the file is written again.
bool volumes_usable(const char* added_field, double added, double removed) {
    if (!holds_a_number(added_field) || removed <= 0.0 || !(added > removed)) {
        return false;
    }
    if (!written_back_fits(added) || !written_back_fits(removed)) {
        return false;
    }
    return as_written(removed) > 0.0 && as_written(added) > as_written(removed);
}

bool read_volumes(TextReader& reader, Settings& settings, FileError& error) {
    char t_added_file_st[6] = "00000";
    char t_removed_file_st[6] = "00000";
    if (!find_pound(reader, error) || !read_volume_field(reader, t_added_file_st, error)) {
        return false;
    }
    settings.added = leading_double(t_added_file_st);
    if (!find_pound(reader, error) || !read_volume_field(reader, t_removed_file_st, error)) {
        return false;
    }
    settings.removed = leading_double(t_removed_file_st);
    if (!volumes_usable(t_added_file_st, settings.added, settings.removed)) {
        error = reader.error("the removed volume is not above 0 and below the added one");
        return false;
    }
    return true;
}

bool read_colour(TextReader& reader, Settings& settings, FileError& error) {
    if (!find_pound(reader, error)) {
        return false;
    }
    const int c = reader.next_char();
    if (c < '0' || c > '9') {
        error = reader.error("the background colour is not a digit");
        return false;
    }
    settings.background_color = c - '0';
    return true;
}

}  // namespace

Parsed<Settings> read_defaults_file(std::string_view bytes) {
    TextReader reader(bytes, CtrlZ::kEndsTheFile, kDefaultsFileName);
    Parsed<Settings> parsed;
    Settings settings;
    if (reader.read_lines("BEGINHERE", parsed.error) &&
        read_volumes(reader, settings, parsed.error) &&
        read_colour(reader, settings, parsed.error)) {
        parsed.value = settings;
    }
    return parsed;
}

std::string write_defaults_file(const Settings& settings) {
    std::string text;
    append_format(text, "/%s/\n\n", kDefaultsFileName);
    append_format(text, "/DO NOT EDIT OR MODIFY THIS FILE/\n");
    append_format(text, "/TO CHANGE DEFAULTS USE CHANGE DEFAULTS OPTION FROM ");
    append_format(text, "FROM THE MAIN MENU/\n\n");
    append_format(text, "BEGINHERE\n");
    // "%0.f" of the volumes, written without printf so that no locale changes them.
    text.append("#").append(fixed_decimals(settings.added, 0)).append("  \t\t\t/Toluene added/\n");
    text.append("#")
        .append(fixed_decimals(settings.removed, 0))
        .append("  \t\t\t/Toluene removed/\n");
    append_format(text, "#%d    \t\t\t/Background color/\n", settings.background_color);
    append_format(text, "ENDHERE\n\n");
    append_format(text, "/DO NOT EDIT OR MODIFY THIS FILE/   ");
    return to_dos_text(text);
}

}  // namespace vorn
