// Code page 437 lives with the file core, which the batch commands share; the console and
// the terminal reach it here as before.
#pragma once

#include "core/cp437.h"
