#!/usr/bin/python3
"""Rebuilds a workbook with python3-xlsxwriter from the operation list that
Xlsx::Writer::setDump() recorded (one JSON array per line).

Usage: xlsx_replay.py DUMP OUTPUT

Rows, columns, widths and image scales in the list are those the C library
was given, and python3-xlsxwriter takes the same values, so both programs
write the same workbook.
"""
import base64
import io
import json
import sys

import xlsxwriter


def replay(lines, output):
    wb = None
    formats = {0: None}
    sheets = {}
    ws = None
    for line in lines:
        if not line.strip():
            continue
        op = json.loads(line)
        kind = op[0]
        if kind == "workbook":
            wb = xlsxwriter.Workbook(output, op[1])
        elif kind == "format":
            formats[op[1]] = wb.add_format(op[2])
        elif kind == "sheet":
            ws = wb.add_worksheet(op[1])
            sheets[op[1]] = ws
        elif kind == "string":
            ws.write_string(op[1], op[2], op[4], formats[op[3]])
        elif kind == "number":
            ws.write_number(op[1], op[2], op[4], formats[op[3]])
        elif kind == "merge":
            ws.merge_range(op[1], op[2], op[3], op[4], op[6], formats[op[5]])
        elif kind == "column":
            ws.set_column(op[1], op[2], op[3], formats[op[4]])
        elif kind == "row":
            ws.set_row(op[1], op[2])
        elif kind == "image":
            data = base64.b64decode(op[5])
            ws.insert_image(op[1], op[2], "image.png",
                            {"image_data": io.BytesIO(data), "x_scale": op[3], "y_scale": op[4]})
        elif kind == "activate":
            sheets[op[1]].activate()
        elif kind == "close":
            wb.close()
            wb = None
        else:
            raise ValueError("unknown operation " + kind)
    if wb is not None:
        wb.close()


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        replay(f, sys.argv[2])


if __name__ == "__main__":
    main()
