// Where an unsaved assay can go when the current directory cannot take it: the user's own
// state directory, then the directory for temporary files.
#pragma once

#include <string>
#include <vector>

// The directories to try after the current one, in order: $XDG_STATE_HOME/vorn (only an
// absolute $XDG_STATE_HOME counts), else ~/.local/state/vorn (when $HOME is set); then
// $TMPDIR (when set and absolute), else /tmp.
std::vector<std::string> recovery_places();

// Makes the directory and those above it that are missing, each readable by the user
// alone (0700); true when it exists as a directory afterwards. False with errno set.
bool make_private_directory(const std::string& path);

// While one lives, the files VORN makes are readable and writable by the user alone (0600),
// whatever the umask: an assay kept outside the current directory is nobody else's to read.
class PrivateFiles {
  public:
    PrivateFiles();
    ~PrivateFiles();
    PrivateFiles(const PrivateFiles&) = delete;
    PrivateFiles& operator=(const PrivateFiles&) = delete;

  private:
    unsigned previous_mask_;
};

// The system's text for an errno value ("No space left on device").
std::string error_text(int error_number);
