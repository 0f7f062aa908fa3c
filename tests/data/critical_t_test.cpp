/*
 * Checks that a t value is judged by the right row of the critical values table. The lookup turns
 * degrees of freedom and a tail into a CriticalValues, which the two decide functions compare with
 * t to give a marker, and noteFor turns a marker into its line of explanation. The expected limits
 * are written out here, so a changed table row or a swapped column shows as a failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "data/critical_t.h"
#include "data/database.h"
#include "data/failure.h"
#include "data/table.h"
#include "test_db.h"

using namespace quelt;
using quelt::test::TempFolder;

namespace {

class CriticalT : public test::WithTableT {
protected:
    CriticalValues at(int df, Tail tail) { return lookupCritical(*tableT, df, tail); }
};

}  // namespace

TEST_F(CriticalT, RowLabelsAndTextsByDegreesOfFreedom) {
    struct Case {
        int df;
        Tail tail;
        int record;
        const char *label05, *label01, *text05, *text01;
    };
    // Up to 120 the record is the df itself; 121 and 9999 both land on record 121, labelled inf.
    const Case cases[] = {
        {29, Tail::One, 29, "(.05,29)", "(.01,29)", "1.699", "2.462"},
        {29, Tail::Two, 29, "(.05,29)", "(.01,29)", "2.045", "2.756"},
        {4, Tail::One, 4, "(.05,4)", "(.01,4)", "2.132", "3.747"},
        {1, Tail::Two, 1, "(.05,1)", "(.01,1)", "12.706", "63.657"},
        {120, Tail::One, 120, "(.05,120)", "(.01,120)", "1.658", "2.358"},
        {121, Tail::One, 121, "(.05,inf)", "(.01,inf)", "1.645", "2.326"},
        {121, Tail::Two, 121, "(.05,inf)", "(.01,inf)", "1.960", "2.576"},
        {9999, Tail::Two, 121, "(.05,inf)", "(.01,inf)", "1.960", "2.576"},
    };
    for (const Case& c : cases) {
        const CriticalValues cv = at(c.df, c.tail);
        SCOPED_TRACE("df " + std::to_string(c.df));
        EXPECT_EQ(cv.record, c.record);
        EXPECT_EQ(cv.label05, c.label05);
        EXPECT_EQ(cv.label01, c.label01);
        EXPECT_EQ(cv.text05, c.text05);
        EXPECT_EQ(cv.text01, c.text01);
        // The number compared with t has to be the one shown, so "1.699" must also be held as
        // 1.699.
        EXPECT_DOUBLE_EQ(cv.v05, std::stod(c.text05));
        EXPECT_DOUBLE_EQ(cv.v01, std::stod(c.text01));
    }
}

TEST_F(CriticalT, FewerThanOneDegreeOfFreedomIsAComputationFailure) {
    for (int df : {0, -3}) {
        try {
            at(df, Tail::One);
            ADD_FAILURE() << "df " << df << " was looked up";
        } catch (const OperationAbandoned& e) {
            EXPECT_EQ(e.failure().number, failno::Computation);
        }
    }
    // Let through, it judges nothing significant.
    const FailureHandler previous = setFailureHandler([](const Failure&) { return FailureReply::Continue; });
    const CriticalValues cv = at(0, Tail::One);
    // Put back before the expectations, so that later failures meet the earlier handler again.
    setFailureHandler(previous);
    EXPECT_EQ(cv.record, 0);
    EXPECT_EQ(cv.label05, "");
    // At 10 df a t of 50 would pass both limits, so NS here comes from the failed lookup and not
    // from the size of t.
    EXPECT_EQ(decideOneTailed(50, cv), kMarkerNS);
    EXPECT_EQ(decideTwoTailed(-50, cv), kMarkerNS);
}

TEST_F(CriticalT, OneTailedJudgesTItselfAndEqualReaches) {
    const CriticalValues cv = at(10, Tail::One);  // 1.812 and 2.764
    struct Case {
        double t;
        const char* marker;
    };
    // nextafter towards 0 gives the closest double below a limit, which pins the comparison as
    // "reaches or passes". NaN compares false with every limit and so ends as NS.
    const Case cases[] = {
        {-5, "NS"},  // lower the second time, whatever the size
        {-2.8, "NS"},   {0, "NS"},   {std::nextafter(cv.v05, 0.0), "NS"},
        {cv.v05, "* "}, {2.0, "* "}, {std::nextafter(cv.v01, 0.0), "* "},
        {cv.v01, "**"}, {40, "**"},  {std::nan(""), "NS"},
    };
    for (const Case& c : cases) EXPECT_EQ(decideOneTailed(c.t, cv), c.marker) << "t " << c.t;
    // Unrounded: 1.8115 shows as 1.812 but does not reach it.
    EXPECT_EQ(decideOneTailed(1.8115, cv), "NS");
}

TEST_F(CriticalT, TwoTailedJudgesTheSizeOfT) {
    const CriticalValues cv = at(30, Tail::Two);  // 2.042 and 2.750
    struct Case {
        double t;
        const char* marker;
    };
    // The sign is put on after nextafter, so these sizes lie just inside the limit: a hair under
    // 2.750 still earns "* ".
    const Case cases[] = {
        {-3, "**"},
        {-cv.v01, "**"},
        {-std::nextafter(cv.v01, 0.0), "* "},
        {-cv.v05, "* "},
        {-std::nextafter(cv.v05, 0.0), "NS"},
        {0, "NS"},
        {std::nextafter(cv.v05, 0.0), "NS"},
        {cv.v05, "* "},
        {cv.v01, "**"},
        {3, "**"},
    };
    for (const Case& c : cases) EXPECT_EQ(decideTwoTailed(c.t, cv), c.marker) << "t " << c.t;
    // The one-tailed columns of the same row are other values.
    EXPECT_EQ(decideOneTailed(2.0, at(30, Tail::One)), "* ");
    // 2.0 falls short of the two-tailed 2.042, though it reached the one-tailed .05 limit above.
    EXPECT_EQ(decideTwoTailed(2.0, cv), "NS");
}

TEST(Notes, OnePerMarker) {
    EXPECT_EQ(noteFor("**"), "** มีนัยสำคัญที่ระดับ .01");
    EXPECT_EQ(noteFor("* "), "* มีนัยสำคัญที่ระดับ .05");
    EXPECT_EQ(noteFor("NS"), "NS ไม่มีนัยสำคัญ");
    EXPECT_EQ(noteFor(""), "");
}
