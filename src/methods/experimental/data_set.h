#pragma once
// The parts of the data set of the chains of one group before and after (the experiment
// and the two-variable comparison) and of two groups: tables, settings fields and
// delivered examples (data/dataset_part.h).
#include "data/dataset_part.h"

namespace quelt {

DataSetPart singleGroupData();  // 301, stat1gr
DataSetPart twoGroupData();     // 302, stat2gr1 and stat2gr2
DataSetPart attitudeData();     // 403, befi

}  // namespace quelt
