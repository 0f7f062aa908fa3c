/*
 * Reads a slot of any kind as a text or as a number, trying each type the variant can hold in
 * turn; yes/no is the case left at the end.
 */
#include "core/value_array.h"

#include <cstdio>
#include <cstdlib>

namespace quelt {

std::string ValueArray::text(int n) const {
    const Slot& s = (*this)[n];
    if (auto* t = std::get_if<std::string>(&s)) return *t;
    if (auto* d = std::get_if<double>(&s)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.10g", *d);
        return buf;
    }
    return std::get<bool>(s) ? ".T." : ".F.";
}

double ValueArray::number(int n) const {
    const Slot& s = (*this)[n];
    if (auto* d = std::get_if<double>(&s)) return *d;
    // A text counts as far as it reads as a number: "12ab" gives 12, "ab" gives 0.
    if (auto* t = std::get_if<std::string>(&s)) return std::strtod(t->c_str(), nullptr);
    return std::get<bool>(s) ? 1.0 : 0.0;
}

}  // namespace quelt
