#pragma once
// Stands in for the error handler during one test: keeps every failure reported and
// answers it as the test says (let the operation go on, or abandon it).
#include <vector>

#include "data/failure.h"

namespace quelt::test {

struct FailureScope {
    explicit FailureScope(FailureReply reply) {
        previous = setFailureHandler([this, reply](const Failure& f) {
            seen.push_back(f);
            return reply;
        });
    }
    ~FailureScope() { setFailureHandler(previous); }
    FailureScope(const FailureScope&) = delete;
    FailureScope& operator=(const FailureScope&) = delete;
    FailureHandler previous;
    std::vector<Failure> seen;
};

// The failures of one test go on with the next step, as after Retry.
struct LetFailuresThrough : FailureScope {
    LetFailuresThrough() : FailureScope(FailureReply::Continue) {}
};

}  // namespace quelt::test
