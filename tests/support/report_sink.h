#pragma once
// The report engine's pages kept, one job a list, instead of shown or printed.
#include <vector>

#include "framework/report.h"

namespace quelt::test {

struct ReportJobs {
    ReportJobs() {
        ui::setReportSink([this](const std::vector<ui::PageModel>& pages, bool) { jobs.push_back(pages); });
    }
    ~ReportJobs() { ui::setReportSink({}); }
    std::vector<std::vector<ui::PageModel>> jobs;
};

}  // namespace quelt::test
