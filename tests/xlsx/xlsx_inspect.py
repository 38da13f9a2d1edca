#!/usr/bin/python3
"""Prints what openpyxl reads from a workbook, as JSON, for the C++ tests.

Usage: xlsx_inspect.py FILE

The file is opened as a file object, so a workbook saved under an ".xls"
name is read too (openpyxl refuses the name, not the content).
"""
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def color(c):
    if c is None or c.type != "rgb" or c.rgb in (None, "00000000"):
        return None
    return c.rgb[-6:].upper()


def cell_info(c):
    return {
        "v": c.value,
        "t": c.data_type,
        "font": c.font.name,
        "size": c.font.sz,
        "bold": bool(c.font.b),
        "fontColor": color(c.font.color),
        "fill": color(c.fill.fgColor) if c.fill.fill_type == "solid" else None,
        "border": [c.border.left.style, c.border.right.style, c.border.top.style, c.border.bottom.style],
        "h": c.alignment.horizontal,
        "vert": c.alignment.vertical,
        "wrap": bool(c.alignment.wrap_text),
        "nf": c.number_format,
    }


def main():
    with open(sys.argv[1], "rb") as f:
        wb = openpyxl.load_workbook(f)
    out = {
        "sheets": wb.sheetnames,
        "active": wb.active.title,
        "selected": [ws.title for ws in wb.worksheets if ws.sheet_view.tabSelected],
        "cells": {}, "merges": {}, "widths": {}, "heights": {}, "images": {},
    }
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None or c.has_style:
                    cells[c.coordinate] = cell_info(c)
        out["cells"][ws.title] = cells
        out["merges"][ws.title] = sorted(str(r) for r in ws.merged_cells.ranges)
        out["widths"][ws.title] = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
        out["heights"][ws.title] = {str(k): d.height for k, d in ws.row_dimensions.items() if d.height is not None}
        images = []
        for im in ws._images:
            a = im.anchor
            ext = a.pic.spPr.xfrm.ext
            images.append({"row": a._from.row, "col": a._from.col,
                           "width": ext.cx / 9525.0, "height": ext.cy / 9525.0})
        out["images"][ws.title] = images
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
