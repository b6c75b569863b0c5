// Data sets the tests of the views, the review and the report share.
#pragma once

// Cell line HeLa, target CMV-CAT, counts from the blank 40.
void fill_assay_header();
// The worked example of the fold calculation: the header above and the samples basal 200,
// induced 680, low 24 and half 120, basal level 1.
void fill_worked_example();
// Entries 1 to n named "clone <i>" with counts 100 + i, basal level 1.
void fill_clone_list(int n);
// One sample, s1 with 250 counts and basal level 1, under cell line HeLa and target CAT,
// not saved. Only these fields are set.
void fill_one_unsaved_sample();
