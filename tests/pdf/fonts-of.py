#!/usr/bin/env python3
"""The embedded fonts of a PDF, one line each: the font's name, the SHA-256
of its font file's stream as it stands in the file (compressed), and the text
its /ToUnicode map gives its glyphs, in glyph order.

    fonts-of.py FILE.pdf
"""
import hashlib
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "check"))
from qpdf_objects import Pdf  # noqa: E402


def raw_stream(path, reference):
    number = reference.split()[0]
    return subprocess.run(["qpdf", "--show-object=" + number, "--raw-stream-data", path],
                          capture_output=True, check=True).stdout


def main():
    path = sys.argv[1]
    pdf = Pdf(path)
    for _, font in pdf.dictionaries():
        if font.get("/Type") != "/Font" or font.get("/Subtype") != "/Type0":
            continue
        cid_font = pdf.get(font["/DescendantFonts"][0])
        file_ref = pdf.get(cid_font["/FontDescriptor"])["/FontFile2"]
        digest = hashlib.sha256(raw_stream(path, file_ref)).hexdigest()[:16]
        cmap = pdf.data(font["/ToUnicode"]).decode("latin-1")
        text = "".join(bytes.fromhex(u).decode("utf-16-be")
                       for _, u in re.findall(r"<([0-9A-Fa-f]{4})> <([0-9A-Fa-f]+)>", cmap))
        print(font["/BaseFont"][1:], digest, text)


if __name__ == "__main__":
    main()
