#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>

struct TextFile {
    // Reading: the whole file, already in text mode.
    std::string text;
    std::size_t position = 0;
    // Writing.
    bool writing = false;
    int fd = -1;
    std::string final_name;
    std::string temp_name;
    bool failed = false;
};

namespace {

constexpr char kCtrlZ = 26;

int writes_until_failure = 0;
bool fail_close = false;

// DOS text mode: CR LF becomes LF, and Ctrl-Z ends the file.
std::string to_text_mode(const std::string& raw) {
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == kCtrlZ) {
            break;
        }
        if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
            continue;
        }
        text += c;
    }
    return text;
}

std::string directory_of(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
}

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

mode_t default_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

TextFile* file_open_read(const char* name) {
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) {
        return nullptr;
    }
    std::string raw;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        raw.append(chunk, n);
    }
    const bool read_failed = std::ferror(f) != 0;
    std::fclose(f);
    if (read_failed) {
        return nullptr;
    }
    auto* file = new TextFile;
    file->text = to_text_mode(raw);
    return file;
}

bool file_exists(const char* name) {
    // A file that exists counts even when it cannot be read, so that it is never replaced
    // without the question; a directory of that name does not count.
    struct stat status;
    return ::stat(name, &status) == 0 && S_ISREG(status.st_mode);
}

int file_getc(TextFile* file) {
    if (file->position >= file->text.size()) {
        return kEndOfFile;
    }
    return static_cast<unsigned char>(file->text[file->position++]);
}

char* file_gets(char* buffer, int size, TextFile* file) {
    if (size <= 0 || file->position >= file->text.size()) {
        return nullptr;
    }
    int length = 0;
    while (length < size - 1 && file->position < file->text.size()) {
        const char c = file->text[file->position++];
        buffer[length++] = c;
        if (c == '\n') {
            break;
        }
    }
    buffer[length] = '\0';
    return buffer;
}

TextFile* file_open_write(const char* name) {
    // The new file replaces the old one by a rename, which the old file's permissions would
    // not stop: a file the user may not write is refused as opening it for writing would be,
    // and a file that is replaced keeps its permissions.
    mode_t mode = default_file_mode();
    struct stat existing;
    if (::stat(name, &existing) == 0 && S_ISREG(existing.st_mode)) {
        if (::access(name, W_OK) != 0) {
            return nullptr;
        }
        mode = existing.st_mode & 07777;
    }
    std::string temp = directory_of(name) + "/.vorn-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return nullptr;
    }
    ::fchmod(fd, mode);
    auto* file = new TextFile;
    file->writing = true;
    file->fd = fd;
    file->final_name = name;
    file->temp_name = temp;
    return file;
}

void file_printf(TextFile* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);

    std::string bytes;
    bytes.reserve(text.size() + 16);
    for (const char c : text) {
        if (c == '\n') {
            bytes += '\r';
        }
        bytes += c;
    }
    if (writes_until_failure > 0 && --writes_until_failure == 0) {
        file->failed = true;
        return;
    }
    if (file->failed || !write_all(file->fd, bytes)) {
        file->failed = true;
    }
}

bool file_commit(TextFile* file) {
    bool ok = !file->failed && ::fsync(file->fd) == 0;
    if (::close(file->fd) != 0) {
        ok = false;
    }
    if (fail_close) {
        fail_close = false;
        ok = false;
    }
    if (ok && std::rename(file->temp_name.c_str(), file->final_name.c_str()) != 0) {
        ok = false;
    }
    if (!ok) {
        ::unlink(file->temp_name.c_str());
    }
    delete file;
    return ok;
}

void file_close(TextFile* file) {
    if (file == nullptr) {
        return;
    }
    if (file->writing) {
        ::close(file->fd);
        ::unlink(file->temp_name.c_str());
    }
    delete file;
}

void file_fail_write_number(int n) {
    writes_until_failure = n > 0 ? n : 0;
}
void file_fail_next_close() {
    fail_close = true;
}
