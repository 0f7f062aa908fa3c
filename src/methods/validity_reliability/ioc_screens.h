#pragma once
#include "methods/layer.h"
// The results screen of the IOC and IOA chain: every item computed and written back on
// opening, its results document shown (the items in a read-only grid, printed from the
// screen itself).
#include <memory>

#include "framework/entry_screen.h"
#include "framework/results_screen.h"
#include "methods/validity_reliability/ioc.h"

namespace quelt::ui {

class IocResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    explicit IocResultsScreen(EntryScreen& entry);

    const IocResults& results() const { return *results_; }

private:
    std::shared_ptr<const IocResults> results_;
};

std::vector<ChainOpener> iocChains();

}  // namespace quelt::ui
