#pragma once
// The value array `dta`: 60 slots that carry values between the screens of a chain and
// to the report templates. A slot holds a yes/no value, a number or a text; slots are
// numbered from 1 and never cleared between chains.
#include <array>
#include <string>
#include <variant>

namespace quelt {

using Slot = std::variant<bool, double, std::string>;

class ValueArray {
public:
    static constexpr int kSlots = 60;

    // Every slot false, slot 30 a single blank, as start-up leaves them.
    ValueArray() {
        slots_.fill(Slot{false});
        slots_[29] = std::string(" ");
    }

    const Slot& operator[](int n) const { return slots_.at(static_cast<size_t>(n - 1)); }
    Slot& operator[](int n) { return slots_.at(static_cast<size_t>(n - 1)); }

    // The slot as text: texts as they are, numbers without trailing zeros, yes/no as .T./.F.
    std::string text(int n) const;
    double number(int n) const;

private:
    std::array<Slot, kSlots> slots_;
};

}  // namespace quelt
