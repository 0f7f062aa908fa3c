// The workbook of the results and their data: which shown texts become numbers, how the
// grids' headings and the document's spanning headings are laid on the sheets, the name
// it is offered under, and that a failed write leaves no file and keeps the one there.
// The sheets as a spreadsheet reads them back are checked by the screens' workbook test.
#include "core/workbook.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace quelt;
using workbook::Cell;
using workbook::Style;

namespace {

namespace fs = std::filesystem;

// The sheet's rows as texts, "|" between cells, a merged cell as text{across x down}.
std::vector<std::string> layout(const workbook::Sheet& s) {
    std::vector<std::string> out;
    for (const auto& row : s.rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            if (c) line += "|";
            line += row[c].text;
            if (row[c].across > 1 || row[c].down > 1)
                line += "{" + std::to_string(row[c].across) + "x" + std::to_string(row[c].down) + "}";
        }
        out.push_back(line);
    }
    return out;
}

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct TempDir {
    TempDir()
        : path(fs::temp_directory_path() /
               ("quelt-workbook-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path path;
};

}  // namespace

TEST(Workbook, ANumberIsWhatReadsAsOneAndKeepsItsDecimals) {
    struct Case {
        const char* shown;
        bool number;
        double value;
        int decimals;
    } cases[] = {
        {"   12.50", true, 12.5, 2}, {"3", true, 3, 0},       {"-0.75", true, -0.75, 2}, {"0", true, 0, 0},
        {"0.050", true, 0.05, 3},    {"10000", true, 1e4, 0}, {"015", false, 0, 0},      {"-", false, 0, 0},
        {"*****", false, 0, 0},      {"1.", false, 0, 0},     {".5", false, 0, 0},       {"12.5%", false, 0, 0},
        {"1e5", false, 0, 0},        {"", false, 0, 0},       {"ใช้ได้", false, 0, 0},     {"80.00/82.00", false, 0, 0},
        {"- 3", false, 0, 0},        {"1 234", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto n = workbook::numberOf(c.shown);
        EXPECT_EQ(n.has_value(), c.number) << c.shown;
        if (n && c.number) {
            EXPECT_DOUBLE_EQ(n->value, c.value) << c.shown;
            EXPECT_EQ(n->decimals, c.decimals) << c.shown;
        }
    }
}

TEST(Workbook, GridsStandOneUnderTheOtherWithTheirGroupsMergedOverTheirColumns) {
    const std::vector<workbook::DataGrid> grids = {
        {"กลุ่มควบคุม",
         {{"", "คนที่"}, {"คะแนน", "ก่อน"}, {"คะแนน", "หลัง"}, {"", "ชื่อ", true}},
         {{"1", "12", "15", "007"}, {"2", "9", "14", "สมชาย"}}},
        {"กลุ่มทดลอง", {{"", "คนที่"}, {"", "คะแนน"}}, {{"1", "20"}}},
    };
    const workbook::Sheet s = workbook::dataSheet(grids);
    EXPECT_EQ(s.name, "ข้อมูล");
    EXPECT_EQ(layout(s), (std::vector<std::string>{
                             "กลุ่มควบคุม|||",
                             "คนที่{1x2}|คะแนน{2x1}||ชื่อ{1x2}",
                             "|ก่อน|หลัง|",
                             "1|12|15|007",
                             "2|9|14|สมชาย",
                             "|||",
                             "กลุ่มทดลอง|||",
                             "คนที่|คะแนน||",
                             "1|20||",
                         }));
    // A typed text stays a text even where it reads as a number; headings are never numbers.
    EXPECT_FALSE(s.rows[3][3].number);
    EXPECT_TRUE(s.rows[3][1].number);
    EXPECT_EQ(s.rows[1][1].style, Style::Heading);
    EXPECT_FALSE(s.rows[1][1].number);
}

TEST(Workbook, TheResultsSheetHoldsEveryBlockWithItsSpanningHeadings) {
    results::Document d;
    d.caption = "วิจัยเชิงทดลอง / โดยใช้กลุ่มเดียว";
    auto& t = d.table({{"ตัวแปร"}, {"ค่าสถิติ", 2}, {"t"}}, "ตารางที่ 1");
    t.headings.push_back(results::headings({"", results::kMean, "S.D.", ""}));
    t.rows = {{"ก่อนเรียน"},
              {"คะแนน",
               {results::value("Lbmean1", "   12.50", 8), results::value("Lbsd1", "  -", 8),
                results::marker("Lbmarker", "**")}}};
    d.captionLine("หมายเหตุ");
    d.sentence("Lbnote", "");  // says nothing: no row
    d.sentence("Lbconclusion", "คะแนนหลังเรียน  สูงกว่าก่อนเรียน");
    const workbook::Sheet s = workbook::resultsSheet(d);
    EXPECT_EQ(s.name, "ผลการวิเคราะห์");
    EXPECT_EQ(layout(s), (std::vector<std::string>{
                             "วิจัยเชิงทดลอง / โดยใช้กลุ่มเดียว|||",
                             "|||",
                             "ตารางที่ 1|||",
                             "ตัวแปร|ค่าสถิติ{2x1}||t",
                             "|X̄|S.D.|",
                             "ก่อนเรียน|||",
                             "คะแนน|   12.50|  -|**",
                             "|||",
                             "หมายเหตุ|||",
                             "คะแนนหลังเรียน  สูงกว่าก่อนเรียน|||",
                         }));
    EXPECT_EQ(s.rows[5][0].style, Style::Caption);  // a row without cells captions the rows below
    EXPECT_EQ(s.rows[8][0].style, Style::Caption);
    EXPECT_EQ(s.rows[9][0].style, Style::Sentence);
}

TEST(Workbook, TheNameOfferedIsTheMethodAndTheDate) {
    struct Case {
        std::string method;
        int day, month, year;
        std::string name;
    } cases[] = {
        {"ความเชื่อมั่น / ใช้วิธีสอบซ้ำ (Test-Retest)", 26, 12, 2026, "ความเชื่อมั่น - ใช้วิธีสอบซ้ำ (Test-Retest) 26-12-2569.xlsx"},
        {"a:b*c?\"d<e>f|g\\h\ti", 1, 2, 2027, "a-b-c--d-e-f-g-h-i 01-02-2570.xlsx"},
        {"  ", 5, 6, 2026, "Quelt 05-06-2569.xlsx"},
    };
    for (const Case& c : cases) EXPECT_EQ(workbook::proposedName(c.method, c.day, c.month, c.year), c.name);
}

TEST(Workbook, AWorkbookReplacesTheFileThereOnlyOnceItIsWhole) {
    TempDir dir;
    const workbook::Sheet sheet{"ข้อมูล", {{Cell{"คะแนน"}}, {Cell{"12"}}}};
    const fs::path file = dir.path / "ผล.xlsx";
    { std::ofstream(file) << "earlier"; }
    EXPECT_EQ(workbook::write(file, {sheet}), "");
    EXPECT_EQ(contents(file).substr(0, 2), "PK");  // a zip: the workbook
    EXPECT_EQ(dir.names(), std::vector<std::string>{"ผล.xlsx"});

    // Where the workbook cannot be written, what was there stays and nothing is left beside it.
    { std::ofstream(file) << "earlier"; }
    fs::create_directories(dir.path / ".ผล.xlsx.part" / "in-the-way");
    EXPECT_EQ(workbook::write(file, {sheet}), "เขียนไฟล์ไม่สำเร็จ");
    EXPECT_EQ(contents(file), "earlier");
    fs::remove_all(dir.path / ".ผล.xlsx.part");

    // Where it cannot be put in place, the written file is taken away again.
    fs::create_directories(dir.path / "ผล2.xlsx" / "in-the-way");
    EXPECT_NE(workbook::write(dir.path / "ผล2.xlsx", {sheet}), "");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"ผล.xlsx", "ผล2.xlsx"}));
    EXPECT_TRUE(fs::is_directory(dir.path / "ผล2.xlsx" / "in-the-way"));

    EXPECT_EQ(workbook::write(dir.path / "none" / "ผล.xlsx", {sheet}), "ไม่พบโฟลเดอร์ที่เลือก");
    EXPECT_FALSE(fs::exists(dir.path / "none"));
}
