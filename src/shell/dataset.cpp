#include "shell/dataset.h"

#include "platform/files.h"
#include "platform/printer.h"

AssayDataSet ds;

void reset_data_set() {
    close_open_files();
    ds = AssayDataSet{};
}

void close_open_files() {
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
