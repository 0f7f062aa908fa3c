#pragma once
#include "methods/layer.h"
// The screens of the single-group chain and of the two-variable comparison for
// dependent samples.
#include "framework/results_screen.h"
#include "methods/experimental/dependent_t.h"
#include "data/critical_t.h"
#include "framework/entry_screen.h"

class QLabel;

namespace quelt {
struct SingleGroupChain;
}

namespace quelt::ui {

class EntryScreen;
class cdprint;

class SingleGroupResults : public ResultsScreen {
    Q_OBJECT
public:
    SingleGroupResults(const SingleGroupChain& chain, EntryScreen& entry);

    const DependentTResult& result() const { return result_; }
    ResultsCopy resultsCopy() const override;

private:
    void fillStatisticSlots();
    void openPrint(int kind);

    const SingleGroupChain& chain_;
    EntryScreen& entry_;
    DependentTResult result_;
    CriticalValues critical_;
    std::string marker_;
    QString conclusion_, note_;
};

struct EntrySpec;
EntrySpec singleGroupEntrySpec(const SingleGroupChain& chain);

// The chains of codes 301 and 403.
std::vector<ChainOpener> singleGroupChains();

}  // namespace quelt::ui
