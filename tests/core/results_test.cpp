// The results document: its cells, lines and buttons by name, and the one rule for what
// cannot be computed. A name that nothing in the document has is refused, so a misspelt
// name in a chain's description fails here and in the chains' own tests, never silently.
#include "core/results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "methods/experimental/single_group.h"
#include "methods/experimental/two_group.h"

using namespace quelt;
using results::Document;

namespace {

Document sample() {
    Document d;
    auto& t = d.table({{"ตัวแปร"}, {results::kMean}, {"t"}});
    t.rows = {{"ก่อนเรียน",
               {results::value("Lbmean1", "   12.50", 8), results::value("Lbt", "    3.10", 8),
                results::marker("Lbmarker", "**")}},
              {"หลังเรียน", {results::value("Lbmean2", "   15.00", 8)}}};
    d.captionLine("หมายเหตุ");
    d.sentence("Lbnote", "** มีนัยสำคัญที่ระดับ .01");
    d.sentence("Lbconclusion", "สูงกว่า");
    d.buttons = {{{"Cd1", "พิมพ์ตาราง F7", "F7"}, [] { return chain::PrintScreen{}; }},
                 {{"Cd2", "พิมพ์ค่าสถิติ F8", "F8"}, [] { return chain::PrintScreen{}; }},
                 {{"Cd4", "จบ Esc", "Esc"}, {}}};
    return d;
}

std::vector<std::string> texts(const Document& d) {
    std::vector<std::string> out;
    for (const char* n : {"Lbmean1", "Lbt", "Lbmarker", "Lbmean2", "Lbnote", "Lbconclusion"}) out.push_back(d.text(n));
    return out;
}

}  // namespace

TEST(ResultsDocument, NotComputedClearsByNameKeepsTheReasonAndShutsThePrintouts) {
    Document d = sample();
    d.notComputed("หาค่า t ไม่ได้", "Lbconclusion", {"Lbt", "Lbmarker", "Lbnote"}, {"Cd2"});
    EXPECT_EQ(texts(d), (std::vector<std::string>{"   12.50", "", "", "   15.00", "", "หาค่า t ไม่ได้"}));
    EXPECT_EQ(d.cell("Lbt").why, "หาค่า t ไม่ได้");
    EXPECT_TRUE(d.cell("Lbmean1").why.empty());
    EXPECT_TRUE(d.button("Cd1").enabled);
    EXPECT_FALSE(d.button("Cd2").enabled);
    EXPECT_TRUE(d.copyable);
}

TEST(ResultsDocument, NothingComputedClearsEveryValueAndSentenceAndEveryPrintout) {
    Document d = sample();
    d.nothingComputed("แถวที่ 2 เกินคะแนนเต็ม", "Lbconclusion");
    EXPECT_EQ(texts(d), (std::vector<std::string>{"", "", "", "", "", "แถวที่ 2 เกินคะแนนเต็ม"}));
    EXPECT_EQ(std::get<results::Line>(d.blocks[1]).text, "หมายเหตุ");  // a caption stays
    EXPECT_FALSE(d.button("Cd1").enabled);
    EXPECT_FALSE(d.button("Cd2").enabled);
    EXPECT_TRUE(d.button("Cd4").enabled);  // the screen can still be closed
    EXPECT_FALSE(d.copyable);
}

// A subscript is held in line (copied as "rtt") and marked for the screen to lower it.
TEST(ResultsDocument, ASubscriptStaysInLineMarkedToBeLowered) {
    const results::Subscripted line = results::subscripted("( r      )", 3, "xy");
    EXPECT_EQ(line.text, "( rxy      )");
    EXPECT_EQ(line.subscript.at, 3u);
    EXPECT_EQ(line.subscript.length, 2u);
    EXPECT_EQ(results::subscripted("r", 5, "tt").subscript.at, 1u);  // at most the end
    Document d;
    d.labelledValue(results::subscripted("r =", 1, "tt"), results::value("Lbrtt", "0.84", 8));
    const auto& t = std::get<results::Table>(d.blocks.at(0));
    EXPECT_TRUE(t.packed);
    EXPECT_EQ(t.rows.at(0).label, "rtt =");
    EXPECT_EQ(t.rows.at(0).labelSubscript.length, 2u);
    EXPECT_EQ(d.text("Lbrtt"), "0.84");
}

TEST(ResultsDocument, ANameNothingHasIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        std::string reason;
        std::vector<std::string> cleared, printouts;
    };
    const Case cases[] = {
        {"reason", "Lbconclusoin", {"Lbt"}, {"Cd2"}},
        {"cleared", "Lbconclusion", {"Lbt", "LbT"}, {"Cd2"}},
        {"printout", "Lbconclusion", {"Lbt"}, {"cd2"}},
        {"a table's caption is no line", "", {"Lbt"}, {}},
    };
    for (const Case& c : cases) {
        Document d = sample();
        EXPECT_THROW(d.notComputed("why", c.reason, c.cleared, c.printouts), std::logic_error) << c.what;
        EXPECT_EQ(texts(d), texts(sample())) << c.what;
        EXPECT_TRUE(d.button("Cd2").enabled) << c.what;
    }
    const Document d = sample();
    EXPECT_THROW(d.text("Lbmean3"), std::logic_error);
    EXPECT_THROW(d.cell("Lbnote"), std::logic_error);  // a line is no cell
    EXPECT_THROW(d.button("Cd3"), std::logic_error);
}

// Each chain's documents, built from results whose t was not computed: every name the
// chain's not-computed rule uses exists (the rule would throw), and what it names is empty.
TEST(ResultsDocument, EveryChainsNotComputedPathNamesWhatItHas) {
    for (const SingleGroupChain* c : {&singleGroupChain(), &attitudeChain()}) {
        SingleGroupResults r;
        r.full = 20;
        r.t.n = 8;
        r.t.why = "หาค่า t ไม่ได้ เพราะผลต่างของทุกคนเท่ากัน";
        r.conclusion = r.t.why;
        Document d = singleGroupDocument(*c, r);
        EXPECT_EQ(d.text("Lbt"), "") << c->code;
        EXPECT_EQ(d.cell("Lbt").why, r.t.why) << c->code;
        EXPECT_EQ(d.text("Lbconclusion"), r.t.why) << c->code;
        EXPECT_EQ(d.text("Lbn1"), "    8") << c->code;
        EXPECT_FALSE(d.button("Cd2").enabled);
        EXPECT_FALSE(d.button("Cd3").enabled);
        EXPECT_TRUE(d.button("Cd1").enabled);
        EXPECT_NO_THROW(d.nothingComputed("x", "Lbconclusion")) << c->code;
    }
    struct TwoCase {
        bool pre, post;
        std::vector<std::string> shut;
    };
    for (const TwoCase& k : {TwoCase{false, true, {"cd2", "cd4"}}, TwoCase{true, false, {"cd3", "cd4"}},
                             TwoCase{false, false, {"cd2", "cd3", "cd4"}}}) {
        TwoGroupResults r;
        r.pre.computed = k.pre;
        r.post.computed = k.post;
        r.markerPre = k.pre ? "NS" : "";
        r.markerPost = k.post ? "NS" : "";
        r.conclusion = {"1. pre", "2. post", "3."};
        Document d = twoGroupDocument(r);
        EXPECT_EQ(d.text("LbtPre").empty(), !k.pre);
        EXPECT_EQ(d.text("LbmarkerPost").empty(), !k.post);
        for (const char* b : {"Cd1", "cd2", "cd3", "cd4", "cd5"})
            EXPECT_EQ(d.button(b).enabled, std::find(k.shut.begin(), k.shut.end(), b) == k.shut.end()) << b;
        EXPECT_NO_THROW(d.nothingComputed("x", "Lbconclusion1"));
    }
}

// A button that opens a further screen of the chain is shut with the printouts once
// nothing could be computed; a handed value is found by name as a cell is.
TEST(ResultsDocument, FurtherScreensAndHandedValues) {
    Document d = sample();
    d.buttons.insert(d.buttons.begin() + 2, {{"Cd3", "เก็บลงตารางสรุป F9", "F9"}, {}, true, "fsum_1"});
    d.hand("Lbe1", "   80.00");
    EXPECT_EQ(d.text("Lbe1"), "   80.00");
    d.nothingComputed("x", "Lbconclusion");
    EXPECT_FALSE(d.button("Cd3").enabled);
    EXPECT_TRUE(d.button("Cd4").enabled);
}
