#include "framework/chart_screen.h"
#include "framework/further_values_output.h"
#include "framework/results_screen.h"
#include "framework/workbook_output.h"

namespace quelt::ui {

// Each output's button and action come from its own file; the list only orders them.
const std::vector<FurtherOutput>& furtherOutputs() {
    static const std::vector<FurtherOutput> outputs = {furtherValuesOutput(), chartOutput(), workbookOutput()};
    return outputs;
}

}  // namespace quelt::ui
