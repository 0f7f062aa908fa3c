// Every chain's further values before anything can be computed: each print screen of
// them takes every slot of its slot table from the document (a name it lacks would stop
// the printout), every value is empty and keeps why, and nothing reads nan or inf.
#include "core/further_values.h"

#include <gtest/gtest.h>

#include "support/further_documents.h"

using namespace quelt;

TEST(FurtherValuesTest, NothingComputedStillHandsEverySlotAndSaysWhy) {
    const std::vector<results::Document> docs = test::furtherDocuments();
    ASSERT_EQ(docs.size(), 11u);
    for (const results::Document& d : docs) {
        ASSERT_EQ(d.furtherPrints.size(), 1u) << d.objectName;
        const results::Action& a = d.furtherPrints[0];
        EXPECT_EQ(a.button.name, further::kOutput);
        EXPECT_FALSE(a.enabled) << d.objectName;
        const chain::PrintScreen p = a.print();
        EXPECT_EQ(p.objectName, d.objectName + "_m");
        EXPECT_EQ(p.title, further::kPrintTitle);
        ValueArray dta;
        EXPECT_NO_THROW(results::handOver(d, p, dta)) << d.objectName;
        for (const results::Block& b : d.blocks)
            if (const auto* t = std::get_if<results::Table>(&b))
                for (const results::Row& r : t->rows)
                    for (const results::Cell& c : r.cells) {
                        if (c.name.rfind("Mo", 0) != 0 || c.name.rfind("Modf", 0) == 0) continue;
                        EXPECT_TRUE(c.text.empty()) << d.objectName << " " << c.name << " " << c.text;
                        EXPECT_FALSE(c.why.empty()) << d.objectName << " " << c.name;
                    }
        for (int s = 1; s <= ValueArray::kSlots; ++s) {
            const std::string text = dta.text(s);
            EXPECT_EQ(text.find("nan"), std::string::npos) << d.objectName << " slot " << s;
            EXPECT_EQ(text.find("inf"), std::string::npos) << d.objectName << " slot " << s;
        }
    }
}
