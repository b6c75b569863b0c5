/*
 * Installs a C locale for the current thread and, on destruction, restores the former one before
 * freeing it.
 */
#include "platform/c_numbers.h"

#include <locale.h>

CNumbers::CNumbers()
    : c_locale_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))),
      previous_(c_locale_ != nullptr ? uselocale(static_cast<locale_t>(c_locale_)) : nullptr) {}

CNumbers::~CNumbers() {
    if (c_locale_ != nullptr) {
        uselocale(static_cast<locale_t>(previous_));
        freelocale(static_cast<locale_t>(c_locale_));
    }
}
