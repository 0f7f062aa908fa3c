#pragma once
// Checks that a hand-off writes exactly the slots it should: every slot starts as a
// marker of its own, and afterwards each slot holds either what was written or its marker.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/value_array.h"

namespace quelt::test {

inline ValueArray sentinels() {
    ValueArray dta;
    for (int s = 1; s <= ValueArray::kSlots; ++s) dta[s] = "untouched " + std::to_string(s);
    return dta;
}

inline void expectSlots(const ValueArray& dta, const std::vector<std::pair<int, std::string>>& written) {
    for (int s = 1; s <= ValueArray::kSlots; ++s) {
        std::string want = "untouched " + std::to_string(s);
        for (const auto& [slot, text] : written)
            if (slot == s) want = text;
        EXPECT_EQ(dta.text(s), want) << "slot " << s;
    }
}

}  // namespace quelt::test
