// The fold calculation: toluene-corrected counts, blank-corrected counts and the times-fold
// of every sample over the basal-level sample.
#include <cmath>

#include "calc/calc.h"
#include "shell/dataset.h"

namespace {

// A removed volume of 0 can only come from a hand-edited defaults file; without a factor
// every corrected value would be infinite or not a number, so the factor is then 0.
double toluene_factor() {
    if (ds.t_removed == 0.0) {
        return 0.0;
    }
    const double factor = ds.t_added / ds.t_removed;
    return std::isfinite(factor) ? factor : 0.0;
}

// Every pass walks the list the same way: from entry 1 up to the end marker, never past
// entry 100 (element 101 is the marker of a full list).
bool in_list(int i) {
    return i <= kMaxSamples && ds.init_counts[i] != 0.0;
}

void toluene_pass() {
    for (int i = 1; in_list(i); ++i) {
        ds.tcor_counts[i] = ds.init_counts[i] * ds.t_cor_factor;
    }
}

// Counts too large for a double (only a hand-edited results file can hold them) leave no
// usable difference or quotient: such a value counts as 0, like a negative one, so that
// no table or report ever shows a value that is not a number.
bool usable(double value) {
    return value >= 0.0 && std::isfinite(value);
}

void blank_pass() {
    for (int i = 1; in_list(i); ++i) {
        ds.tcor_bcor_counts[i] = ds.tcor_counts[i] - ds.tcor_blank_counts;
        if (!usable(ds.tcor_bcor_counts[i])) {
            ds.tcor_bcor_counts[i] = 0.0;
        }
    }
}

// A basal level that names no entry of the list (a hand-edited results or protocol file)
// has no value of this data set behind it: the folds are then all 0, as for a zero basal.
double basal_value() {
    if (!entry_exists(ds.basal_level)) {
        return 0.0;
    }
    return ds.tcor_bcor_counts[ds.basal_level];
}

void fold_pass(double blevel) {
    for (int i = 1; in_list(i); ++i) {
        if (ds.tcor_bcor_counts[i] == 0.0 || blevel == 0.0) {
            ds.x_fold[i] = 0.0;
            continue;
        }
        ds.x_fold[i] = ds.tcor_bcor_counts[i] / blevel;
        if (!usable(ds.x_fold[i])) {
            ds.x_fold[i] = 0.0;
        }
    }
}

}  // namespace

void calculate_all() {
    ds.init_counts[0] = 0.0;
    ds.init_counts[kMaxSamples + 1] = 0.0;
    ds.t_cor_factor = toluene_factor();
    ds.tcor_blank_counts = ds.blank_counts * ds.t_cor_factor;
    toluene_pass();
    blank_pass();
    const double blevel = basal_value();
    fold_pass(blevel);
}
