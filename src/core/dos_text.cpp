#include "core/dos_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace vorn {

namespace {

constexpr char kCtrlZ = 26;
// A marker has to begin within this many pieces of where the last read stopped.
constexpr int kMarkerSearchPieces = 8;

}  // namespace

std::string to_dos_text(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 8);
    for (std::size_t from = 0;;) {
        const std::size_t line_feed = text.find('\n', from);
        if (line_feed == std::string_view::npos) {
            bytes.append(text.substr(from));
            return bytes;
        }
        bytes.append(text.substr(from, line_feed - from));
        bytes.append("\r\n");
        from = line_feed + 1;
    }
}

void append_format(std::string& text, const char* format, ...) {
    // Most pieces of VORN's files are short: one formatting into a buffer on the stack, and a
    // second one only for a longer piece.
    char buffer[256];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
        text.append(buffer, static_cast<std::size_t>(length));
    } else if (length > 0) {
        const std::size_t old_size = text.size();
        text.resize(old_size + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data() + old_size, static_cast<std::size_t>(length) + 1, format, again);
        text.resize(old_size + static_cast<std::size_t>(length));
    }
    va_end(again);
}

TextReader::TextReader(std::string_view bytes, CtrlZ ctrl_z, std::string file_name)
    : bytes_(ctrl_z == CtrlZ::kEndsTheFile ? bytes.substr(0, bytes.find(kCtrlZ)) : bytes),
      file_name_(std::move(file_name)) {
    piece_.reserve(kMostPieceLength);
}

int TextReader::take() {
    if (position_ >= bytes_.size()) {
        return -1;
    }
    const char c = bytes_[position_++];
    if (c == '\r' && position_ < bytes_.size() && bytes_[position_] == '\n') {
        ++position_;
        return '\n';
    }
    return static_cast<unsigned char>(c);
}

bool TextReader::next_piece(std::string_view& piece) {
    line_ = line_feeds_ + 1;
    if (position_ >= bytes_.size()) {
        return false;
    }
    // Only a line end can stop a piece short, and a CR LF pair is one character: the piece
    // is the file's own bytes, but for a CR LF at its end, which reads as a line feed. The
    // 79 characters of a piece can take 80 bytes when the last two are CR LF.
    const char* rest = bytes_.data() + position_;
    const std::size_t left = bytes_.size() - position_;
    const std::size_t searched = std::min(kMostPieceLength + 1, left);
    const auto* line_feed = static_cast<const char*>(std::memchr(rest, '\n', searched));
    const std::size_t at = line_feed != nullptr ? static_cast<std::size_t>(line_feed - rest) : left;
    const bool after_cr = line_feed != nullptr && at > 0 && rest[at - 1] == '\r';
    if (line_feed == nullptr || (at == kMostPieceLength && !after_cr)) {
        // No line end within the piece: 79 bytes of a longer line, or the file's last bytes.
        piece = std::string_view(rest, std::min(kMostPieceLength, left));
        position_ += piece.size();
        return true;
    }
    ++line_feeds_;
    position_ += at + 1;
    if (after_cr) {
        piece_.assign(rest, at - 1);
        piece_ += '\n';
        piece = piece_;
    } else {
        piece = std::string_view(rest, at + 1);
    }
    return true;
}

int TextReader::next_char() {
    line_ = line_feeds_ + 1;
    const int c = take();
    if (c == '\n') {
        ++line_feeds_;
    }
    return c;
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
