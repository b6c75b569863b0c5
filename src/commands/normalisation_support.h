// What the commands that normalise share: every results file read and calculated before any
// output, and the normalisation table read and matched to them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/command_support.h"
#include "core/normalisation.h"

namespace commands {

// Every file given, read and calculated with the volumes, in order; a damaged one ends the
// command (65).
std::vector<WorkedFile> read_worked_files(CommandIo& io, const std::vector<std::string>& files,
                                          const Volumes& volumes);

// Without a table: an empty list (nothing is normalised). With one: the normalisers of every
// worked file, in their order; a table that cannot be read ends the command (66, 74), a
// faulty one with its line (65).
std::vector<vorn::SampleNormalisers> read_normalisers(CommandIo& io,
                                                      const std::optional<std::string>& table,
                                                      const std::vector<WorkedFile>& files);

// Standard input can be read only once: a table given as "-" when a results file is "-" too
// ends the command (64).
void check_one_standard_input(CommandIo& io, const std::optional<std::string>& table,
                              const std::vector<std::string>& files);

// Each results file of an experiment is one independent experiment: a file given twice, under
// the same name or another (a path, a hard or a symbolic link to it), ends the command (64)
// before it would count twice.
void check_each_file_once(CommandIo& io, const std::vector<std::string>& files);

// "normalised by TABLE" or "not normalised", as the outputs say it.
std::string describe_normalisation(const std::optional<std::string>& table);

}  // namespace commands
