#!/usr/bin/python3
"""Writes a workbook with openpyxl from a JSON description, for the channel
data set tests (workbooks another program wrote, numbers as number cells).

Usage: dataset_book.py PATH JSON
  JSON: {"sheets": [{"name": "参数", "cells": [[row, column, value], ...],
                     "merges": ["A1:P1", ...]}, ...],
         "active": 0, "row_order": [1, 2, 3, 4, 300, 5, ...]}
  Rows and columns count from 1; a JSON number becomes a number cell, a
  JSON string a text cell. "row_order" (optional) stores the rows of the
  first sheet in that order instead of ascending, as no spreadsheet program
  would; rows not listed follow in ascending order.
"""
import json
import re
import shutil
import sys
import tempfile
import zipfile

import openpyxl

# A row element, empty (<row .../>) or with its cells.
ROW = re.compile(rb'<row r="(\d+)"[^>]*/>|<row r="(\d+)"(?:[^>]*[^/])?>.*?</row>', re.S)


def reorder_rows(path, order):
    """Rewrites the first sheet's rows in the given order."""
    part = "xl/worksheets/sheet1.xml"
    with tempfile.NamedTemporaryFile(suffix=".xlsx", delete=False) as tmp:
        copy = tmp.name
    with zipfile.ZipFile(path) as src, zipfile.ZipFile(copy, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            data = src.read(info.filename)
            if info.filename == part:
                rows = list(ROW.finditer(data))
                rank = {r: i for i, r in enumerate(order)}
                number = lambda m: int(m.group(1) or m.group(2))
                ordered = sorted(rows, key=lambda m: (rank.get(number(m), len(order)), number(m)))
                data = (data[:rows[0].start()] + b"".join(m.group(0) for m in ordered)
                        + data[rows[-1].end():])
            dst.writestr(info, data)
    shutil.move(copy, path)


def main():
    path, book = sys.argv[1], json.loads(sys.argv[2])
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for sheet in book["sheets"]:
        ws = wb.create_sheet(sheet["name"])
        for row, column, value in sheet.get("cells", []):
            ws.cell(row=row, column=column, value=value)
        for merged in sheet.get("merges", []):
            ws.merge_cells(merged)
    wb.active = book.get("active", 0)
    with open(path, "wb") as f:
        wb.save(f)
    if book.get("row_order"):
        reorder_rows(path, book["row_order"])


if __name__ == "__main__":
    main()
