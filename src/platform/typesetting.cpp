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
