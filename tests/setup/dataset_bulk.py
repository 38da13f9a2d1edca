#!/usr/bin/python3
"""Writes large data-set workbooks for the import's time and memory checks.
The sheet is written as a stream, so making a file costs little memory.

Usage: dataset_bulk.py KIND PATH MODEL
  blank  a 1 MB file whose sheet holds 1000 MiB of blanks around three
         channel rows (500 MiB before them, 500 MiB after)
  wide   452 rows of 16384 columns: a data set in columns A to P, small
         numbers in every other cell (7.4 million cells, about 20 MB)
  rows   100,000 channel rows of 16 columns, every cell a text, as this
         program's export writes them, the texts as shared strings in the
         order they first appear, as spreadsheet programs store them
  more   the same with 10,000 channel rows (about 7 MB unpacked, within
         the import's read limit of 8 MiB)
  small  the same with 200 channel rows: what the import keeps of "more"
Rows 1 to 3 are the set's name, the model and the sixteen headers; every
channel row is sound, so only the size of a file can stand in its way.
"""
import sys
import zipfile
from xml.sax.saxutils import escape

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
HEADERS = ["通道号", "类型", "功能", "线制", "单位", "A/B0", "B/B1", "C/B2", "D/B3",
           "R0", "A4", "B4", "Offset_M", "Offset_B", "Parameter1", "Parameter2"]
MIB = 1 << 20


def column_name(n):
    name = ""
    while n:
        n, r = divmod(n - 1, 26)
        name = chr(65 + r) + name
    return name


COLUMNS = [column_name(c) for c in range(1, 16385)]


def channel_row(i, texts=False):
    """The sixteen texts of channel i, and which of them go as numbers:
    none when `texts`, as this program's own export writes every cell."""
    values = [str(i), "热敏电阻", "R(T)", "Auto", "℃", "1.%012dE-03" % (234567890120 + i),
              "-2.%012dE-04" % (345678901230 + i), "3.%012dE-07" % (456789012340 + i),
              "0", "0", "0", "0", "1", "0", "NULL", "NULL"]
    numeric = [False] * 16 if texts else [False] * 5 + [True] * 9 + [False] * 2
    return values, numeric


class Cells:
    """Cell XML, texts inline or as shared strings."""

    def __init__(self, shared):
        self.shared = shared
        self.strings = {}

    def text(self, ref, value):
        if not self.shared:
            return '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, escape(value))
        index = self.strings.setdefault(value, len(self.strings))
        return '<c r="%s" t="s"><v>%d</v></c>' % (ref, index)

    def row(self, r, values, numeric=None, tail=""):
        cells = []
        for c, value in enumerate(values):
            ref = COLUMNS[c] + str(r)
            if numeric and numeric[c]:
                cells.append('<c r="%s"><v>%s</v></c>' % (ref, value))
            else:
                cells.append(self.text(ref, value))
        return '<row r="%d">%s%s</row>' % (r, "".join(cells), tail)

    def head(self, model):
        return (self.row(1, ["2025-03-01 09:30:12 bulk"]) + self.row(2, [model]) + self.row(3, HEADERS))


def write_package(path, model, kind):
    level = 9 if kind == "blank" else 6
    shared = kind in ("rows", "more", "small")
    cells = Cells(shared)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=level) as z:
        types = ('<?xml version="1.0" encoding="UTF-8"?>'
                 '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                 '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                 '<Default Extension="xml" ContentType="application/xml"/>'
                 '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.'
                 'spreadsheetml.sheet.main+xml"/>'
                 '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-'
                 'officedocument.spreadsheetml.worksheet+xml"/>')
        if shared:
            types += ('<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-'
                      'officedocument.spreadsheetml.sharedStrings+xml"/>')
        z.writestr("[Content_Types].xml", types + "</Types>")
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">'
                   '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/>'
                   '</Relationships>' % (PKG, REL))
        z.writestr("xl/workbook.xml",
                   '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s"><sheets>'
                   '<sheet name="参数" sheetId="1" r:id="rId1"/></sheets></workbook>' % (MAIN, REL))
        rels = '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>' % REL
        if shared:
            rels += '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % REL
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">%s</Relationships>'
                   % (PKG, rels))

        with z.open("xl/worksheets/sheet1.xml", "w") as f:
            def put(text):
                f.write(text.encode("utf-8"))

            put('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>' % MAIN)
            if kind != "wide":
                put(cells.head(model))
            if kind == "blank":
                blanks = b" " * MIB
                for _ in range(500):
                    f.write(blanks)
                for i in range(1, 4):
                    put(cells.row(3 + i, *channel_row(i)))
                for _ in range(500):
                    f.write(blanks)
            elif kind == "wide":
                # Columns Q to XFD: the row number is the only part that
                # changes, so each row is one join over a fixed template.
                pieces = ['<c r="%s' % COLUMNS[16]]
                for c in range(17, 16384):
                    pieces.append('"><v>%d</v></c><c r="%s' % (c % 10, COLUMNS[c]))
                pieces.append('"><v>7</v></c>')
                for r in range(1, 453):
                    tail = str(r).join(pieces)
                    if r <= 3:
                        # Pad the head rows to full width too.
                        head = [["2025-03-01 09:30:12 bulk"] + [""] * 15, [model] + [""] * 15, HEADERS][r - 1]
                        body = "".join(cells.text(COLUMNS[c] + str(r), v) for c, v in enumerate(head) if v)
                        put('<row r="%d">%s%s</row>' % (r, body, tail))
                    else:
                        put(cells.row(r, *channel_row(r - 3), tail=tail))
            elif kind in ("rows", "more", "small"):
                for i in range(1, {"rows": 100000, "more": 10000, "small": 200}[kind] + 1):
                    put(cells.row(3 + i, *channel_row(i, texts=True)))
            else:
                sys.exit("unknown kind " + kind)
            put("</sheetData></worksheet>")

        if shared:
            with z.open("xl/sharedStrings.xml", "w") as f:
                f.write(('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s" count="%d" uniqueCount="%d">'
                         % (MAIN, len(cells.strings), len(cells.strings))).encode("utf-8"))
                for text in cells.strings:  # insertion order: first appearance
                    f.write(("<si><t>%s</t></si>" % escape(text)).encode("utf-8"))
                f.write(b"</sst>")


def main():
    kind, path, model = sys.argv[1], sys.argv[2], sys.argv[3]
    write_package(path, model, kind)


if __name__ == "__main__":
    main()
