// The one assay data set that every command of VORN reads and writes.
//
// Samples are numbered from 1. The list ends before the first entry whose init_counts is
// exactly 0.0 (the end marker) and holds at most 100 entries; element 101 is the end
// marker of a full list and element 102 is never written. A data set is present when
// init_counts[1] is not 0.0.
#pragma once

#include <cstdint>

#include "core/assay.h"
#include "platform/console.h"
#include "platform/files.h"

struct TextFile;
struct PrintJob;

constexpr int kMaxSamples = vorn::kMaxSamples;
constexpr int kEntrySlots = 103;
constexpr int kNameSize = 16;      // a sample name: 15 characters and the terminator
constexpr int kHeaderSize = 11;    // cell line, CAT target: 10 characters and the terminator
constexpr int kFileNameSize = 13;  // 8.3 name and the terminator

struct AssayDataSet {
    TextFile* fp1 = nullptr;  // the defaults file
    TextFile* fp2 = nullptr;  // a results file being written
    TextFile* fp3 = nullptr;  // a results file being read
    PrintJob* fp4 = nullptr;  // the printer
    TextFile* fp5 = nullptr;  // a protocol file being written
    TextFile* fp6 = nullptr;  // a protocol file being read

    double t_cor_factor = 0.0;
    double t_added = 500.0;
    double t_removed = 400.0;
    double init_counts[kEntrySlots] = {};
    double blank_counts = 0.0;
    double tcor_counts[kEntrySlots] = {};
    double tcor_blank_counts = 0.0;
    double tcor_bcor_counts[kEntrySlots] = {};
    double x_fold[kEntrySlots] = {};
    char cat_target[kHeaderSize] = "";
    char sample_name[kEntrySlots][kNameSize] = {};
    char cell_line[kHeaderSize] = "";
    char filename_out[kFileNameSize] = "noname";
    int basal_level = 0;
    int saved_yes = 1;
    int background_color = 1;
    // The results file named by filename_out as this VORN last loaded or saved it: when the
    // file on disk is no longer that, someone else wrote it.
    FileStamp results_file_stamp;
    std::uint16_t buff[kScreenRows][kScreenColumns] = {};
};

extern AssayDataSet ds;

// Back to the state at program start (the tests start every run from it).
void reset_data_set();

// Closes whatever file handle of the data set is still open; used on the way out.
void close_open_files();

// The number of entries in the sample list, 0 to 100.
int sample_count();

// True when entries 1 to k all exist, that is 1 <= k <= the list's length.
bool entry_exists(int k);

// Clears init_counts[1] to init_counts[101] before a new list is built.
void clear_sample_list();

// The name of the basal-level entry, or "" when basal_level lies outside the arrays.
const char* basal_sample_name();

// The data set's assay (its header and sample list) as the file formats and the calculation
// take it, and its settings.
vorn::Assay assay_of_data_set();
vorn::Settings settings_of_data_set();
// A loaded assay in place of the data set's: the header and the list, entries 1 to n, with
// the end marker after them. The caller has cleared the old list.
void take_assay_into_data_set(const vorn::Assay& assay);
