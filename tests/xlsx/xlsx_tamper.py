#!/usr/bin/python3
"""Changes a workbook after packing, the way a disk or a copy may: every
part is stored uncompressed, then a few bytes of one part are replaced in
place while the check sum recorded for it stays the one of the packed
content.

Usage: xlsx_tamper.py SOURCE TARGET PART OLD NEW
  SOURCE  a sound workbook (left as it is)
  TARGET  the changed copy
  PART    the part to change, e.g. xl/worksheets/sheet1.xml
  OLD     a text found exactly once in that part
  NEW     its replacement, of the same length in UTF-8
Exits non-zero unless Python's zipfile then finds PART's check sum wrong,
so a test never reads a change that did not happen.
"""
import shutil
import sys
import tempfile
import zipfile


def store(source, target):
    with zipfile.ZipFile(source) as src, zipfile.ZipFile(target, "w", zipfile.ZIP_STORED) as dst:
        for info in src.infolist():
            data = src.read(info.filename)
            info.compress_type = zipfile.ZIP_STORED
            dst.writestr(info, data)


def main():
    source, target, part, old, new = sys.argv[1:6]
    old, new = old.encode("utf-8"), new.encode("utf-8")
    if len(old) != len(new) or old == new:
        sys.exit("OLD and NEW must differ and have the same length")
    with tempfile.NamedTemporaryFile(suffix=".xlsx", delete=False) as tmp:
        stored = tmp.name
    store(source, stored)
    data = bytearray(open(stored, "rb").read())
    with zipfile.ZipFile(stored) as z:
        info = z.getinfo(part)
    # The part's bytes start after its local header (30 bytes, its name and
    # its extra field, whose lengths the header itself gives).
    at = info.header_offset
    start = at + 30 + int.from_bytes(data[at + 26:at + 28], "little") + int.from_bytes(data[at + 28:at + 30], "little")
    body = bytes(data[start:start + info.compress_size])
    if body.count(old) != 1:
        sys.exit("%r occurs %d times in %s" % (old, body.count(old), part))
    offset = start + body.index(old)
    data[offset:offset + len(old)] = new
    with open(stored, "wb") as f:
        f.write(data)
    with zipfile.ZipFile(stored) as z:
        bad = z.testzip()
    if bad != part:
        sys.exit("zipfile reports %r, not %s, as damaged" % (bad, part))
    shutil.move(stored, target)


if __name__ == "__main__":
    main()
