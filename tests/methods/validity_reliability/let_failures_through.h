#pragma once
// Lets the failures of one test go on, and keeps what they said.
#include <vector>

#include "data/failure.h"

namespace quelt::test {

struct LetFailuresThrough {
    LetFailuresThrough() {
        previous = setFailureHandler([this](const Failure& f) {
            seen.push_back(f);
            return FailureReply::Continue;
        });
    }
    ~LetFailuresThrough() { setFailureHandler(previous); }
    FailureHandler previous;
    std::vector<Failure> seen;
};

}  // namespace quelt::test
