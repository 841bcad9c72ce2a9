#!/usr/bin/python3
"""Checks a PDF against the rules of PDF/A-2 that a writer of ours can break.

Reads the file's objects through qpdf (qpdf --json) and the embedded fonts
through fontTools. Prints one line for each rule broken and exits 1, else
exits 0. Usage: check-pdfa.py [--conformance A|B] FILE.pdf
The level checked is the one the file declares (pdfaid:conformance), or the
one --conformance asks for, which the file must then declare. At level A the
file passes the tagged PDF checks (check-tagged.py) as well: level A is
level B with the logical structure and Unicode text of every glyph.
"""
import argparse
import io
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from qpdf_objects import Pdf, text  # noqa: E402

NS = {
    "x": "adobe:ns:meta/",
    "rdf": "http://www.w3.org/1999/02/22-rdf-syntax-ns#",
    "pdfaid": "http://www.aiim.org/pdfa/ns/id/",
    "dc": "http://purl.org/dc/elements/1.1/",
    "xmp": "http://ns.adobe.com/xap/1.0/",
    "pdf": "http://ns.adobe.com/pdf/1.3/",
}

faults = []


def fault(text):
    faults.append(text)


def xmp_date(pdf_date):
    """D:20240131120000Z (or +00'00') as 2024-01-31T12:00:00Z."""
    d = pdf_date[2:]
    zone = d[14:]
    if zone in ("Z", "+00'00'", "+00'00", ""):
        zone = "Z"
    return f"{d[0:4]}-{d[4:6]}-{d[6:8]}T{d[8:10]}:{d[10:12]}:{d[12:14]}{zone}"


def check_metadata(pdf, catalog, conformance):
    """The metadata's rules; returns the level to check: `conformance`, or
    the one the file declares when that is None."""
    if "/Metadata" not in catalog:
        fault("the catalog has no /Metadata (no pdfaid:part)")
        return conformance or "B"
    meta = pdf.get(catalog["/Metadata"])
    if meta.get("/Type") != "/Metadata" or meta.get("/Subtype") != "/XML":
        fault("the metadata stream is not /Type /Metadata /Subtype /XML")
    if "/Filter" in pdf.objects["obj:" + catalog["/Metadata"]]["stream"]["dict"]:
        fault("the metadata stream is compressed")
    root = ET.fromstring(pdf.data(catalog["/Metadata"]))

    def value(path):
        found = root.find(".//" + path, NS)
        return None if found is None else found.text

    if value("pdfaid:part") != "2":
        fault(f"pdfaid:part is {value('pdfaid:part')!r}, not 2")
    if conformance is None:
        conformance = value("pdfaid:conformance")
        if conformance not in ("A", "B"):
            fault(f"pdfaid:conformance is {conformance!r}, not A or B")
            conformance = "B"
    elif value("pdfaid:conformance") != conformance:
        fault(f"pdfaid:conformance is {value('pdfaid:conformance')!r}, not {conformance}")
    info = pdf.get(pdf.trailer.get("/Info", "")) or {}
    pairs = [
        ("/Title", "dc:title/rdf:Alt/rdf:li", lambda v: v),
        ("/Producer", "pdf:Producer", lambda v: v),
        ("/Creator", "xmp:CreatorTool", lambda v: v),
        ("/CreationDate", "xmp:CreateDate", xmp_date),
        ("/ModDate", "xmp:ModifyDate", xmp_date),
    ]
    for key, path, form in pairs:
        if key not in info:
            fault(f"the document information has no {key}")
            continue
        if value(path) != form(text(info[key])):
            fault(f"{key} {text(info[key])!r} differs from XMP {path} {value(path)!r}")
    return conformance


def check_output_intent(pdf, catalog):
    intents = [pdf.get(i) for i in pdf.get(catalog.get("/OutputIntents", []))]
    pdfa = [i for i in intents if i.get("/S") == "/GTS_PDFA1"]
    if len(pdfa) != 1:
        fault(f"{len(pdfa)} output intents with /S /GTS_PDFA1, not 1")
        return
    profile = pdfa[0].get("/DestOutputProfile")
    if not profile:
        fault("the output intent has no /DestOutputProfile")
        return
    icc = pdf.data(profile)
    if len(icc) < 128 or icc[36:40] != b"acsp":
        fault("the output intent's profile is no ICC profile")
    elif icc[16:20] != b"RGB " or pdf.get(profile).get("/N") != 3:
        fault("the output intent's profile is not an RGB profile with /N 3")
    elif icc[8] > 4:
        fault(f"the ICC profile's version {icc[8]} is newer than PDF/A-2 allows")


def check_trailer(pdf):
    ids = pdf.trailer.get("/ID")
    if not isinstance(ids, list) or len(ids) != 2 or not all(text(i) for i in ids):
        fault("the trailer has no file identifier /ID")
    if "/Encrypt" in pdf.trailer:
        fault("the file is encrypted")
    version = pdf.header.get("pdfversion", "")
    if not version.startswith("1.") or int(version[2:]) > 7:
        fault(f"the header's version {version} is not 1.0 to 1.7")


def check_font_widths(pdf, name, cid_font):
    descriptor = pdf.get(cid_font.get("/FontDescriptor", ""))
    font_file = descriptor.get("/FontFile2")
    gid_map = cid_font.get("/CIDToGIDMap")
    if not font_file or not gid_map:
        return
    font = TTFont(io.BytesIO(pdf.data(font_file)))
    scale = 1000.0 / font["head"].unitsPerEm
    glyph_order = font.getGlyphOrder()
    metrics = font["hmtx"].metrics
    mapping = pdf.data(gid_map) if gid_map != "/Identity" else None

    def gid_of(cid):
        if mapping is None:
            return cid
        if 2 * cid + 1 >= len(mapping):
            return 0
        return mapping[2 * cid] << 8 | mapping[2 * cid + 1]

    widths = pdf.get(cid_font.get("/W", []))
    checked = 0
    i = 0
    while i < len(widths):
        first = widths[i]
        if isinstance(widths[i + 1], list):
            pairs = [(first + k, w) for k, w in enumerate(widths[i + 1])]
            i += 2
        else:
            pairs = [(cid, widths[i + 2]) for cid in range(first, widths[i + 1] + 1)]
            i += 3
        for cid, width in pairs:
            gid = gid_of(cid)
            if gid == 0 or gid >= len(glyph_order):
                continue  # a code the range spans and no text shows
            advance = metrics[glyph_order[gid]][0] * scale
            checked += 1
            if abs(advance - width) > 1:
                fault(f"{name}: /W gives CID {cid} width {width}, its embedded glyph {advance:.2f}")
    if checked == 0:
        fault(f"{name}: no /W width names an embedded glyph")


def check_fonts(pdf):
    for name, obj in pdf.dictionaries():
        if obj.get("/Type") != "/Font":
            continue
        subtype = obj.get("/Subtype")
        if subtype == "/Type0":
            continue  # its descendant is checked
        descriptor = pdf.get(obj.get("/FontDescriptor", "")) or {}
        if not any(k in descriptor for k in ("/FontFile", "/FontFile2", "/FontFile3")):
            fault(f"{name}: font {obj.get('/BaseFont')} is not embedded")
        if subtype == "/CIDFontType2":
            if "/CIDToGIDMap" not in obj:
                fault(f"{name}: CID font without /CIDToGIDMap")
            check_font_widths(pdf, name, obj)


def check_images_and_annotations(pdf, catalog):
    for name, obj in pdf.dictionaries():
        if obj.get("/Subtype") == "/Image" and obj.get("/Interpolate") is True:
            fault(f"{name}: an interpolated image")
        if obj.get("/Type") == "/Annot" or obj.get("/Subtype") in ("/Widget", "/Link"):
            flags = obj.get("/F", 0)
            if not flags & 4 or flags & (1 | 2 | 32):
                fault(f"{name}: annotation flags {flags} do not make it printed and shown")
            if "/N" not in (pdf.get(obj.get("/AP", {})) or {}):
                fault(f"{name}: annotation without a normal appearance")
    form = pdf.get(catalog.get("/AcroForm", {})) or {}
    if form.get("/NeedAppearances") is True:
        fault("the form asks the reader to make its appearances")


def check_tagged(path):
    """Level A's structure and text: the tagged PDF checker's faults."""
    checker = os.path.join(HERE, "check-tagged.py")
    result = subprocess.run([sys.executable, checker, path], capture_output=True, text=True)
    if result.returncode != 0:
        for line in (result.stdout + result.stderr).splitlines():
            fault("level A: " + line)


def main():
    parser = argparse.ArgumentParser(description="Checks a PDF/A-2 file.")
    parser.add_argument("--conformance", choices=["A", "B"], help="the level the file must declare")
    parser.add_argument("pdf")
    args = parser.parse_args()
    pdf = Pdf(args.pdf)
    catalog = pdf.get(pdf.trailer["/Root"])
    conformance = check_metadata(pdf, catalog, args.conformance)
    check_output_intent(pdf, catalog)
    check_trailer(pdf)
    check_fonts(pdf)
    check_images_and_annotations(pdf, catalog)
    if conformance == "A":
        check_tagged(args.pdf)
    for line in faults:
        print(line)
    if faults:
        sys.exit(1)
    print(f"PDF/A-2{conformance.lower()} checks passed")


main()
