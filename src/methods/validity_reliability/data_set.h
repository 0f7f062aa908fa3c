#pragma once
// The parts of the data set of the instrument-quality chains: tables, settings fields
// and delivered examples (data/dataset_part.h).
#include "data/dataset_part.h"

namespace quelt {

DataSetPart iocData();            // 201, iocioa
DataSetPart testRetestData();     // 202, te_rete
DataSetPart parallelFormsData();  // 203, equiva
DataSetPart splitHalfData();      // 204, split
DataSetPart kr21Data();           // 205, kr21
DataSetPart testAnalysisData();   // 207, kr20
DataSetPart scaleAnalysisData();  // 208, alpha

}  // namespace quelt
