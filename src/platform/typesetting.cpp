#include "platform/typesetting.h"

#include <dlfcn.h>

namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    return function != nullptr;
}

// Loads every library and function; false when one is missing. A library that loads stays
// loaded: loading it again costs nothing.
bool load(TypesettingFunctions& loaded) {
    bool complete = true;
#define VORN_TYPESETTING_RESOLVE(name) complete = resolve(library, #name, loaded.name) && complete;
#define VORN_TYPESETTING_LIBRARY(soname, FUNCTIONS)            \
    {                                                          \
        void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL); \
        FUNCTIONS(VORN_TYPESETTING_RESOLVE)                    \
    }
    VORN_TYPESETTING_LIBRARY("libcairo.so.2", VORN_CAIRO_FUNCTIONS)
    VORN_TYPESETTING_LIBRARY("libpango-1.0.so.0", VORN_PANGO_FUNCTIONS)
    VORN_TYPESETTING_LIBRARY("libpangocairo-1.0.so.0", VORN_PANGOCAIRO_FUNCTIONS)
    VORN_TYPESETTING_LIBRARY("libglib-2.0.so.0", VORN_GLIB_FUNCTIONS)
    VORN_TYPESETTING_LIBRARY("libgobject-2.0.so.0", VORN_GOBJECT_FUNCTIONS)
    VORN_TYPESETTING_LIBRARY("librsvg-2.so.2", VORN_RSVG_FUNCTIONS)
#undef VORN_TYPESETTING_LIBRARY
#undef VORN_TYPESETTING_RESOLVE
    return complete;
}

}  // namespace

const TypesettingFunctions* typesetting_functions() {
    static TypesettingFunctions functions;
    static bool loaded = false;
    if (!loaded) {
        TypesettingFunctions attempt;
        loaded = load(attempt);
        if (loaded) {
            functions = attempt;
        }
    }
    return loaded ? &functions : nullptr;
}

// GCC says a build has AddressSanitizer (and with it LeakSanitizer) in one way, clang in
// another.
#if defined(__SANITIZE_ADDRESS__)
#define VORN_LEAKS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_LEAKS_CHECKED 1
#endif
#endif

#if defined(VORN_LEAKS_CHECKED)
// What LeakSanitizer (in the sanitized test builds) would report at every exit of a process
// that drew a chart or typeset a report, and that is not VORN's: fontconfig, under Pango
// and librsvg, keeps the system's font list until the process ends with nothing pointing
// at it any more, and glibc's newlocale (asked for the paper) loses its copy of LOCPATH
// when that is set.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:__argz_add_sep\n";
}
// ...and would list what it left out on standard error, which the commands keep for their
// messages.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
