/*
 * Owns the one global data set and converts it to and from the vector-based vorn::Assay. The list
 * length is stored nowhere: sample_count and assay_of_data_set both walk init_counts from entry 1
 * until they meet 0.0 or pass 100 entries. Loading therefore depends on clear_sample_list having
 * run first, because take_assay_into_data_set writes no end marker of its own.
 */
#include "shell/dataset.h"

#include "platform/files.h"
#include "platform/printer.h"
#include "shell/text.h"

AssayDataSet ds;

void reset_data_set() {
    close_open_files();
    // The handles are closed first, since this assignment nulls the pointers and would lose them.
    ds = AssayDataSet{};
}

void close_open_files() {
    // Addresses of the handles, so that nulling through them changes ds itself.
    TextFile** files[] = {&ds.fp1, &ds.fp2, &ds.fp3, &ds.fp5, &ds.fp6};
    for (TextFile** file : files) {
        file_close(*file);
        *file = nullptr;
    }
    printer_abandon(ds.fp4);
    ds.fp4 = nullptr;
}

int sample_count() {
    int n = 0;
    while (n < kMaxSamples && ds.init_counts[n + 1] != 0.0) {
        ++n;
    }
    return n;
}

bool entry_exists(int k) {
    return k >= 1 && k <= sample_count();
}

void clear_sample_list() {
    for (int i = 1; i <= kMaxSamples + 1; ++i) {
        ds.init_counts[i] = 0.0;
    }
}

const char* basal_sample_name() {
    if (ds.basal_level < 0 || ds.basal_level >= kEntrySlots) {
        return "";
    }
    return ds.sample_name[ds.basal_level];
}

vorn::Assay assay_of_data_set() {
    vorn::Assay assay;
    assay.cell_line = ds.cell_line;
    assay.target = ds.cat_target;
    assay.blank_cpm = ds.blank_counts;
    assay.basal_level = ds.basal_level;
    for (int i = 1; i <= kMaxSamples && ds.init_counts[i] != 0.0; ++i) {
        assay.samples.push_back(vorn::Sample{ds.sample_name[i], ds.init_counts[i]});
    }
    return assay;
}

vorn::Settings settings_of_data_set() {
    return vorn::Settings{ds.t_added, ds.t_removed, ds.background_color};
}

void take_assay_into_data_set(const vorn::Assay& assay) {
    copy_field(ds.cell_line, assay.cell_line.c_str());
    copy_field(ds.cat_target, assay.target.c_str());
    ds.blank_counts = assay.blank_cpm;
    ds.basal_level = assay.basal_level;
    int i = 1;
    for (const vorn::Sample& sample : assay.samples) {
        // A longer list is cut at 100 entries, which leaves the end marker in element 101 alone.
        if (i > kMaxSamples) {
            break;
        }
        copy_field(ds.sample_name[i], sample.name.c_str());
        ds.init_counts[i] = sample.initial_cpm;
        ++i;
    }
}
