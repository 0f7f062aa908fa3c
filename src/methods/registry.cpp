/*
 * Builds one table of chains on first use and answers lookups from it. Each row joins a chain's
 * description to its menu position, optional toolbar button, data-set function and a function that
 * produces its print screens. build() writes the rows, registeredChains() keeps them for the rest
 * of the run, and registeredChain() and dataSetParts() both read that stored table. The data and
 * print functions are only stored while the table is built; they run when a caller asks for them.
 */
#include "methods/registry.h"

#include "methods/descriptive/boys_girls.h"
#include "methods/descriptive/data_set.h"
#include "methods/descriptive/item_stats.h"
#include "methods/e1e2/data_set.h"
#include "methods/e1e2/e1e2.h"
#include "methods/e1e2/e1e2_summary.h"
#include "methods/experimental/data_set.h"
#include "methods/experimental/single_group.h"
#include "methods/experimental/two_group.h"
#include "methods/validity_reliability/data_set.h"
#include "methods/validity_reliability/ioc.h"
#include "methods/validity_reliability/item_analysis_chain.h"
#include "methods/validity_reliability/reliability.h"

namespace quelt {
namespace {

// Menu titles shared by several rows. They are matched as text: kTests names a submenu and is also
// the entry that the E1/E2 row follows, so a title has to stay identical in both uses. build()
// copies these strings, so the first call to registeredChains() must come after they have been
// constructed.
const std::string kInstruments = "ประสิทธิภาพเครื่องมือ", kTests = "ประสิทธิภาพ แบบทดสอบ";
const std::string kReliability = "ความเชื่อมั่น (Reliability)";
const std::string kExperimental = "วิจัยเชิงทดลอง", kDescriptive = "วิจัยเชิงบรรยาย";

// Takes its strings by value and moves them into the button, which a row then stores in its
// optional `tool`. Rows without a button pass std::nullopt instead.
ToolButton tool(std::string name, std::string picture, std::string tooltip) {
    return {std::move(name), std::move(picture), std::move(tooltip)};
}

using chain::PrintKind;
using Prints = std::vector<chain::PrintScreen>;

// A chain's print screens of `kinds`, as `print` describes each.
template <class Print>
Prints ofKinds(Print print, std::initializer_list<PrintKind> kinds = {PrintKind::DataTable, PrintKind::Formulas,
                                                                      PrintKind::Summary}) {
    // Calls `print` once per kind and keeps the order given, so the default yields data table,
    // formulas, summary. An empty list gives an empty result.
    Prints out;
    for (PrintKind k : kinds) out.push_back(print(k));
    return out;
}

// For chains without a summary printout. Being at namespace scope, the list and its backing array
// outlive every call, and the lambdas below can use it without capturing it.
const std::initializer_list<PrintKind> kTableAndFormulas = {PrintKind::DataTable, PrintKind::Formulas};

// Rows are positional: code, entry, menu place, button, data function, print function. Inside the
// menu place the order is path, text, preceding entry, separator. The print lambdas must capture
// nothing, because `prints` is a plain function pointer; that is why they call the chain accessors
// again instead of using the locals of this function.
std::vector<RegisteredChain> build() {
    // The path to the reliability submenu, three levels from the menu bar down. Each row that uses
    // it gets its own copy.
    const std::vector<std::string> reliability{kInstruments, kTests, kReliability};
    // These two chains supply their own menu text through menuEntry, and their rows have no
    // toolbar button.
    const ItemAnalysisChain& test = testAnalysisChain();
    const ItemAnalysisChain& scale = scaleAnalysisChain();
    return {
        {iocChain().code,
         iocChain().entry,
         {{kInstruments, kTests, "ความตรง (Validity)"}, "ดัชนี IOC , IOA"},
         tool("cd2", "a10.bmp", "ดัชนี IOC,IOA"),
         iocData,
         [] { return Prints{iocPrint(nullptr)}; }},
        {testRetestChain().code,
         testRetestChain().entry,
         {reliability, "ใช้วิธีสอบซ้ำ (Test-Retest)"},
         tool("cd3", "a11.bmp", "ความเชื่อมั่น/วิธีสอบซ้ำ"),
         testRetestData,
         [] { return ofKinds([](PrintKind k) { return correlationPrint(testRetestChain(), k); }, kTableAndFormulas); }},
        {parallelFormsChain().code,
         parallelFormsChain().entry,
         {reliability, "ใช้แบบทดสอบคู่ขนาน (Equivalence forms)", "ใช้วิธีสอบซ้ำ (Test-Retest)"},
         tool("cd4", "a12.bmp", "ความเชื่อมั่น/แบบทดสอบคู่ขนาน"),
         parallelFormsData,
         [] {
             // correlationPrint also needs the chain, so the inner lambda fixes it and leaves the
             // kind as the single argument ofKinds passes. boysGirlsPrint, in the last row,
             // already fits and is handed over directly.
             return ofKinds([](PrintKind k) { return correlationPrint(parallelFormsChain(), k); }, kTableAndFormulas);
         }},
        {splitHalfChain().code,
         splitHalfChain().entry,
         {reliability, "ใช้วิธีแบ่งครึ่ง (Split-Half)", "ใช้แบบทดสอบคู่ขนาน (Equivalence forms)"},
         tool("Cd5", "a13.bmp", "ความเชื่อมั่น/วิธีแบ่งครึ่ง"),
         splitHalfData,
         [] { return ofKinds([](PrintKind k) { return correlationPrint(splitHalfChain(), k); }, kTableAndFormulas); }},
        {kr21Chain().code,
         kr21Chain().entry,
         {reliability, "ใช้วิธีของคูเดอร์ริชาร์ดสัน (สูตร KR-21)", "ใช้วิธีของคูเดอร์ริชาร์ดสัน (สูตร KR-20)"},
         tool("cd6", "a14.bmp", "ความเชื่อมั่น/วิธีของคูเดอร์ริชาร์ดสัน (KR-21)"),
         kr21Data,
         [] { return ofKinds([](PrintKind k) { return kr21Print(k); }, kTableAndFormulas); }},
        {e1e2Chain().code,
         e1e2Chain().entry,
         {{kInstruments}, "ประสิทธิภาพ แผน/สื่อ/ชุดฝึก ฯลฯ", kTests, true},
         tool("cd7", "a15.bmp", "ประสิทธิภาพ แผน/สื้อ/ชุดฝึกฯลฯ"),
         e1e2Data,
         [] {
             // The three default kinds come first and the two extra summaries are appended, giving
             // five print screens in a fixed order.
             Prints out = ofKinds([](PrintKind k) { return e1e2Print(k); });
             for (SummaryPrint w : {SummaryPrint::E1E2, SummaryPrint::Cv}) out.push_back(e1e2SummaryPrint(w));
             return out;
         }},
        {test.code,
         test.entry,
         {{kInstruments, kTests}, test.menuEntry, "อำนาจจำแนก (Discrimination)"},
         std::nullopt,
         testAnalysisData,
         [] { return ofKinds([](PrintKind k) { return testAnalysisPrint(k, nullptr); }, kTableAndFormulas); }},
        {scale.code,
         scale.entry,
         {reliability, scale.menuEntry, "ใช้วิธีของคูเดอร์ริชาร์ดสัน (สูตร KR-21)"},
         std::nullopt,
         scaleAnalysisData,
         [] { return ofKinds([](PrintKind k) { return scaleAnalysisPrint(k, nullptr); }, kTableAndFormulas); }},
        {singleGroupChain().code,
         singleGroupChain().entry,
         {{kExperimental}, "โดยใช้กลุ่มเดียว"},
         tool("cd8", "a16.bmp", "วิจัยเชิงทดลอง/ใช้กลุ่มเดียว"),
         singleGroupData,
         [] { return ofKinds([](PrintKind k) { return singleGroupPrint(singleGroupChain(), k); }); }},
        {twoGroupChain().code,
         twoGroupChain().entry,
         {{kExperimental}, "โดยใช้กลุ่มควบคุมและกลุ่มทดลอง", "โดยใช้กลุ่มเดียว", true},
         tool("cd9", "a17.bmp", "วิจัยเชิงทดลอง/ใช้กลุ่มควบคุมและกลุ่มทดลอง"),
         twoGroupData,
         [] {
             // Written out because ofKinds passes a kind and nothing else, while the formulas are
             // printed twice here, once for the pre-test and once for the post-test. The result is
             // four screens.
             return Prints{twoGroupPrint(PrintKind::DataTable), twoGroupPrint(PrintKind::Formulas, TwoGroupTest::Pre),
                           twoGroupPrint(PrintKind::Formulas, TwoGroupTest::Post), twoGroupPrint(PrintKind::Summary)};
         }},
        {beforeAfterItemsChain().code,
         beforeAfterItemsChain().entry,
         {{kDescriptive}, "สถิติรายข้อ (กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)"},
         tool("cd10", "a18.bmp", "วิจัยเชิงบรรยาย/สถิติรายข้อ(กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)"),
         beforeAfterItemsData,
         [] { return Prints{itemStatsPrint(beforeAfterItemsChain(), nullptr)}; }},
        {boysGirlsItemsChain().code,
         boysGirlsItemsChain().entry,
         {{kDescriptive}, "สถิติรายข้อ (กลุ่มตัวอย่างเป็นอิสระแก่กัน)", "สถิติรายข้อ (กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)"},
         tool("cd11", "a19.bmp", "วิจัยเชิงบรรยาย/สถิติรายข้อ(กลุ่มตัวอย่างเป็นอิสระแก่กัน)"),
         boysGirlsItemsData,
         [] { return Prints{itemStatsPrint(boysGirlsItemsChain(), nullptr)}; }},
        {attitudeChain().code,
         attitudeChain().entry,
         {{kDescriptive}, "เปรียบเทียบตัวแปรต้น 2 ตัวแปร (กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)", "สถิติรายข้อ (กลุ่มตัวอย่างเป็นอิสระแก่กัน)", true},
         tool("cd12", "a20.bmp", "วิจัยเชิงบรรยาย/เปรียบเทียบตัวแปรต้น 2 ตัวแปร(กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)"),
         attitudeData,
         [] { return ofKinds([](PrintKind k) { return singleGroupPrint(attitudeChain(), k); }); }},
        {boysGirlsChain().code,
         boysGirlsChain().entry,
         {{kDescriptive},
          "เปรียบเทียบตัวแปรต้น 2 ตัวแปร (กลุ่มตัวอย่างเป็นอิสระแก่กัน)",
          "เปรียบเทียบตัวแปรต้น 2 ตัวแปร (กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)"},
         tool("cd13", "a21.bmp", "วิจัยเชิงบรรยาย/เปรียบเทียบตัวแปรต้น 2 ตัวแปร(กลุ่มตัวอย่างเป็นอิสระแก่กัน)"),
         boysGirlsData,
         [] { return ofKinds(boysGirlsPrint); }},
    };
}

}  // namespace

// The table is built once and never changed afterwards, so references to it and pointers to its
// rows stay valid until the program's statics are destroyed.
const std::vector<RegisteredChain>& registeredChains() {
    static const std::vector<RegisteredChain> chains = build();
    return chains;
}

// A linear search by dispatcher code. If two rows had the same code, the earlier one would be
// returned.
const RegisteredChain* registeredChain(int code) {
    for (const RegisteredChain& c : registeredChains())
        if (c.code == code) return &c;
    // An unknown code is an ordinary answer here, not a failure: callers have to test for null.
    return nullptr;
}

// Parts stand in the same order as the chains, one for each row, and are cached like the chains
// themselves.
const std::vector<DataSetPart>& dataSetParts() {
    // The lambda is called on the spot, so the vector can be filled by a loop and still be const.
    static const std::vector<DataSetPart> parts = [] {
        std::vector<DataSetPart> out;
        for (const RegisteredChain& c : registeredChains()) out.push_back(c.data());
        return out;
    }();
    return parts;
}

}  // namespace quelt
