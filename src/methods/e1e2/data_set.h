#pragma once
// The part of the data set of the efficiency chain: one unit's table, the summary across
// units with its two indexes, their settings fields and delivered examples
// (data/dataset_part.h).
#include "data/dataset_part.h"

namespace quelt {

DataSetPart e1e2Data();  // 206, e1e2 and sume1e2

}  // namespace quelt
