#pragma once
#include "framework/layer.h"
// Lays one page of a template out into its PageModel. Internal to the report engine.
#include <memory>
#include <string>
#include <vector>

#include "framework/report.h"
#include "framework/report_template.h"

namespace quelt::ui {

PageModel layoutPage(const ReportTemplate& tmpl, const std::shared_ptr<ReportFonts>& fonts,
                     const std::vector<std::string>& lines, const ValueArray& dta, int pageNumber);

}  // namespace quelt::ui
