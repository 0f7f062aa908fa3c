#pragma once
// The control-group and experimental-group chain (code 302): its names, texts and
// settings as data, the results the results screen shows, and what each printout is
// handed.
//
// Both groups are tested before (`pre`) and after (`pos`) the lesson; each test is
// compared with the t test for two independent samples, experimental minus control, and
// judged two-tailed.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/critical_t.h"
#include "data/table.h"
#include "core/chain.h"
#include "core/pages.h"
#include "core/results.h"
#include "core/value_array.h"
#include "methods/experimental/independent_t.h"

namespace quelt {

enum class TwoGroupTest { Pre, Post };

struct TwoGroupChain {
    int code;
    // The entry screen, with the name (but its number), caption and help topic of every
    // screen of the chain.
    // Counts: control N (slot 1), experimental N (slot 2); full scores: pre-test (slot 3),
    // post-test (slot 4); grids: control, experimental.
    chain::Entry entry;

    // Results screen.
    std::string resultsTitle;
    std::vector<std::string> columnHeads;
    std::array<std::string, 2> blocks;     // pre-test, post-test
    std::array<std::string, 2> groupRows;  // control, experimental
    std::string noteHeading, conclusionHeading;
    chain::Button printTable, printPre, printPost, printSummary, end;

    // Print screens.
    std::string tableTemplate, formulasTemplate, summaryTemplate;
    std::string header2;
    // The option group of the data-table screen: a group's table is its grid's, its
    // label the group's row; control (the default), experimental.
    std::string groupsLabel;
    std::array<std::string, 2> groupHeaders1;
    int countSlot;                           // rows of the chosen group
    std::string formulasHeader1Prefix;       // followed by the evaluation title
    std::array<std::string, 2> evaluations;  // pre-test, post-test: slot 13 of the formulas
    std::string summaryHeader1;

    // The names of the two tests in the note line, each with one trailing blank.
    std::array<std::string, 2> noteLabels;
};

const TwoGroupChain& twoGroupChain();

// ---- Results -------------------------------------------------------------------------

// One group's scores, rows in table order (pre[i] and post[i] are the same student).
struct TwoTestScores {
    std::vector<std::int64_t> pre, post;
};

struct TwoGroupResults {
    std::int64_t fullPre = 0, fullPost = 0;
    IndependentTResult pre, post;       // first: control, second: experimental; t = E - C
    CriticalValues critical;            // one df for both tests, two-tailed
    std::string markerPre, markerPost;  // "**", "* ", "NS"; empty when that t is not computed
    std::string note;
    std::array<std::string, 3> conclusion;
};

// Everything the results screen shows. A test whose t cannot be computed is a
// computation failure; if the handler lets it go on, that test has no marker and its
// note and conclusion say that t could not be computed.
TwoGroupResults computeTwoGroup(const TwoTestScores& control, const TwoTestScores& experimental, std::int64_t fullPre,
                                std::int64_t fullPost, Table& tableT);

// The verdict text of a marker, or the text for a t that was not computed (empty marker).
std::string verdictText(const std::string& marker);

// "ก่อนเรียน " + pre-test verdict, eight blanks, "หลังเรียน " + post-test verdict.
std::string twoGroupNote(const std::string& markerPre, const std::string& markerPost);

// Conclusion lines 1 (pre-test) and 2 (post-test) for a marker.
std::string twoGroupConclusion(TwoGroupTest test, const std::string& marker);

// Conclusion line 3. A significant pre-test decides it whatever the post-test shows;
// then both tests not significant; then the higher post-test mean, unrounded.
std::string twoGroupConclusion3(const std::string& markerPre, const std::string& markerPost, double controlPostMean,
                                double experimentalPostMean);

// ---- What the screens show -----------------------------------------------------------

// The texts of one block of the results table, in their display widths.
struct TwoGroupBlockTexts {
    std::string full;                           // 4 positions, on both rows
    std::string nControl, nExperimental;        // 5 positions
    std::string meanControl, meanExperimental;  // 8 positions, 2 decimals
    std::string sdControl, sdExperimental;
    std::string t;       // 8 positions, 2 decimals; empty when not computed
    std::string marker;  // "**", "* ", "NS" or empty
};

struct TwoGroupTexts {
    TwoGroupBlockTexts pre, post;
    std::string label05, value05, label01, value01;
    std::string criticalLine;  // "t(.05,13) = 2.160 และ t(.01,13) = 3.012"
    std::string note;
    std::array<std::string, 3> conclusion;
};

TwoGroupTexts twoGroupTexts(const TwoGroupResults& r);

// ---- Print screens --------------------------------------------------------------------

// The print screens: fgr2_3 the data table of the chosen group; fgr2_4 the formulas of
// `test` (header line 1 names its evaluation), its lines to 14 to 16; fgr2_5 the summary,
// headers to 31 and 32, its three lines starting as the conclusions and going to 28 to 30.
// Each has its slot table.
chain::PrintScreen twoGroupPrint(chain::PrintKind kind, TwoGroupTest test = TwoGroupTest::Pre);

// The results screen fgr2_2: per test (tag "Pre", "Post") a caption row and the rows of
// the control group (cells Lbn1, Lbfull1, Lbmean1, Lbsd1, Lbt, Lbmarker + tag) and the
// experimental group (Lbn2 .. Lbsd2 + tag); the critical values Lbcritical, the note
// Lbnote, the conclusions Lbconclusion1 to 3; the critical values handed to the
// printouts (Label05, Critical05, Label01, Critical01); the buttons Cd1, cd2 to cd5. A test whose t
// was not computed leaves its t and marker empty, says why in its conclusion line and
// keeps its formulas and the summary shut.
results::Document twoGroupDocument(const TwoGroupResults& r);

// The data-table line of one student: idno, pre, pre², pos, pos² in 5, 4, 7, 4, 7
// positions (27); the fields "idno", "pre", "pos". Slots: 6 last page, 7 to 9 the header
// and footer lines, 10 to 14 on the last page N, Σpre, Σpre², Σpos, Σpos².
const DataTableLayout& twoGroupLayout();

// Page `page` of the chosen group's rows (idno, pre, pos) into the buffer and slots 5 to
// 14 of re2gr1; slot 5 is the group's row count.
void fillTwoGroupPage(const std::vector<std::vector<std::int64_t>>& rows, int page, const PageTexts& texts,
                      PrintBuffer& buffer, ValueArray& dta);

}  // namespace quelt
