#pragma once
// The data set as delivered: every table, the settings record, the empty print buffer,
// the critical t values, the 36 numbered rows of the E1/E2 summary, the marker of the
// data set's version and small example data in every method table.
#include <array>
#include <filesystem>

namespace quelt {

inline constexpr double kDataSetVersion = 2.00;

// Critical values of Student's t with `df` degrees of freedom at the one-tailed levels
// .05, .025, .01, .005, rounded to 3 decimals; df 0 gives those of the normal distribution.
std::array<double, 4> criticalTRow(int df);

// Creates the data set in `file`. The file is written beside under a temporary name and
// moved into place only when complete. Answers false, and touches nothing, when `file`
// exists already.
bool createDataset(const std::filesystem::path& file);

}  // namespace quelt
