#!/usr/bin/python3
"""Writes a workbook with openpyxl from a JSON description, for the channel
data set tests (workbooks another program wrote, numbers as number cells).

Usage: dataset_book.py PATH JSON
  JSON: {"sheets": [{"name": "参数", "cells": [[row, column, value], ...],
                     "merges": ["A1:P1", ...]}, ...],
         "active": 0}
  Rows and columns count from 1; a JSON number becomes a number cell, a
  JSON string a text cell.
"""
import json
import sys

import openpyxl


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


if __name__ == "__main__":
    main()
