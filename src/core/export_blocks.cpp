// Key/value blocks: one block of lines such as "Sample Name: ctrl" and "CPM: 1234.5" per
// sample, the blocks set apart by empty lines or begun again by a key the block already
// has. Lines of a block that are no key and value (a spectrum) are passed over.
#include <algorithm>
#include <unordered_set>

#include "core/export_layout.h"

namespace vorn {

namespace {

// A key and its value, as views of the export's text.
struct Pair {
    int line = 0;
    std::string_view key;
    std::string_view value;
    std::string compared;  // the key as keys are compared
    bool counts = false;   // the key names the counts
};

bool starts_with_number(std::string_view text) {
    return !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-' ||
                             text[0] == '+' || text[0] == '.');
}

// A line as a key and a value set apart by ':', ';', '=' or a tab; false for any other line
// and for a key that is a number (a spectrum's channel).
bool split_pair(std::string_view line, std::string_view& key, std::string_view& value) {
    const char* const begin = line.data();
    const char* at = begin;
    while (at != begin + line.size() && *at != ':' && *at != ';' && *at != '=' && *at != '\t') {
        ++at;
    }
    const auto mark = static_cast<std::size_t>(at - begin);
    if (mark == line.size()) {
        return false;
    }
    const std::string_view key_text = trimmed(line.substr(0, mark));
    if (key_text.empty() || starts_with_number(key_text)) {
        return false;
    }
    key = key_text;
    value = trimmed(line.substr(mark + 1));
    return true;
}

class KeyBlockReader {
  public:
    KeyBlockReader(std::string_view text, const std::string& file_name,
                   const ExportOptions& options)
        : text_(text), file_name_(file_name), options_(options) {}

    Parsed<ExportTable> read() {
        TextCursor cursor(text_);
        std::vector<Pair> block;
        int last_line = 1;
        while (!cursor.at_end() && !ended_) {
            const int line = cursor.line();
            last_line = line;
            const std::string_view content = cursor.take_line();
            Pair pair{line, {}, {}, "", false};
            if (trimmed(content).empty()) {
                end_block(block);
            } else if (split_pair(content, pair.key, pair.value)) {
                pair.compared = column_key(pair.key);
                pair.counts =
                    may_name_counts(pair.key, options_) && is_counts_name(pair.key, options_);
                // A key the block has already begins the next one.
                if (!keys_.insert(pair.compared).second) {
                    end_block(block);
                    keys_.insert(pair.compared);
                }
                block.push_back(std::move(pair));
            }
        }
        end_block(block);
        Parsed<ExportTable> parsed;
        if (error_.line == 0 && table_.entries.empty()) {
            error_ = FileError{file_name_, last_line,
                               "no block of key/value lines holds counts (a key " +
                                   counts_column_names(options_) +
                                   "); --cpm-column NAME names the key, --layout rows, grid or "
                                   "fixed reads another layout"};
        }
        if (error_.line != 0) {
            parsed.error = error_;
            return parsed;
        }
        parsed.value = std::move(table_);
        return parsed;
    }

  private:
    void end_block(std::vector<Pair>& block) {
        if (!block.empty() && !ended_ && error_.line == 0) {
            take_block(block);
        }
        block.clear();
        keys_.clear();
    }

    void take_block(const std::vector<Pair>& block) {
        const bool with_counts =
            std::any_of(block.begin(), block.end(), [](const Pair& pair) { return pair.counts; });
        if (!with_counts && table_.entries.empty()) {
            return;  // run information before the first sample
        }
        std::vector<std::string> keys;
        for (const Pair& pair : block) {
            keys.emplace_back(pair.key);
        }
        const auto counts = find_counts_column(keys, options_);
        bool missing = false;
        const auto names = find_names_column(keys, options_, missing);
        if (!counts) {
            if (!table_.entries.empty() && names) {
                table_.notes.push_back({block.front().line, "no counts; the block is skipped"});
            }
            return;
        }
        const Pair& count = block[*counts];
        if (table_.entries.empty()) {
            table_.header_line = block.front().line;
            if (counts_column_number(options_)) {
                table_.notes.push_back({count.line, "--cpm-column " + options_.cpm_column +
                                                        " numbers a column of a row table: the "
                                                        "blocks' key " +
                                                        printable_utf8(count.key) + " is read"});
            }
        }
        if (missing) {
            error_ = FileError{file_name_, block.front().line,
                               "the block has no key " + printable_utf8(options_.name_column) +
                                   "; --name-column names another"};
            return;
        }
        if (names && is_summary_name(block[*names].value)) {
            table_.notes.push_back(summary_note(block[*names].line, block[*names].value));
            ended_ = true;
            return;
        }
        if (count.value.empty() || count.value == "-") {
            table_.notes.push_back({count.line, "no counts; the block is skipped"});
            return;
        }
        ExportEntry entry{count.line, "", std::string(count.value)};
        if (table_.entries.empty()) {
            if (names && names_by_position(keys, options_)) {
                table_.names_from_position = keys[*names];
            }
            table_.numbered = !names;
        }
        if (names) {
            entry.name = std::string(block[*names].value);
        } else {
            entry.name = numbered_name(table_.entries.size() + 1);
        }
        table_.entries.push_back(std::move(entry));
    }

    std::string_view text_;
    const std::string& file_name_;
    const ExportOptions& options_;
    ExportTable table_;
    FileError error_;
    bool ended_ = false;                    // by a summary block
    std::unordered_set<std::string> keys_;  // of the block being read, as compared
};

}  // namespace

namespace {

// The value of a key/value line whose key names the counts; nothing for any other line.
std::optional<std::string_view> counts_value(std::string_view line, const ExportOptions& options) {
    std::string_view key;
    std::string_view value;
    if (split_pair(line, key, value) && may_name_counts(key, options) &&
        is_counts_name(key, options)) {
        return value;
    }
    return std::nullopt;
}

}  // namespace

bool is_counts_pair(std::string_view line, const ExportOptions& options) {
    const auto value = counts_value(line, options);
    return value && is_number(*value);
}

bool is_counts_key_line(std::string_view line, const ExportOptions& options) {
    return counts_value(line, options).has_value();
}

Parsed<ExportTable> read_key_blocks(std::string_view text, const std::string& file_name,
                                    const ExportOptions& options) {
    return KeyBlockReader(text, file_name, options).read();
}

}  // namespace vorn
