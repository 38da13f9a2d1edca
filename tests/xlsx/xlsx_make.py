#!/usr/bin/python3
"""Writes the foreign workbooks the reader tests read.

Usage: xlsx_make.py KIND PATH
  openpyxl    two sheets, the second active; inline strings, numbers, a boolean,
              a merged range (openpyxl writes no shared strings)
  xlsxwriter  three sheets, the third active; shared strings, a rich-text
              string, a formula with its result, a control character
  inline      xlsxwriter in constant-memory mode: inline strings
  handmade    a minimal package as other programs write it: prefixed
              elements, no cell references, an absolute sheet target
  window      one sheet of 5 x 5 texts, each cell its own name (shared
              strings in the order they first appear)
  windowcut   the same whose sheet XML breaks in row 4
  windowtexts the same whose shared strings break after the last one rows
              1 to 3 use
  windoworder the same with a row 300 stored between rows 3 and 4
  manyparts   a sound one-sheet workbook among 10,000 other entries
  unordered   a sheet whose row 3 comes before row 2
  misplaced   a sheet whose row 2 holds cell A3
"""
import sys
import zipfile


def openpyxl_book(path):
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "参数"
    ws["A1"] = "2024-01-02 03:04:05 名称"
    ws.merge_cells("A1:P1")
    ws["A2"] = "Galmor"
    ws.merge_cells("A2:P2")
    ws.append(["通道号", "类型", "A/B0"])
    ws.append([1, "热电偶", 0.1])
    ws.append([2, "铂电阻", 1e-05])
    ws.append([3, "=1+1", 12.3456789])
    ws["D4"] = True
    ws["D5"] = -2.5e20
    other = wb.create_sheet("第二页")
    other["B2"] = "active"
    wb.active = 1
    with open(path, "wb") as f:
        wb.save(f)


def xlsxwriter_book(path, constant_memory=False):
    import xlsxwriter
    wb = xlsxwriter.Workbook(path, {"constant_memory": constant_memory})
    first = wb.add_worksheet("首页")
    second = wb.add_worksheet("Data")
    third = wb.add_worksheet("Last")
    bold = wb.add_format({"bold": True})
    first.write_string(0, 0, "标题")
    first.write_number(1, 0, 12)
    first.write_number(1, 1, 0.30000000000000004)
    first.write_number(1, 2, 123456789012)
    first.write_number(1, 3, 1e-05)
    first.write_boolean(1, 4, False)
    if not constant_memory:
        first.write_rich_string(2, 0, "红", bold, "色", "字")
        first.write_formula(3, 0, "=1+1", None, 2)
        first.write_formula(3, 1, '="a"&"b"', None, "ab")
    first.write_string(4, 0, "a\rb")
    first.write_string(4, 1, "_x0041_")
    first.merge_range("A7:C8", "merged", bold)
    second.write_string(9, 2, "C10")
    third.write_string(0, 0, "shown")
    third.activate()
    wb.close()


def handmade_book(path):
    ns = 'xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ' \
         'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
    parts = {
        "[Content_Types].xml":
            '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/></Types>',
        "_rels/.rels":
            '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
            'officeDocument" Target="book/main.xml"/></Relationships>',
        "book/_rels/main.xml.rels":
            '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
            'worksheet" Target="/book/sheets/one.xml"/>'
            '<Relationship Id="s2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
            'worksheet" Target="sheets/two.xml"/>'
            '<Relationship Id="t" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
            'sharedStrings" Target="text.xml"/></Relationships>',
        "book/main.xml":
            '<?xml version="1.0"?><x:workbook ' + ns + '><x:bookViews><x:workbookView activeTab="1"/>'
            '</x:bookViews><x:sheets><x:sheet name="One" sheetId="1" r:id="s1"/>'
            '<x:sheet name="Two" sheetId="2" r:id="s2"/></x:sheets></x:workbook>',
        "book/text.xml":
            '<?xml version="1.0"?><x:sst ' + ns + '><x:si><x:t>plain</x:t></x:si>'
            '<x:si><x:r><x:t>ri</x:t></x:r><x:r><x:rPr><x:b/></x:rPr><x:t>ch</x:t></x:r>'
            '<x:rPh sb="0" eb="1"><x:t>phonetic</x:t></x:rPh></x:si></x:sst>',
        "book/sheets/one.xml":
            '<?xml version="1.0"?><x:worksheet ' + ns + '><x:sheetData>'
            '<x:row><x:c t="s"><x:v>0</x:v></x:c><x:c><x:v>4.0</x:v></x:c></x:row>'
            '<x:row><x:c t="s"><x:v>1</x:v></x:c><x:c t="inlineStr"><x:is><x:t>in</x:t></x:is></x:c></x:row>'
            '<x:row r="5"><x:c r="C5" t="e"><x:v>#N/A</x:v></x:c></x:row>'
            '</x:sheetData><x:mergeCells count="1"><x:mergeCell ref="A1:B1"/></x:mergeCells></x:worksheet>',
        "book/sheets/two.xml":
            '<?xml version="1.0"?><x:worksheet ' + ns + '><x:sheetData>'
            '<x:row r="1"><x:c r="A1" t="str"><x:f>1&amp;2</x:f><x:v>12</x:v></x:c></x:row>'
            '</x:sheetData></x:worksheet>',
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text)


def plain_book(path, sheet_data, strings=None, extra_entries=0):
    """One sheet "Sheet1" with the given <sheetData> content (unchecked),
    shared strings when given (a list of <si> contents, or raw XML)."""
    main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    pkg_ns = "http://schemas.openxmlformats.org/package/2006/relationships"
    rels = '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>' % rel_ns
    if strings is not None:
        rels += '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % rel_ns
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("_rels/.rels",
                   '<?xml version="1.0"?><Relationships xmlns="%s"><Relationship Id="rId1" '
                   'Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (pkg_ns, rel_ns))
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0"?><Relationships xmlns="%s">%s</Relationships>' % (pkg_ns, rels))
        z.writestr("xl/workbook.xml",
                   '<?xml version="1.0"?><workbook xmlns="%s" xmlns:r="%s"><sheets>'
                   '<sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>' % (main_ns, rel_ns))
        z.writestr("xl/worksheets/sheet1.xml",
                   '<?xml version="1.0"?><worksheet xmlns="%s"><sheetData>%s' % (main_ns, sheet_data))
        if strings is not None:
            z.writestr("xl/sharedStrings.xml", '<?xml version="1.0"?><sst xmlns="%s">%s' % (main_ns, strings))
        for i in range(extra_entries):
            z.writestr("extra/%d.bin" % i, b"")


def window_book(path, damage=None):
    rows = []
    items = []
    for r in (1, 2, 3, 300, 4, 5) if damage == "order" else range(1, 6):
        cells = []
        for c in "ABCDE":
            cells.append('<c r="%s%d" t="s"><v>%d</v></c>' % (c, r, len(items)))
            items.append("<si><t>%s%d</t></si>" % (c, r))
        rows.append('<row r="%d">%s</row>' % (r, "".join(cells)))
    sheet = "".join(rows) + "</sheetData></worksheet>"
    strings = "".join(items) + "</sst>"
    if damage == "sheet":
        # Rows 4 and 5 are cut off mid-element.
        sheet = "".join(rows[:3]) + rows[3][:20]
    elif damage == "texts":
        # The strings past C3 (index 12) are cut off mid-element.
        strings = "".join(items[:13]) + "<si><t>broken"
    plain_book(path, sheet, strings)


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "openpyxl":
        openpyxl_book(path)
    elif kind == "xlsxwriter":
        xlsxwriter_book(path)
    elif kind == "inline":
        xlsxwriter_book(path, constant_memory=True)
    elif kind == "handmade":
        handmade_book(path)
    elif kind == "window":
        window_book(path)
    elif kind == "windowcut":
        window_book(path, "sheet")
    elif kind == "windowtexts":
        window_book(path, "texts")
    elif kind == "windoworder":
        window_book(path, "order")
    elif kind == "manyparts":
        plain_book(path, '<row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>', extra_entries=10000)
    elif kind == "unordered":
        plain_book(path, '<row r="1"><c r="A1"><v>1</v></c></row><row r="3"><c r="A3"><v>3</v></c></row>'
                         '<row r="2"><c r="A2"><v>2</v></c></row></sheetData></worksheet>')
    elif kind == "misplaced":
        plain_book(path, '<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A3"><v>3</v></c></row>'
                         '</sheetData></worksheet>')
    else:
        sys.exit("unknown kind " + kind)


if __name__ == "__main__":
    main()
