// The system's paper size, from libpaper and the locale.
//
// libpaper is loaded with dlopen, as libcups is: Debian ships its header only in
// libpaper-dev, and a machine without libpaper still has the locale's paper. Its own
// fallback, when no file names a paper, is a size compiled into it (letter); the user's
// locale says more than that, so VORN asks libpaper only when the system names a paper.
#include "platform/paper_size.h"

#include <dlfcn.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>

namespace {

struct paper;  // libpaper's opaque paper description

// The libpaper 1 calls used here, as its paper.h declares them.
struct Libpaper {
    int (*paperinit)();
    int (*paperdone)();
    const char* (*systempapersizefile)();
    char* (*systempapername)();
    const paper* (*paperinfo)(const char*);
    double (*paperpswidth)(const paper*);
    double (*paperpsheight)(const paper*);
};

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool load(void* library, Libpaper& calls) {
    bool complete = resolve(library, "paperinit", calls.paperinit);
    complete = resolve(library, "paperdone", calls.paperdone) && complete;
    complete = resolve(library, "systempapersizefile", calls.systempapersizefile) && complete;
    complete = resolve(library, "systempapername", calls.systempapername) && complete;
    complete = resolve(library, "paperinfo", calls.paperinfo) && complete;
    complete = resolve(library, "paperpswidth", calls.paperpswidth) && complete;
    complete = resolve(library, "paperpsheight", calls.paperpsheight) && complete;
    return complete;
}

// True when the environment or a papersize file names the paper: only then is libpaper's
// answer the system's and not its compiled-in default.
bool system_names_paper(const Libpaper& calls) {
    const char* variable = std::getenv("PAPERSIZE");
    if (variable != nullptr && *variable != '\0') {
        return true;
    }
    const char* file = calls.systempapersizefile();
    return file != nullptr && access(file, R_OK) == 0;
}

bool usable(const PaperSize& size) {
    // Anything from a playing card to a poster; a nonsense size must not reach the page.
    return size.width >= 100.0 && size.height >= 100.0 && size.width <= 10000.0 &&
           size.height <= 10000.0;
}

bool libpaper_size(const char* name, PaperSize& size) {
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return false;
    }
    Libpaper calls{};
    bool found = false;
    if (load(library, calls)) {
        calls.paperinit();
        if (system_names_paper(calls)) {
            char* paper_name = calls.systempapername();
            const paper* info = paper_name != nullptr ? calls.paperinfo(paper_name) : nullptr;
            if (info != nullptr) {
                size = PaperSize{calls.paperpswidth(info), calls.paperpsheight(info)};
                found = usable(size);
            }
            std::free(paper_name);
        }
        calls.paperdone();
    }
    dlclose(library);
    return found;
}

// glibc keeps the paper of LC_PAPER in millimetres, as numbers that nl_langinfo hands back
// in the place of a string (the word is in the union it returns, not behind the pointer).
bool locale_size(PaperSize& size) {
    const locale_t user = newlocale(LC_PAPER_MASK, "", nullptr);
    if (user == nullptr) {
        return false;
    }
    constexpr double kPointsPerMillimetre = 72.0 / 25.4;
    const auto millimetres = [user](nl_item item) {
        union {
            const char* string;
            unsigned int word;
        } value{};
        value.string = nl_langinfo_l(item, user);
        return static_cast<double>(value.word);
    };
    size = PaperSize{millimetres(_NL_PAPER_WIDTH) * kPointsPerMillimetre,
                     millimetres(_NL_PAPER_HEIGHT) * kPointsPerMillimetre};
    freelocale(user);
    return usable(size);
}

}  // namespace

PaperSize system_paper_size(const char* libpaper) {
    PaperSize size;
    if (libpaper_size(libpaper, size) || locale_size(size)) {
        return size;
    }
    return kPaperA4;
}
