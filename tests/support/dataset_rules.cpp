/*
 * Checks the global data set rule by rule and returns a sentence on the first one broken. It only
 * reads the fields, so a test can call it after any step.
 */
#include "support/dataset_rules.h"

#include <cstring>

#include "shell/dataset.h"

namespace {

// N is deduced from the array itself, so the search stops at the field's capacity and never runs
// past it, as strlen would on an unterminated field.
template <std::size_t N>
bool terminated(const char (&field)[N]) {
    return std::memchr(field, '\0', N) != nullptr;
}

}  // namespace

std::string data_set_rule_broken() {
    if (!terminated(ds.cell_line)) {
        return "cell_line is not terminated within 11 bytes";
    }
    if (!terminated(ds.cat_target)) {
        return "cat_target is not terminated within 11 bytes";
    }
    if (!terminated(ds.filename_out)) {
        return "filename_out is not terminated within 13 bytes";
    }
    for (int i = 0; i < kEntrySlots; ++i) {
        if (!terminated(ds.sample_name[i])) {
            return "sample_name[" + std::to_string(i) + "] is not terminated within 16 bytes";
        }
    }
    // A count of 0.0 ends the list, so these two slots stop a walk that goes past entry 100.
    if (ds.init_counts[101] != 0.0 || ds.init_counts[102] != 0.0) {
        return "init_counts[101] or init_counts[102] is not 0.0";
    }
    if (ds.sample_name[0][0] != '\0' || ds.tcor_bcor_counts[0] != 0.0) {
        return "element 0 of the arrays was written";
    }
    if (ds.saved_yes != 0 && ds.saved_yes != 1) {
        return "saved_yes is neither 0 nor 1";
    }
    // Every computed blank-corrected value and fold is a number of 0 or more.
    for (int i = 1; i <= kMaxSamples && ds.init_counts[i] != 0.0; ++i) {
        // Written as a negated >= because every comparison with NaN is false; a plain < 0.0 would
        // let NaN through.
        if (!(ds.tcor_bcor_counts[i] >= 0.0) || !(ds.x_fold[i] >= 0.0)) {
            return "a computed value of entry " + std::to_string(i) + " is negative or NaN";
        }
    }
    // The basal-level lookup every view makes must stay inside the arrays.
    const char* basal = basal_sample_name();
    const char* first = &ds.sample_name[0][0];
    const bool inside_names = basal >= first && basal < first + sizeof ds.sample_name;
    // An empty name may lie anywhere; only one with text must point into the table.
    if (basal[0] != '\0' && !inside_names) {
        return "the basal-level name lies outside the names";
    }
    return std::string();
}
