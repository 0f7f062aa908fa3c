/*
 * Checks the E1/E2 calculation from raw scores to the text, slots and page lines it ends up as.
 * Small score sets go through computeE1E2 with the fixture's t table, and the result is compared
 * with a second, slower calculation, then followed into the screen texts, the results document,
 * the unit to file and the print slots. Verdict functions are also called directly, so that values
 * at a boundary can be given exactly. Hand-off tests refill the slot array with sentinels before
 * each hand-over, because the tests concern which slots are written as well as what goes into
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/critical_t.h"
#include "data/failure.h"
#include "core/format.h"
#include "core/chain.h"
#include "core/pages.h"
#include "methods/e1e2/e1e2.h"
#include "methods/e1e2/e1e2_summary.h"
#include "support/failures.h"
#include "support/slots.h"
#include "../../data/test_db.h"

using namespace quelt;
using quelt::test::expectSlots;
using quelt::test::LetFailuresThrough;
using quelt::test::sentinels;

namespace {

using Scores = std::vector<std::int64_t>;

// The expected sentences are written out here and compared byte for byte, so spacing counts:
// kCvGood has two spaces before 10, and kEiPoor has none before its last word while kPoor does.
const std::string kT01 = "1. ผลสัมฤทธิ์ทางการเรียนหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .01";
const std::string kT05 = "1. ผลสัมฤทธิ์ทางการเรียนหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .05";
const std::string kTNS = "1. ผลสัมฤทธิ์ทางการเรียนหลังเรียนและก่อนเรียน ไม่แตกต่างกัน";
const std::string kCvGood = "2. C.V. ต่ำกว่า  10 % แสดงว่า ระดับคุณภาพการสอน ดี";
const std::string kCvModerate = "2. C.V. ระหว่าง 10-15 % แสดงว่า ระดับคุณภาพการสอน ปานกลาง";
const std::string kCvPoor = "2. C.V. สูงกว่า 15 % แสดงว่า ระดับคุณภาพการสอน ต้องปรับปรุง";
const std::string kEiGood = "3. E.I. สูงกว่า 0.5 แสดงว่า แผน/สื่อ/ชุดฝึก ฯลฯ มีประสิทธิภาพดี";
const std::string kEiPoor = "3. E.I. ต่ำกว่าหรือเท่ากับ 0.5 แสดงว่า แผน/สื่อ/ชุดฝึก ฯลฯไม่มีประสิทธิภาพ";
// These two are only the tail of the fourth conclusion. Each starts with a space because it is
// appended straight after the figures, as in "4. E1 / E2 = 84.67 / 86.00".
const std::string kGood = " แสดงว่า แผน/สื่อ/ชุดฝึก ฯลฯ มีประสิทธิภาพดี";
const std::string kPoor = " แสดงว่า แผน/สื่อ/ชุดฝึก ฯลฯ ไม่มีประสิทธิภาพ";

// The statistics the long way, in long double: two-pass deviations, t as the mean
// difference over its standard error.
struct Independent {
    // e1, e2 and cv are percentages, but ei stays a plain ratio: the help example gives 0.75, not
    // 75.
    long double meanPre, meanBet, meanPost, sdPre, sdPost, t, e1, e2, cv, ei;
};
// Has no guards of its own: it needs at least two students, three score lists of equal length,
// differences that are not all equal, and nonzero denominators. The zero-denominator cases
// therefore do not use it.
Independent independent(const E1E2Scores& s, long double full, long double fullActivity) {
    const long double n = static_cast<long double>(s.pre.size());
    // n is taken from the pre-test list and divides every sum, which is why the other lists must
    // have the same length.
    auto mean = [&](const Scores& v) {
        long double m = 0;
        for (auto x : v) m += x;
        return m / n;
    };
    // Sample deviation, dividing by n - 1. The pre-test scores 8, 10, 7, 9, 11 have mean 9 and
    // squared deviations adding up to 10, so the result is sqrt(10 / 4) = 1.58.
    auto sd = [&](const Scores& v) {
        const long double m = mean(v);
        long double q = 0;
        for (auto x : v) q += (x - m) * (x - m);
        return std::sqrt(q / (n - 1));
    };
    // D is post minus pre, so a gain makes t positive. In the help example D is 8, 8, 10, 8, 7,
    // with mean 8.2 and deviation 1.095, and t = 8.2 / (1.095 / sqrt(5)) = 16.74.
    Scores d;
    for (size_t i = 0; i < s.pre.size(); ++i) d.push_back(s.pos[i] - s.pre[i]);
    Independent r;
    r.meanPre = mean(s.pre);
    r.meanBet = mean(s.bet);
    r.meanPost = mean(s.pos);
    r.sdPre = sd(s.pre);
    r.sdPost = sd(s.pos);
    r.t = mean(d) / (sd(d) / std::sqrt(n));
    // The activities have their own full score: 25.4 * 100 / 30 = 84.67, while the post-test is
    // measured against the test's: 17.2 * 100 / 20 = 86.00.
    r.e1 = r.meanBet * 100 / fullActivity;
    r.e2 = r.meanPost * 100 / full;
    r.cv = r.sdPost * 100 / r.meanPost;
    // The gain made as a share of the gain still possible: (17.2 - 9) / (20 - 9) = 0.745, shown as
    // 0.75.
    r.ei = (r.meanPost - r.meanPre) / (full - r.meanPre);
    return r;
}

// n students: pre 5..11, activities 20..30, post the pre-test plus `gain` and a spread.
E1E2Scores classOf(int n, int gain) {
    // D comes out as gain + i % 5, so it varies from two students up and t has a nonzero
    // denominator. With a gain of -9, D runs from -9 to -5 and some post-test scores fall below
    // zero.
    E1E2Scores s;
    for (int i = 0; i < n; ++i) {
        s.pre.push_back(5 + i % 7);
        s.bet.push_back(20 + i % 11);
        s.pos.push_back(5 + i % 7 + gain + i % 5);
    }
    return s;
}

// The worked example of the help topic: F = 20, FA = 30.
E1E2Scores fiveStudents() { return {{8, 10, 7, 9, 11}, {25, 26, 24, 27, 25}, {16, 18, 17, 17, 18}}; }

using E1E2 = test::WithTableT;

}  // namespace

TEST_F(E1E2, AgreesWithTheLongWayAndLabelsTheCriticalValues) {
    struct Case {
        const char* name;
        E1E2Scores scores;
        std::int64_t full, fullActivity;
        const char *label05, *label01, *marker;
        std::string conclusion1;
    };
    // Degrees of freedom are n - 1, so 121 and 122 students sit on either side of the last
    // numbered label: 120 is still named, 121 is labelled inf. The last case has a t far from zero
    // but on the wrong side, and a one-tailed test must call it NS.
    const Case cases[] = {
        {"help example", fiveStudents(), 20, 30, "(.05,4)", "(.01,4)", "**", kT01},
        {"df 120", classOf(121, 3), 40, 40, "(.05,120)", "(.01,120)", "**", kT01},
        {"df 121", classOf(122, 3), 40, 40, "(.05,inf)", "(.01,inf)", "**", kT01},
        {"post-test lower: negative t", classOf(30, -9), 40, 40, "(.05,29)", "(.01,29)", "NS", kTNS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const E1E2Result r = computeE1E2(c.scores, c.full, c.fullActivity, *tableT);
        const Independent w = independent(c.scores, c.full, c.fullActivity);
        // In the dependent result, 1 is the pre-test and 2 the post-test. The activities' mean is
        // kept beside it, in r.meanActivity.
        const DependentTResult& d = r.dependent;
        EXPECT_NEAR(d.mean1, w.meanPre, 1e-9);
        EXPECT_NEAR(r.meanActivity, w.meanBet, 1e-9);
        EXPECT_NEAR(d.mean2, w.meanPost, 1e-9);
        EXPECT_NEAR(d.sd1, w.sdPre, 1e-9);
        EXPECT_NEAR(d.sd2, w.sdPost, 1e-9);
        // An ASSERT, since the value of something not computed must not be compared. A failure
        // here ends the whole test, remaining cases included.
        ASSERT_TRUE(r.t.computed && r.cv.computed && r.ei.computed && r.e1.computed && r.e2.computed);
        EXPECT_NEAR(r.t.value, w.t, 1e-9);
        EXPECT_NEAR(r.e1.value, w.e1, 1e-9);
        EXPECT_NEAR(r.e2.value, w.e2, 1e-9);
        EXPECT_NEAR(r.cv.value, w.cv, 1e-9);
        EXPECT_NEAR(r.ei.value, w.ei, 1e-9);
        EXPECT_EQ(r.critical.label05, c.label05);
        EXPECT_EQ(r.critical.label01, c.label01);
        EXPECT_EQ(r.marker, c.marker);
        EXPECT_EQ(r.note, noteFor(c.marker));
        EXPECT_EQ(r.conclusion[0], c.conclusion1);
    }
}

TEST_F(E1E2, ScreenTextsOfTheHelpExample) {
    // Most statistics are right-aligned in 8 positions with two decimals, the full score in 4 and
    // n in 5, so the leading spaces are part of the expected text. The sums of D and of its
    // squares carry no padding.
    const E1E2Texts s = e1e2Texts(computeE1E2(fiveStudents(), 20, 30, *tableT));
    EXPECT_EQ(s.full, "  20");
    EXPECT_EQ(s.n, "    5");
    EXPECT_EQ(s.meanPre, "    9.00");
    EXPECT_EQ(s.meanPost, "   17.20");
    EXPECT_EQ(s.sdPre, "    1.58");
    EXPECT_EQ(s.sdPost, "    0.84");
    EXPECT_EQ(s.t, "   16.74");
    EXPECT_EQ(s.cv, "    4.86");
    EXPECT_EQ(s.ei, "    0.75");
    EXPECT_EQ(s.meanActivity, "   25.40");
    EXPECT_EQ(s.e1, "   84.67");
    EXPECT_EQ(s.e2, "   86.00");
    EXPECT_EQ(s.sumD, "41");
    EXPECT_EQ(s.sumDSq, "341");
    EXPECT_EQ(s.criticalLine, "t (.05,4) = 2.132 และ t (.01,4) = 3.747");
    EXPECT_EQ(s.conclusion[0], kT01);
    EXPECT_EQ(s.conclusion[1], kCvGood);
    EXPECT_EQ(s.conclusion[2], kEiGood);
    EXPECT_EQ(s.conclusion[3], "4. E1 / E2 = 84.67 / 86.00" + kGood);
}

// Each verdict on its unrounded value, at and beside its boundaries.
TEST_F(E1E2, VerdictsAtTheirBoundaries) {
    // Row 29 of the table, one-tailed. The cases below use the looked-up values themselves, so the
    // boundary is met exactly even if the table holds more decimals than the rounded figures given
    // here.
    const CriticalValues cv = lookupCritical(*tableT, 29, Tail::One);  // 1.699 and 2.462
    struct TCase {
        double t;
        std::string line;
    };
    // A t equal to a critical value counts as significant at that level. nextafter gives the
    // closest double below it, which must already drop one level: from .01 to .05, and from .05 to
    // not significant. The -5 shows that size alone is not enough.
    for (const TCase& c : {TCase{cv.v01, kT01}, TCase{std::nextafter(cv.v01, 0.0), kT05}, TCase{cv.v05, kT05},
                           TCase{std::nextafter(cv.v05, 0.0), kTNS}, TCase{-5, kTNS}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(e1e2Conclusion1(decideOneTailed(c.t, cv)), c.line);
    }
    struct Case {
        double value;
        std::string line;
    };
    // Both 10 and 15 belong to the middle band, so only values strictly outside them change the
    // verdict.
    for (const Case& c : {Case{9.999, kCvGood}, Case{10, kCvModerate}, Case{15, kCvModerate}, Case{15.0001, kCvPoor}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(e1e2Conclusion2(c.value), c.line);
    }
    // Exactly 0.5 is still the poor verdict, and a negative index, where the class lost ground,
    // gets the same sentence.
    for (const Case& c : {Case{0.5, kEiPoor}, Case{0.5000001, kEiGood}, Case{-0.2, kEiPoor}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(e1e2Conclusion3(c.value), c.line);
    }
    struct E {
        double e1, e2;
        std::string line;
    };
    // Both figures must reach 80 before rounding. 79.996 prints as 80.00 and still gets the poor
    // verdict, so the line can show 80.00 beside it; the third case does the same for E2.
    for (const E& c :
         {E{80, 80, "4. E1 / E2 = 80.00 / 80.00" + kGood}, E{79.996, 85, "4. E1 / E2 = 80.00 / 85.00" + kPoor},
          E{90, 79.999, "4. E1 / E2 = 90.00 / 80.00" + kPoor}, E{100, 100, "4. E1 / E2 = 100.00 / 100.00" + kGood}}) {
        SCOPED_TRACE(c.e1);
        EXPECT_EQ(e1e2Conclusion4(c.e1, c.e2), c.line);
    }
}

// A zero denominator: reported, then "-" in place of the value and a sentence saying why
// in place of its verdict; the other values are still there.
TEST_F(E1E2, ZeroDenominatorsAreNotComputed) {
    struct Case {
        const char* name;
        E1E2Scores scores;
        std::int64_t full;
        bool t, cv, ei;
        std::string why;  // the failure's text begins with it
    };
    // Each case upsets one value and leaves the other two computable. In the second, D still
    // varies from -5 to -9, so t exists although the post-test mean is 0. In the last, the
    // pre-test mean is 21 against a full score of 20: the denominator is -1, not zero, yet E.I. is
    // refused with a reason of its own.
    const Case cases[] = {
        {"every D the same",
         {{5, 6, 7, 8, 9}, {10, 10, 10, 10, 10}, {8, 9, 10, 11, 12}},
         20,
         false,
         true,
         true,
         "หาค่า t ไม่ได้ เพราะนักเรียนทุกคนมีผลต่าง"},
        {"mean post-test 0",
         {{5, 6, 7, 8, 9}, {10, 10, 10, 10, 10}, {0, 0, 0, 0, 0}},
         20,
         true,
         false,
         true,
         "หาค่า C.V. ไม่ได้ เพราะคะแนนเฉลี่ยหลังเรียนเป็น 0"},
        {"mean pre-test at the full score",
         {{20, 20, 20, 20, 20}, {10, 10, 10, 10, 10}, {20, 18, 19, 20, 17}},
         20,
         true,
         true,
         false,
         "หาค่า E.I. ไม่ได้ เพราะคะแนนเฉลี่ยก่อนเรียนเท่ากับคะแนนเต็ม"},
        {"mean pre-test above it (a recalled row)",
         {{25, 20, 20, 20, 20}, {10, 10, 10, 10, 10}, {20, 18, 19, 20, 17}},
         20,
         true,
         true,
         false,
         "หาค่า E.I. ไม่ได้ เพราะคะแนนเฉลี่ยก่อนเรียนสูงกว่าคะแนนเต็ม"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so that the count of exactly one failure below belongs to
        // this case alone.
        LetFailuresThrough failures;
        const E1E2Result r = computeE1E2(c.scores, c.full, 20, *tableT);
        ASSERT_EQ(failures.seen.size(), 1u);
        EXPECT_EQ(failures.seen[0].number, failno::Computation);
        EXPECT_EQ(failures.seen[0].text.rfind(c.why, 0), 0u) << failures.seen[0].text;
        EXPECT_EQ(r.t.computed, c.t);
        EXPECT_EQ(r.cv.computed, c.cv);
        EXPECT_EQ(r.ei.computed, c.ei);
        EXPECT_TRUE(r.e1.computed && r.e2.computed);
        const E1E2Texts s = e1e2Texts(r);
        // The order t, C.V., E.I. matches conclusions 1 to 3 and the label names used further
        // down, so one index serves all of them.
        const std::pair<const E1E2Value*, const std::string*> values[] = {{&r.t, &s.t}, {&r.cv, &s.cv}, {&r.ei, &s.ei}};
        for (size_t i = 0; i < 3; ++i) {
            const auto [v, text] = values[i];
            // The dash fills the same 8 positions as a number would, which keeps the column
            // aligned.
            EXPECT_EQ(*text, v->computed ? formatNumber(v->value, 8, 2) : "       -");
            if (!v->computed) EXPECT_EQ(r.conclusion[i], std::to_string(i + 1) + ". " + v->reason);
        }
        // Without t there is no significance to mark: the marker is empty, not NS, and the note
        // says that t could not be found.
        if (!c.t) {
            EXPECT_EQ(r.marker, "");
            EXPECT_EQ(r.note, "หาค่า t ไม่ได้");
        }
        EXPECT_EQ(r.conclusion[3].rfind("4. E1 / E2 = ", 0), 0u);
        // The results document: the dash stays with its reason, the verdict line says why,
        // neither printout of the values is offered; the table, filing and the end are.
        const results::Document d = e1e2Document(r);
        const char* names[] = {"Lbt", "Lbcv", "Lbei"};
        // The reason is compared for the computed values too, so a document cell cannot carry a
        // reason its value does not have.
        for (size_t i = 0; i < 3; ++i) {
            const E1E2Value& v = *values[i].first;
            EXPECT_EQ(d.text(names[i]), *values[i].second);
            EXPECT_EQ(d.cell(names[i]).why, v.reason);
            EXPECT_EQ(d.text("Lbconclusion" + std::to_string(i + 1)), r.conclusion[i]);
        }
        EXPECT_EQ(d.text("Lbmarker"), r.marker);
        for (const char* b : {"Cd1", "Cd4", "Cd5"}) EXPECT_TRUE(d.button(b).enabled) << b;
        for (const char* b : {"Cd2", "Cd3"}) EXPECT_FALSE(d.button(b).enabled) << b;
    }
    // Abandoned: the failure leaves the computation.
    EXPECT_THROW(computeE1E2({{5, 6, 7, 8, 9}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}}, 20, 20, *tableT), OperationAbandoned);
}

// The filing screen files the unit from the results document: the values as shown,
// the handed mean activity score, E1 and E2 included. Once nothing could be computed,
// filing is not offered either.
TEST_F(E1E2, TheDocumentFilesTheShownUnitAndNothingComputedShutsFiling) {
    results::Document d = e1e2Document(computeE1E2(fiveStudents(), 20, 30, *tableT));
    EXPECT_EQ(d.button("Cd4").opens, "fe1e2_6");
    const FiledUnit u = filedUnit(d);
    EXPECT_EQ(u.problem, "");
    const SummaryRow& r = u.values;
    EXPECT_EQ(std::vector<std::int64_t>({r.nScore, r.nStudent}), std::vector<std::int64_t>({20, 5}));
    const std::vector<double> shown = {r.meanPre, r.meanBet, r.meanPos, r.sdPre, r.sdPos, r.cv, r.ei, r.t, r.e1, r.e2};
    // Exact equality is intended: filing reads back the two-decimal texts, so t must be 16.74
    // itself and not the longer unrounded value. Passing r's figures straight through would fail
    // here.
    EXPECT_EQ(shown, std::vector<double>({9.00, 25.40, 17.20, 1.58, 0.84, 4.86, 0.75, 16.74, 84.67, 86.00}));
    EXPECT_EQ(r.naiya, "**");

    // The same document is changed in place, so this also shows that values handed over earlier no
    // longer make a unit that can be filed. Only Cd5 stays enabled.
    d.nothingComputed("แถวที่ 2 เกินคะแนนเต็ม", "Lbconclusion1");
    for (const char* b : {"Cd1", "Cd2", "Cd3", "Cd4"}) EXPECT_FALSE(d.button(b).enabled) << b;
    EXPECT_TRUE(d.button("Cd5").enabled);
    EXPECT_EQ(filedUnit(d).problem, e1e2SummaryTexts().cannotFile);
}

TEST_F(E1E2, HandOffsWriteTheirSlotsOnly) {
    const results::Document doc = e1e2Document(computeE1E2(fiveStudents(), 20, 30, *tableT));
    ValueArray dta = sentinels();
    // The document's opening hand-off covers just the figures outside the t-test statistics: the
    // activities' mean, the two sums of D, E1 and E2.
    results::handOver(doc, doc.opening, dta);
    expectSlots(dta, {{23, "25.40"}, {24, "41"}, {25, "341"}, {26, "84.67"}, {27, "86.00"}});

    // Each print screen takes what its templates print, from the document by name.
    using Slots = std::vector<std::pair<int, std::string>>;
    // The part both print screens share. Slot 14 is missing because only the summary fills it,
    // with the marker's note, and slots 24, 25 and 30 are added for the formulas.
    const Slots statistics = {{4, "20"},       {5, "5"},      {6, "9.00"},     {7, "17.20"},  {8, "1.58"},
                              {9, "0.84"},     {10, "4.86"},  {11, "0.75"},    {12, "16.74"}, {13, "**"},
                              {15, "(.05,4)"}, {16, "2.132"}, {17, "(.01,4)"}, {18, "3.747"}, {23, "25.40"},
                              {26, "84.67"},   {27, "86.00"}};
    Slots formulas = statistics, summary = statistics;
    // In the last pair the first 30 is the slot and "30" is the activities' full score, passed
    // below as the second argument of e1e2Print.
    formulas.insert(formulas.end(), {{24, "41"}, {25, "341"}, {30, "30"}});
    summary.insert(summary.end(), {{14, "** มีนัยสำคัญที่ระดับ .01"},
                                   {19, kT01},
                                   {20, kCvGood},
                                   {21, kEiGood},
                                   {22, "4. E1 / E2 = 84.67 / 86.00" + kGood}});
    dta = sentinels();
    results::handOver(doc, e1e2Print(chain::PrintKind::Summary), dta);
    expectSlots(dta, summary);
    dta = sentinels();
    results::handOver(doc, e1e2Print(chain::PrintKind::Formulas, 30), dta);
    expectSlots(dta, formulas);

    // The formulas and summary screens hand their typed lines by their descriptions.
    dta = sentinels();
    // Typed texts go by position: two headers, then a third text, which for the formulas lands in
    // slot 19. Outer spaces are trimmed, and slot 30 is written although nobody typed it.
    chain::handOverLines(e1e2Print(chain::PrintKind::Formulas, 30), {"  สูตร  ", "แผนที่ 2", " ท้าย "}, dta);
    expectSlots(dta, {{28, "สูตร"}, {29, "แผนที่ 2"}, {19, "ท้าย"}, {30, "30"}});
    dta = sentinels();
    // Here the third text is empty and has no slot of its own, and the conclusions start at the
    // fourth, in slot 19. The empty sixth text must still be written, leaving slot 21 blank, so
    // that a deleted line prints as nothing.
    chain::handOverLines(e1e2Print(chain::PrintKind::Summary), {"หัว", "แผนที่ 2", "", " 1. แก้แล้ว", "2.", "", "4."}, dta);
    expectSlots(dta, {{28, "หัว"}, {29, "แผนที่ 2"}, {19, "1. แก้แล้ว"}, {20, "2."}, {21, ""}, {22, "4."}});
}

// 25 students fit one page with the totals; 26 need two, the totals of all 26 on the
// second only. A post-test below the pre-test prints a negative D.
TEST_F(E1E2, DataTablePages) {
    PrintBuffer buffer(db);
    struct Case {
        int students, page, lines;
        bool last;
    };
    for (const Case& c : {Case{25, 1, 25, true}, Case{26, 1, 25, false}, Case{26, 2, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.students) + " students, page " + std::to_string(c.page));
        std::vector<std::vector<std::int64_t>> rows;
        std::int64_t sums[7] = {};
        for (std::int64_t i = 1; i <= c.students; ++i) {
            // Odd students fall from 20 to 8 (D = -12) and even ones rise from 8 to 19 (D = 11).
            // The sum of D is therefore negative, -24 for 25 students and -13 for 26, which tells
            // it apart from a sum that lost its sign.
            const std::int64_t x = i % 2 ? 20 : 8, a = 30 + i, y = i % 2 ? 8 : 19, d = y - x;
            rows.push_back({i, x, a, y});
            // Same order as the total slots 10 to 16, so sums[k] is expected in slot 10 + k. The
            // sums run over all students, not just those on the page.
            const std::int64_t cells[] = {x, x * x, a, y, y * y, d, d * d};
            for (int k = 0; k < 7; ++k) sums[k] += cells[k];
        }
        ValueArray dta = sentinels();
        dta[4] = static_cast<double>(c.students);  // as the print screen's pages put it on opening
        fillDataPage(e1e2Layout(), rows, c.page, {" หัว 1 ", "หัว 2", "ท้าย"}, buffer, dta);
        const auto lines = buffer.lines();
        // The buffer is shared by the cases, so the single line on page 2 also requires the 25
        // lines of the page before to be gone.
        for (int k = 0; k < 25; ++k) EXPECT_EQ(trimmed(lines[static_cast<size_t>(k)]).empty(), k >= c.lines);
        if (c.page == 1) {
            EXPECT_EQ(lines[0].substr(0, 43), "    1  20    400  31   8     64  -12    144");
            EXPECT_EQ(lines[1].substr(0, 43), "    2   8     64  32  19    361   11    121");
        }
        // Slot 6 tells whether this is the last page. Before it, the count in slot 9 and the seven
        // totals must be written as empty text, or a page could print totals that are not yet due.
        std::vector<std::pair<int, std::string>> want = {{4, std::to_string(c.students)},
                                                         {5, "หัว 1"},
                                                         {6, c.last ? "1" : "0"},
                                                         {7, "หัว 2"},
                                                         {8, "ท้าย"},
                                                         {9, c.last ? std::to_string(c.students) : ""}};
        for (int k = 0; k < 7; ++k) want.push_back({10 + k, c.last ? std::to_string(sums[k]) : ""});
        expectSlots(dta, want);
    }
}

TEST(E1E2Chain, NamesAndSlotsHoldTogether) {
    const E1E2Chain& c = e1e2Chain();
    EXPECT_EQ(c.code, 206);
    EXPECT_EQ(c.entry.caption, "ประสิทธิภาพ แผน/สื่อ/ชุดฝึก ฯลฯ");
    EXPECT_EQ(c.entry.helpTopic, "เมนู ประสิทธิภาพ แผน/สื่อ/ชุดฝึก");
    // The data-table line is 43 positions.
    int width = 0;
    // A changed column width has to be balanced by another, since the expected lines above are cut
    // at these 43 positions.
    for (int w : e1e2Layout().widths) width += w;
    EXPECT_EQ(width, 43);
    // The test's full score bounds pre and pos, the activities' full score bet.
    const chain::Entry e = e1e2Chain().entry;
    ASSERT_EQ(e.grids.size(), 1u);
    // Each column names its full-score field, and that field names the setting. Crossing the two
    // would matter: activity scores of 24 to 27 fit under the example's 30 but not under the
    // test's 20.
    for (const chain::Column& col : e.grids[0].columns)
        EXPECT_EQ(e.field(col.fullScore).setting, col.field == "bet" ? "e1fullscore2" : "e1fullscore1") << col.field;
}
