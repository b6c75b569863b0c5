// The fold calculation for the data set: the views and the report run it before they show
// the computed values.
#include "calc/calc.h"
#include "core/fold_calculation.h"
#include "shell/dataset.h"

void calculate_all() {
    ds.init_counts[0] = 0.0;
    ds.init_counts[kMaxSamples + 1] = 0.0;
    const vorn::FoldResults results =
        vorn::calculate_folds(assay_of_data_set(), settings_of_data_set());
    ds.t_cor_factor = results.factor;
    ds.tcor_blank_counts = results.corrected_blank;
    int i = 1;
    for (const vorn::SampleResult& sample : results.samples) {
        ds.tcor_counts[i] = sample.toluene_corrected;
        ds.tcor_bcor_counts[i] = sample.blank_corrected;
        ds.x_fold[i] = sample.fold;
        ++i;
    }
}
