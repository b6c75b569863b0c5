// Key/value blocks: one block of lines such as "Sample Name: ctrl" and "CPM: 1234.5" per
// sample, the blocks set apart by empty lines or begun again by a key the block already
// has. Lines of a block that are no key and value (a spectrum) are passed over.
#include <algorithm>

#include "core/export_layout.h"

namespace vorn {

namespace {

struct Pair {
    int line = 0;
    std::string key;
    std::string value;
};

bool starts_with_number(std::string_view text) {
    return !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-' ||
                             text[0] == '+' || text[0] == '.');
}

// A line as a key and a value set apart by ':', ';', '=' or a tab; false for any other line
// and for a key that is a number (a spectrum's channel).
bool split_pair(std::string_view line, std::string& key, std::string& value) {
    const std::size_t mark = line.find_first_of(":;=\t");
    if (mark == std::string_view::npos) {
        return false;
    }
    const std::string_view key_text = trimmed(line.substr(0, mark));
    if (key_text.empty() || starts_with_number(key_text)) {
        return false;
    }
    key = std::string(key_text);
    value = std::string(trimmed(line.substr(mark + 1)));
    return true;
}

bool is_number(std::string_view field) {
    return table_number(field, ExportDecimal::kPoint) || table_number(field, ExportDecimal::kComma);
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
            Pair pair{line, "", ""};
            if (trimmed(content).empty()) {
                end_block(block);
            } else if (split_pair(content, pair.key, pair.value)) {
                const std::string key = column_key(pair.key);
                if (std::any_of(block.begin(), block.end(),
                                [&](const Pair& p) { return column_key(p.key) == key; })) {
                    end_block(block);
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
    }

    void take_block(const std::vector<Pair>& block) {
        std::vector<std::string> keys;
        for (const Pair& pair : block) {
            keys.push_back(pair.key);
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
                                                        shown_text(count.key) + " is read"});
            }
        }
        if (missing) {
            error_ = FileError{file_name_, block.front().line,
                               "the block has no key " + shown_text(options_.name_column) +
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
        ExportEntry entry{count.line, "", count.value};
        if (names) {
            entry.name = block[*names].value;
        } else {
            entry.name = "S";
            entry.name += std::to_string(table_.entries.size() + 1);
        }
        table_.entries.push_back(std::move(entry));
    }

    std::string_view text_;
    const std::string& file_name_;
    const ExportOptions& options_;
    ExportTable table_;
    FileError error_;
    bool ended_ = false;  // by a summary block
};

}  // namespace

bool is_counts_pair(std::string_view line, const ExportOptions& options) {
    std::string key;
    std::string value;
    return split_pair(line, key, value) && is_number(value) &&
           find_counts_column({key}, options).has_value();
}

Parsed<ExportTable> read_key_blocks(std::string_view text, const std::string& file_name,
                                    const ExportOptions& options) {
    return KeyBlockReader(text, file_name, options).read();
}

}  // namespace vorn
