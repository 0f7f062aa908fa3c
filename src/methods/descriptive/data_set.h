#pragma once
// The parts of the data set of the descriptive chains: item statistics before and after
// and of boys and girls, and the comparison of boys and girls: tables, settings fields
// and delivered examples (data/dataset_part.h).
#include "data/dataset_part.h"

namespace quelt {

DataSetPart beforeAfterItemsData();  // 401, be_fi
DataSetPart boysGirlsItemsData();    // 402, me_wu
DataSetPart boysGirlsData();         // 404, mewu1 and mewu2

}  // namespace quelt
