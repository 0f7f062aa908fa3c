#pragma once
// Pages of a data table: the page count, the print buffer `prtemp1`, and filling one
// page's lines and slots from the rows of a method's table.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/database.h"
#include "core/value_array.h"

namespace quelt {

inline constexpr int kBufferLines = 80;
inline constexpr int kLineWidth = 250;

// Pages for `rows` rows, `perPage` to a page: 1 to 25 rows give 1 page, 26 give 2.
int pageCount(int rows, int perPage = 25);

// The one-row print buffer. Its writes are scratch: committed, without waiting for the
// disk, one transaction a page.
class PrintBuffer {
public:
    explicit PrintBuffer(Database& db);
    ~PrintBuffer();
    // `clearln`: every line 250 blanks.
    void clearln();
    // clearln, then lines 1.. from `lines`, in one write.
    void write(const std::vector<std::string>& lines);
    std::vector<std::string> lines();  // ln1..ln80

private:
    Database& db_;
    std::unique_ptr<Statement> update_, select_;  // prepared once, used for every page
};

// How a method's data table is printed: the fields read from each row, the numbers a
// row shows (in order, each right-aligned in its width), and where the page's values go.
struct DataTableLayout {
    std::vector<std::string> fields;
    // The numbers of one printed line, from the row's fields.
    std::function<std::vector<std::int64_t>(const std::vector<std::int64_t>&)> cells;
    std::vector<int> widths;
    int perPage = 25;
    // Where the page's values go; every chain names its own.
    int header1Slot = 0, header2Slot = 0, footerSlot = 0, lastPageSlot = 0;
    // Totals: the row count in the first slot, then the sum of each cell but the first.
    int totalsFirstSlot = 0;
};

struct PageTexts {
    std::string header1, header2, footer;
};

// Fills page `page` (1-based) of `rows` into the buffer and the slots.
void fillDataPage(const DataTableLayout& layout, const std::vector<std::vector<std::int64_t>>& rows, int page,
                  const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta);

// A line of whole numbers, each right-aligned in its width (overflow: asterisks).
std::string numberLine(const std::vector<std::int64_t>& values, const std::vector<int>& widths);

}  // namespace quelt
