#!/usr/bin/env python3
"""Reads a workbook as a spreadsheet program does (openpyxl) and prints its sheets as JSON:
each sheet's name, its rows of cells (null, {"s": text} or {"n": number, "f": format}, with
"b": true when bold) and its merged ranges ("A1:B1")."""
import json
import sys

import openpyxl


def cell(c):
    if c.value is None:
        return None
    out = {"n": c.value, "f": c.number_format} if c.data_type == "n" else {"s": str(c.value)}
    if c.font is not None and c.font.b:
        out["b"] = True
    return out


book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    rows = [[cell(c) for c in row] for row in sheet.iter_rows()]
    sheets.append({"name": sheet.title, "rows": rows,
                   "merged": sorted(str(r) for r in sheet.merged_cells.ranges)})
json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)
