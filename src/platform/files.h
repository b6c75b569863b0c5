// VORN's data files in the current directory, as whole byte strings: what they hold is read
// and written by the file formats, this layer only moves the bytes.
//
// A file is read whole when it is opened, up to a size no file of VORN's comes near. A file
// being written goes to a temporary file beside it (".NAME.vorn-XXXXXX", holding the whole
// new file once written) and only takes its name when file_commit() has written, flushed
// and closed everything; then the directory is synced so that the new name is on the disk
// too. A failed write never leaves a damaged file behind, and only the temporary file this
// layer made is ever removed.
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

// What a name stands for when something is to be written under it, links followed.
enum class TargetKind {
    kNone,         // nothing has the name: the file is new
    kFile,         // an ordinary file: replaced by a rename
    kStream,       // a character device, FIFO or socket: written into, never replaced
    kDirectory,    // never written
    kBlockDevice,  // never written: a disk is not an output
    kBrokenLink,   // a symbolic link to nothing: never replaced by a file
};
struct WriteTarget {
    TargetKind kind = TargetKind::kNone;
    FileStamp stamp;   // of the ordinary file (kFile)
    std::string path;  // the ordinary file's own path, links followed (kFile); else the name
};
WriteTarget file_target(const char* name);

// Why a file could not be opened for writing.
enum class CreateFailure {
    kNone,
    kCannotCreate,  // the temporary file (or the stream) could not be made or opened
    kMayNotWrite,   // an ordinary file the user may not write
    kNotAFile,      // a directory, a block device or a link to nothing (for file_open_write:
                    // a character device, FIFO or socket too)
    kOwnerNotKept,  // the new file could not be given the old one's owner and group
};

// Starts writing a file; nullptr (with the reason in *failure when given) when it cannot be
// created, when a file of that name exists that the user may not write (replacing it by a
// rename would not ask for that), or when the name is not that of an ordinary file. A link
// to an ordinary file is followed: the file it points to is replaced, the link stays.
TextFile* file_open_write(const char* name, CreateFailure* failure = nullptr);
// The same for an output of a command: a character device, FIFO or socket of that name
// (links followed) is written into directly, with no temporary file and no rename.
TextFile* file_open_output(const char* name, CreateFailure* failure = nullptr);
// True for a character device, FIFO or socket opened by file_open_output: what was written
// into it cannot be taken back.
bool file_is_stream(const TextFile* file);
// "standard output" or "standard error" when the name leads there (/dev/stdout,
// /dev/fd/1, /proc/self/fd/2, or a link to one of them) and that stream is not open for
// writing (closed when VORN started, so that /dev/null only keeps its number); else
// nullptr. Opening the name would open the placeholder and write into nothing.
const char* closed_standard_stream(const char* name);
// True for an output opened by file_open_output that is a terminal (which binary output such
// as a PDF must not reach).
bool file_is_terminal(const TextFile* file);
// Adds bytes to a file being written; a failure is remembered and reported by the commit.
void file_write(TextFile* file, std::string_view bytes);

// What became of a written file.
enum class WriteOutcome {
    kNotWritten,  // nothing changed under its name (a stream may have taken some bytes)
    kNotSynced,   // in place under its name, but the directory's sync failed: a power cut
                  // may still take the change away
    kWritten,     // in place and on the disk
};
// Finishes a written file and puts it in place under its name, replacing any file of that
// name (it keeps that file's owner, group and permissions, without setuid, setgid or sticky
// bits). kNotWritten, leaving the earlier file as it was, when anything up to the rename
// failed. The handle is gone afterwards in every case; *stamp (when given) is the new
// file's. A stream is only closed.
WriteOutcome file_commit(TextFile* file, FileStamp* stamp = nullptr);
enum class NewFile { kWritten, kNotSynced, kExists, kFailed };
// The same, but the file only takes its name when no file has it: kExists, with nothing
// written, when one has (even when it appeared a moment ago in another process). For a
// file opened by file_open_write.
NewFile file_commit_new(TextFile* file, FileStamp* stamp = nullptr);

// Closes a file opened for reading, or gives up a file being written (its temporary file is
// removed and the real name keeps what it had). Accepts nullptr.
void file_close(TextFile* file);

// Reads standard input whole (for a command given "-"); false when it fails or holds more
// than kLargestFileRead bytes (then with the first kLargestFileRead + 1 or more of them in
// `bytes`, so that the caller can tell the two apart).
bool read_standard_input(std::string& bytes);

// True when standard output is a terminal (which binary output such as a PDF must not reach).
bool standard_output_is_terminal();
