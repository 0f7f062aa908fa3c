#pragma once
// The single-group chain and the two-variable comparison for dependent samples: one
// mechanism, two sets of tables, settings, ranges and texts.
#include <string>

#include "core/pages.h"

namespace quelt {

struct SingleGroupChain {
    int code;              // dispatcher code
    std::string prefix;    // screen names: prefix + "1" .. prefix + "5"
    std::string caption;
    std::string helpTopic;
    std::string table;
    std::string countSetting, fullSetting;
    int fullHigh;          // full score 1..fullHigh
    std::string fullTooltip;
    std::string heading;
    std::string tableHeader1, formulasHeader1, summaryHeader1;
    std::string conclusion01, conclusion05, conclusionNS;

    const std::string& conclusionFor(const std::string& marker) const;
};

const SingleGroupChain& singleGroupChain();  // pre-test and post-test of one class
const SingleGroupChain& attitudeChain();     // questionnaire totals before and after

// The data-table line: idno, X1, X1², X2, X2², D, D² in 5, 4, 7, 4, 7, 5, 7 positions;
// slots 3 to 13.
const DataTableLayout& singleGroupLayout();

}  // namespace quelt
