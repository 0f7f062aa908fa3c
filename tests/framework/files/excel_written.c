/* Writes excel_sheets.xlsx (shared strings, two sheets, formulas with their values) and
   excel_inline.xlsx (inline strings), the files a workbook library of Excel's own format
   writes. Run once: cc excel_written.c -lxlsxwriter && ./a.out */
#include <xlsxwriter.h>

static const char* names[] = {"สมชาย ใจดี", "นิด น้อย", "มานะ อดทน", "วิภา ดีงาม", "สมศรี มีสุข"};
static const int pre[] = {12, 7, 20, 9, 11}, pos[] = {18, 15, 25, 14, 16};

static void scores(lxw_worksheet* ws) {
    worksheet_write_string(ws, 0, 0, "ชื่อ", NULL);
    worksheet_write_string(ws, 0, 1, "หลังเรียน", NULL);
    worksheet_write_string(ws, 0, 2, "ก่อนเรียน", NULL);
    worksheet_write_string(ws, 0, 3, "รวม", NULL);
    for (int i = 0; i < 5; ++i) {
        char f[32];
        worksheet_write_string(ws, i + 1, 0, names[i], NULL);
        worksheet_write_number(ws, i + 1, 1, pos[i], NULL);
        /* the pre-test as a formula, with the value Excel would have cached */
        snprintf(f, sizeof f, "=%d+0", pre[i]);
        worksheet_write_formula_num(ws, i + 1, 2, f, NULL, pre[i]);
        snprintf(f, sizeof f, "=B%d+C%d", i + 2, i + 2);
        worksheet_write_formula_num(ws, i + 1, 3, f, NULL, pre[i] + pos[i]);
    }
}

int main(void) {
    lxw_workbook* wb = workbook_new("excel_sheets.xlsx");
    lxw_worksheet* notes = workbook_add_worksheet(wb, "คำอธิบาย");
    worksheet_write_string(notes, 0, 0, "คะแนนสอบ ม.1/2 ภาคเรียนที่ 1", NULL);
    scores(workbook_add_worksheet(wb, "คะแนน"));
    workbook_add_worksheet(wb, "ว่าง");
    workbook_close(wb);

    lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = NULL};
    wb = workbook_new_opt("excel_inline.xlsx", &options);
    scores(workbook_add_worksheet(wb, "คะแนน"));
    workbook_close(wb);
    return 0;
}
