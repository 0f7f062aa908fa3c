#pragma once
#include "framework/layer.h"
// The further output "พิมพ์ค่าสถิติเพิ่มเติม F2": on a results screen whose document has
// the further values, it opens their print screen.
#include "framework/results_screen.h"

namespace quelt::ui {

FurtherOutput furtherValuesOutput();

}  // namespace quelt::ui
