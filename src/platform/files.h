// VORN's data files in the current directory, as whole byte strings: what they hold is read
// and written by the file formats, this layer only moves the bytes.
//
// A file is read whole when it is opened, up to a size no file of VORN's comes near. A file
// being written goes to a temporary file beside it and only takes its name when
// file_commit() has written, flushed and closed everything and the directory holds the new
// name safely, so a failed write never leaves a damaged file behind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct TextFile;

// Larger files are not VORN's: they are refused before anything is read.
constexpr std::size_t kLargestFileRead = 1024 * 1024;

// What identifies one version of a file on disk: another process that writes the file
// changes it.
struct FileStamp {
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modified_ns = 0;

    bool operator==(const FileStamp&) const = default;
};

enum class OpenFailure {
    kNone,
    kCannotOpen,  // missing, not an ordinary file, or not readable
    kTooLarge,    // more than kLargestFileRead bytes
    kReadFailed,  // opened, but reading it failed
};

// Opens an existing ordinary file and reads it whole; nullptr when that fails, with the
// reason in *failure when given.
TextFile* file_open_read(const char* name, OpenFailure* failure = nullptr);
// The bytes of a file opened for reading, and the stamp of what was read.
const std::string& file_bytes(const TextFile* file);
FileStamp file_stamp_read(const TextFile* file);

// True when an ordinary file of that name exists (readable or not).
bool file_exists(const char* name);
// The stamp of the file as it is on disk now; `exists` is false when there is none.
FileStamp file_stamp(const char* name);

// Starts writing a file; nullptr when it cannot be created, or when a file of that name
// exists that the user may not write (replacing it by a rename would not ask for that).
TextFile* file_open_write(const char* name);
// Adds bytes to a file being written; a failure is remembered and reported by the commit.
void file_write(TextFile* file, std::string_view bytes);
// Finishes a written file and puts it in place under its name, replacing any file of that
// name (which keeps its permissions). False, leaving the earlier file as it was, when
// anything in the writing failed. The handle is gone afterwards in either case; *stamp
// (when given) is the new file's.
bool file_commit(TextFile* file, FileStamp* stamp = nullptr);
enum class NewFile { kWritten, kExists, kFailed };
// The same, but the file only takes its name when no file has it: kExists, with nothing
// written, when one has (even when it appeared a moment ago in another process).
NewFile file_commit_new(TextFile* file, FileStamp* stamp = nullptr);

// Closes a file opened for reading, or gives up a file being written (its temporary file is
// removed and the real name keeps what it had). Accepts nullptr.
void file_close(TextFile* file);

// Reads standard input whole (for a command given "-"); false when it fails or holds more
// than kLargestFileRead bytes.
bool read_standard_input(std::string& bytes);

// True when standard output is a terminal (which binary output such as a PDF must not reach).
bool standard_output_is_terminal();
