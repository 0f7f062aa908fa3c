// Prints, as JSON, the further values every chain shows for fixed seeded scores (the two
// groups of the control-group chain equal in size, so that its t is also the pooled t), with
// the scores themselves, so that a computation outside the program can check each shown
// value (tests/further/check_further_values.py). Argument: a folder for the data set.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/format.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/table.h"
#include "methods/descriptive/boys_girls.h"
#include "methods/e1e2/e1e2.h"
#include "methods/experimental/single_group.h"
#include "methods/experimental/two_group.h"
#include "methods/validity_reliability/item_analysis_chain.h"
#include "methods/validity_reliability/reliability.h"

using namespace quelt;
using Scores = std::vector<std::int64_t>;

namespace {

// Only the quote and the backslash are escaped, so a text must hold no line break or other control
// character if the output is to stay valid JSON. The bytes of Thai letters pass through unchanged.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The comma goes before each number but the first, so an empty vector gives "[]".
std::string list(const Scores& v) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
    return out + "]";
}

// Scores from `low` to `high`; `base` given: base[i] plus a step from `low` to `high`,
// within 0..`full`.
Scores scores(std::mt19937& rng, int n, int low, int high, int full, const Scores* base = nullptr) {
    // Both ends are included, so `low` and `high` can themselves be drawn.
    std::uniform_int_distribution<int> step(low, high);
    Scores out;
    for (int i = 0; i < n; ++i) {
        // `base` must hold at least `n` scores. With x from 3 to 25 and a step from -6 to 6, a sum
        // can reach -3 or 31; the clamp makes these 0 and 30 when `full` is 30.
        const std::int64_t x = (base ? (*base)[static_cast<size_t>(i)] : 0) + step(rng);
        out.push_back(std::clamp<std::int64_t>(x, 0, full));
    }
    return out;
}

// Every further value of the document, by name: its cells, sentences and handed values.
std::string shown(const results::Document& d) {
    std::vector<std::string> pairs;
    auto add = [&](const std::string& name, const std::string& text) {
        // Keeps a value only if its name starts with "Mo": `rfind` with position 0 looks at the
        // start alone. Names become JSON keys as they stand, without a check for duplicates.
        if (name.rfind("Mo", 0) == 0) pairs.push_back(quoted(name) + ":" + quoted(trimmed(text)));
    };
    for (const results::Block& b : d.blocks) {
        if (const auto* t = std::get_if<results::Table>(&b))
            for (const results::Row& r : t->rows)
                for (const results::Cell& c : r.cells) add(c.name, c.text);
        if (const auto* l = std::get_if<results::Line>(&b)) add(l->name, l->text);
    }
    // Handed values follow those of the blocks, so the order of the keys is that of the document.
    for (const results::Cell& c : d.handed) add(c.name, c.text);
    std::string out = "{";
    for (size_t i = 0; i < pairs.size(); ++i) out += (i ? "," : "") + pairs[i];
    return out + "}";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path file = std::filesystem::path(argv[1]) / "quelt.db";
    // Clears the data set of an earlier run; a file that is not there is no error for `remove`.
    std::filesystem::remove(file);
    createDataset(file);
    Database db;
    if (db.tryOpen(file) != Database::OpenStatus::Ok) return 3;
    Table tableT(db, "table_t");
    // One generator serves all chains in turn, so adding, dropping or reordering a draw changes
    // every score drawn after it. The distribution's results may also differ between standard
    // libraries.
    std::mt19937 rng(20261226);
    std::vector<std::string> chains;
    // `data` is inserted as raw JSON members without the outer braces, so each caller must quote
    // its own keys.
    auto chainOut = [&](int code, const std::string& kind, const std::string& data, const results::Document& d) {
        chains.push_back("{\"code\":" + std::to_string(code) + ",\"kind\":" + quoted(kind) + ",\"data\":{" + data +
                         "},\"shown\":" + shown(d) + "}");
    };

    for (const SingleGroupChain* c : {&singleGroupChain(), &attitudeChain()}) {
        // `pre` is complete before `post` is drawn, because declarators are initialised from left
        // to right; `post` needs it as its base.
        const Scores pre = scores(rng, 37, 5, 25, 40), post = scores(rng, 37, -4, 7, 40, &pre);
        chainOut(c->code, "paired", "\"first\":" + list(pre) + ",\"second\":" + list(post),
                 singleGroupDocument(*c, computeSingleGroup(*c, pre, post, 40, tableT)));
    }
    {
        const Scores pre = scores(rng, 24, 2, 12, 20), bet = scores(rng, 24, 10, 30, 30),
                     pos = scores(rng, 24, 0, 6, 20, &pre);
        chainOut(206, "paired", "\"first\":" + list(pre) + ",\"second\":" + list(pos),
                 e1e2Document(computeE1E2({pre, bet, pos}, 20, 30, tableT)));
    }
    {
        const Scores cPre = scores(rng, 30, 5, 20, 30), cPost = scores(rng, 30, 0, 6, 30, &cPre);
        const Scores ePre = scores(rng, 30, 5, 20, 30), ePost = scores(rng, 30, 2, 9, 30, &ePre);
        // The `e` scores are written as "first" although `computeTwoGroup` takes the `c` pair
        // first. Swapping them here would turn the sign of a difference taken as first minus
        // second.
        chainOut(302, "independent",
                 "\"tests\":[{\"tag\":\"Pre\",\"first\":" + list(ePre) + ",\"second\":" + list(cPre) +
                     "},{\"tag\":\"Post\",\"first\":" + list(ePost) + ",\"second\":" + list(cPost) + "}]",
                 twoGroupDocument(computeTwoGroup({cPre, cPost}, {ePre, ePost}, 30, 30, tableT)));
    }
    {
        // The groups differ in size, 26 and 31, unlike the equal groups of chain 302.
        const Scores boys = scores(rng, 26, 40, 90, 100), girls = scores(rng, 31, 45, 95, 100);
        chainOut(404, "independent",
                 "\"tests\":[{\"tag\":\"\",\"first\":" + list(boys) + ",\"second\":" + list(girls) + "}]",
                 boysGirlsDocument(computeBoysGirls(boys, girls, 100, tableT)));
    }
    for (const CorrelationChain* c : correlationChains()) {
        // Each y stays within 6 of its x, which makes the two columns correlate.
        const Scores x = scores(rng, 32, 3, 25, 30), y = scores(rng, 32, -6, 6, 30, &x);
        chainOut(c->code, "correlation", "\"x\":" + list(x) + ",\"y\":" + list(y),
                 correlationDocument(*c, computeCorrelation(*c, x, y, 30)));
    }
    {
        const Scores x = scores(rng, 45, 8, 38, 40);
        chainOut(205, "kr21", "\"scores\":" + list(x) + ",\"k\":40", kr21Document(computeKr21(x, 40)));
    }
    for (const ItemAnalysisChain* c : {&testAnalysisChain(), &scaleAnalysisChain()}) {
        // Compares addresses, so it relies on `testAnalysisChain()` returning the same object at
        // each call.
        const bool test = c == &testAnalysisChain();
        const int persons = 40, items = test ? 15 : 10;
        std::vector<Scores> answers;
        // One level per person, shared by all items, so that the answers of a person hang together
        // across items.
        const Scores ability = scores(rng, persons, 0, 4, 4);
        for (int i = 0; i < items; ++i) {
            Scores a;
            std::uniform_int_distribution<int> noise(-2, 2);
            for (int s = 0; s < persons; ++s) {
                const std::int64_t v = ability[static_cast<size_t>(s)] + noise(rng);
                // A level of 3 with noise -2 gives v = 1: a 0 on the test, a 2 on the scale. A
                // level of 4 with noise 2 gives 6: a 1 on the test, and 7 cut to 5 on the scale.
                a.push_back(test ? (v >= 2 ? 1 : 0) : std::clamp<std::int64_t>(v + 1, 1, 5));
            }
            answers.push_back(a);
        }
        // One inner list per item, holding the answers of all 40 persons in the same order.
        std::string rows = "[";
        for (size_t i = 0; i < answers.size(); ++i) rows += (i ? "," : "") + list(answers[i]);
        chainOut(c->code, test ? "kr20" : "alpha", "\"items\":" + rows + "]",
                 itemAnalysisDocument(*c, analyseItems(*c, answers)));
    }

    // Printed only after every chain is computed, so the early returns leave the output empty.
    std::cout << "[";
    for (size_t i = 0; i < chains.size(); ++i) std::cout << (i ? ",\n" : "\n") << chains[i];
    std::cout << "\n]\n";
    return 0;
}
