/*
 * Writes test entries straight into the global data set `ds`. Entries count from 1, and fields a
 * function does not set keep what they held before.
 */
#include "support/data_sets.h"

#include <string>

#include "shell/dataset.h"
#include "shell/text.h"

void fill_assay_header() {
    copy_field(ds.cell_line, "HeLa");
    copy_field(ds.cat_target, "CMV-CAT");
    ds.blank_counts = 40.0;
}

void fill_worked_example() {
    fill_assay_header();
    const char* names[] = {"basal", "induced", "low", "half"};
    const double counts[] = {200.0, 680.0, 24.0, 120.0};
    // The local arrays count from 0, so "low" with 24.0, at index 2, becomes entry 3.
    for (int i = 1; i <= 4; ++i) {
        copy_field(ds.sample_name[i], names[i - 1]);
        ds.init_counts[i] = counts[i - 1];
    }
    ds.basal_level = 1;
}

void fill_clone_list(int n) {
    for (int i = 1; i <= n; ++i) {
        std::string name = "clone ";
        name += std::to_string(i);
        copy_field(ds.sample_name[i], name.c_str());
        // Never 0.0, which would end the list early.
        ds.init_counts[i] = 100.0 + i;
    }
    ds.basal_level = 1;
}

void fill_one_unsaved_sample() {
    copy_field(ds.cell_line, "HeLa");
    copy_field(ds.cat_target, "CAT");
    copy_field(ds.sample_name[1], "s1");
    ds.init_counts[1] = 250.0;
    ds.basal_level = 1;
    ds.saved_yes = 0;
}
