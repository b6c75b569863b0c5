#include "core/dos_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace vorn {

namespace {

constexpr char kCtrlZ = 26;
// A marker has to begin within this many pieces of where the last read stopped.
constexpr int kMarkerSearchPieces = 8;

}  // namespace

std::string from_dos_text(std::string_view bytes, CtrlZ ctrl_z) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == kCtrlZ && ctrl_z == CtrlZ::kEndsTheFile) {
            break;
        }
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        text += c;
    }
    return text;
}

std::string to_dos_text(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        if (c == '\n') {
            bytes += '\r';
        }
        bytes += c;
    }
    return bytes;
}

void append_format(std::string& text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        const std::size_t old_size = text.size();
        text.resize(old_size + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data() + old_size, static_cast<std::size_t>(length) + 1, format, again);
        text.resize(old_size + static_cast<std::size_t>(length));
    }
    va_end(again);
}

TextReader::TextReader(std::string_view text, std::string file_name)
    : text_(text), file_name_(std::move(file_name)) {}

bool TextReader::next_piece(std::string_view& piece) {
    if (position_ >= text_.size()) {
        last_start_ = text_.size();
        return false;
    }
    const std::size_t most = std::min(kMostPieceLength, text_.size() - position_);
    const std::size_t line_feed = text_.substr(position_, most).find('\n');
    const std::size_t length = line_feed == std::string_view::npos ? most : line_feed + 1;
    piece = text_.substr(position_, length);
    last_start_ = position_;
    position_ += length;
    return true;
}

int TextReader::next_char() {
    if (position_ >= text_.size()) {
        last_start_ = text_.size();
        return -1;
    }
    last_start_ = position_;
    return static_cast<unsigned char>(text_[position_++]);
}

int TextReader::line() const {
    const auto before = text_.substr(0, last_start_);
    return 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
}

bool TextReader::read_lines(const char* keyword, FileError& error) {
    std::string_view piece;
    for (int tried = 0; tried < kMarkerSearchPieces; ++tried) {
        if (!next_piece(piece)) {
            error = this->error(std::string("the file ends before ") + keyword);
            return false;
        }
        if (begins_with(piece, keyword)) {
            return true;
        }
    }
    error = this->error(std::string("no ") + keyword + " within 8 lines");
    return false;
}

bool TextReader::section_value(const char* keyword, std::string_view& value, FileError& error) {
    if (!read_lines(keyword, error)) {
        return false;
    }
    if (!next_piece(value)) {
        error = this->error(std::string("the file ends after ") + keyword);
        return false;
    }
    return true;
}

FileError TextReader::error(std::string what) const {
    return FileError{file_name_, line(), std::move(what)};
}

std::string_view c_text(std::string_view piece) {
    return piece.substr(0, piece.find('\0'));
}

bool begins_with(std::string_view piece, std::string_view keyword) {
    return c_text(piece).substr(0, keyword.size()) == keyword;
}

bool is_end_line(std::string_view piece) {
    return begins_with(piece, "ENDHER");
}

namespace {

std::string_view without_trailing_blanks(std::string_view value) {
    while (!value.empty() &&
           (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) {
        value.remove_suffix(1);
    }
    return value;
}

}  // namespace

std::string copy_string(std::string_view piece, std::size_t capacity) {
    std::string_view value = c_text(piece);
    if (!value.empty() && value.back() == '\n') {
        value.remove_suffix(1);
    }
    // Blanks that the cut leaves at the end go too, so that a value read never ends in one.
    value = without_trailing_blanks(without_trailing_blanks(value).substr(0, capacity));
    return std::string(value);
}

}  // namespace vorn
