// A German locale for the whole process, which writes "1,25" for printf's "%.2f": the tests
// that prove VORN's numbers keep their point whatever locale it is given.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

// Makes de_DE.UTF-8 in `directory` with localedef (Debian installs few locales) and sets it
// for the whole process; false when neither that nor an installed one can be had.
inline bool set_german_locale(const std::string& directory) {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
        return true;
    }
    const std::string command = "mkdir -p '" + directory + "/locales' && localedef -i de_DE -f " +
                                "UTF-8 '" + directory + "/locales/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return false;
    }
    setenv("LOCPATH", (directory + "/locales").c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

// Back to the C locale that every test begins with.
inline void set_c_locale() {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}
