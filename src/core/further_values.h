#pragma once
// The block "ค่าสถิติเพิ่มเติม" that a results document shows after everything its chain
// shows: for a t test the exact p, the 95 % interval of the mean difference and the
// effect sizes; for a correlation the p of r and r²; for a reliability coefficient
// Feldt's 95 % interval. One builder per kind of test, configured by the chain; each also
// gives the document the print screen of its values (output "Cdmore"), one template per
// kind shared by the chains through its slot table.
#include <string>
#include <vector>

#include "core/chain.h"
#include "core/results.h"
#include "data/critical_t.h"

namespace quelt::further {

inline const std::string kCaption = "ค่าสถิติเพิ่มเติม";
inline const std::string kBlockName = "Lbmore";  // the caption line that starts the block
inline const std::string kPrintTitle = "พิมพ์ค่าสถิติเพิ่มเติม";
inline const std::string kHelpTopic = "ค่าสถิติเพิ่มเติม";
// The further output that prints the block: its button's name, and the name of the
// document's print screen for it.
inline const std::string kOutput = "Cdmore";

// The templates, one per kind.
inline const std::string kPairedTemplate = "remore1", kIndependentTemplate = "remore2",
                         kCorrelationTemplate = "remore3", kReliabilityTemplate = "remore4";

// What differs between the chains: the chain's caption and the first header line its
// printout proposes. The print screen is named after the results screen, with "_m".
struct Config {
    std::string caption;
    std::string header1;
    std::string header2 = {};  // empty: the common default
};

// ---- t tests --------------------------------------------------------------------------

// One t test as the chain computed it; `why` says why t could not be computed.
struct TTest {
    std::string label;  // its column's heading; empty for a chain of one test ("ค่า")
    std::string tag;    // added to every name of its cells ("Pre"); empty for one test
    bool computed = false;
    std::string why;
    double t = 0;
    int df = 0;
};

// One class measured twice: D = second − first.
struct PairedTest : TTest {
    int n = 0;
    double meanDifference = 0, sdDifference = 0;
};
// The paired block: rows t, df, p (the verdict's tail, then two-tailed when that is
// one-tailed), the mean difference, its 95 % interval and d_z; sentences on the size of
// d_z and how to report it. Names Mot, Modf, Mop, Mop2, Modiff, Molow, Mohigh, Mod,
// Mosize, Moreport, Moci; handed Motail, Mon, Mosd, Mose, Mocrit.
void addPairedBlock(results::Document& d, const Config& c, Tail tail, const PairedTest& test,
                    std::string differenceLabel);

// Two groups: the difference first − second as the chain's t takes it, with each
// group's count and S.D.
struct IndependentTest : TTest {
    int n1 = 0, n2 = 0;
    double difference = 0, sd1 = 0, sd2 = 0;
};
// The independent block for one or two tests (one column each): rows t, df, p, the
// difference of the means, its interval, the pooled S.D., Cohen's d and Hedges' g.
void addIndependentBlock(results::Document& d, const Config& c, Tail tail, const std::vector<IndependentTest>& tests,
                         std::string differenceLabel);

// ---- Correlation and reliability ---------------------------------------------------------

struct Correlation {
    std::string symbol;  // "r", "rhh": the coefficient's name as the chain shows it
    std::size_t subscriptAt = 1;
    double r = 0;
    int n = 0;
    bool spread = false;  // both scores vary, so that r exists
};
// Rows r, df, p (two-tailed), r²; a sentence on what they mean. Names Mor, Modf, Mop,
// Mor2, Moreport, Momeaning; handed Morx (r to 4 decimals), Mon, Mot.
void addCorrelationBlock(results::Document& d, const Config& c, const Correlation& r);

enum class Coefficient { Kr20, Kr21, Alpha };
struct Reliability {
    Coefficient kind = Coefficient::Kr20;
    bool computed = false;
    std::string why;
    double value = 0;
    int n = 0, k = 0;  // persons and items
};
// Rows the coefficient, the interval's two ends; sentences on the method (KR-21's named
// as such) and what the interval means. Names Mocoef, Molow, Mohigh, Momethod,
// Momeaning; handed Mosymbol, Mon, Mok, Modf1, Modf2, MoFhigh, MoFlow, Mocoefx.
void addReliabilityBlock(results::Document& d, const Config& c, const Reliability& r);

}  // namespace quelt::further
