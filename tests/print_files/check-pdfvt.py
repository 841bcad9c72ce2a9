#!/usr/bin/python3
"""Checks a print file rule by rule over its objects: PDF/VT-1 on PDF/X-4 as
the program writes it.

check-pdfvt.py FILE [--expect PIECES.json] [--same-resources OTHER]

PIECES.json: the mailpieces in file order, each a dictionary of the values its
DPart's /DPM must hold ({"DataFile": ..., "Pages": 2, ...}). With OTHER, a
second print file, the counts of font, image and form objects of the two must
be equal. Prints the file's counts as JSON; each broken rule is a line on
standard error, and the exit status is 1 when there is any."""
import argparse
import json
import re
import sys

import pikepdf
from pikepdf import Dictionary, Name, Array, Stream

errors = []


def fail(message):
    errors.append(message)


def same(a, b):
    return a.objgen == b.objgen and a.objgen != (0, 0)


def check_parts(pdf, expected):
    root = pdf.Root
    if "/DPartRoot" not in root:
        fail("the catalog has no /DPartRoot")
        return
    if not root.get("/DPartRoot").is_indirect:
        fail("/DPartRoot is not an indirect object")
    part_root = root.DPartRoot
    if part_root.get("/Type") != Name.DPartRoot:
        fail("/DPartRoot is not of /Type /DPartRoot")
    level = part_root.get("/RecordLevel")
    names = part_root.get("/NodeNameList")
    if not isinstance(level, int) or level < 0:
        fail("/RecordLevel is missing or not a level")
        return
    if not isinstance(names, Array) or len(names) <= level or not all(isinstance(n, Name) for n in names):
        fail("/NodeNameList does not name every level down to the record level")
    node = part_root.get("/DPartRootNode")
    if node is None:
        fail("/DPartRoot has no /DPartRootNode")
        return
    if not same(node.get("/Parent", Dictionary()), part_root):
        fail("the root node's /Parent is not the /DPartRoot")
    leaves = []

    def walk(part, depth):
        if depth == level:
            leaves.append(part)
            if "/DParts" in part:
                fail("a record's DPart has parts below it")
            return
        kids = part.get("/DParts")
        if not isinstance(kids, Array):
            fail(f"a DPart above the record level (level {depth}) has no /DParts")
            return
        for row in kids:
            if not isinstance(row, Array):
                fail("/DParts is not an array of arrays")
                continue
            for kid in row:
                if not same(kid.get("/Parent", Dictionary()), part):
                    fail("a DPart's /Parent is not the part that holds it")
                walk(kid, depth + 1)

    walk(node, 0)
    pages = list(pdf.pages)
    index = {p.obj.objgen: i for i, p in enumerate(pages)}
    at = 0
    covered = set()
    for n, leaf in enumerate(leaves, 1):
        start, end = leaf.get("/Start"), leaf.get("/End")
        if start is None or end is None or start.objgen not in index or end.objgen not in index:
            fail(f"record {n}: /Start or /End is not a page of the file")
            continue
        first, last = index[start.objgen], index[end.objgen]
        if first != at or last < first:
            fail(f"record {n}: pages {first + 1}-{last + 1}, where page {at + 1} comes next")
        for i in range(first, last + 1):
            if i in covered:
                fail(f"page {i + 1} is in two records")
            covered.add(i)
            back = pages[i].obj.get("/DPart")
            if back is None or not same(back, leaf):
                fail(f"page {i + 1}: its /DPart does not point back to record {n}")
        at = max(at, last + 1)
    for i in range(len(pages)):
        if i not in covered:
            fail(f"page {i + 1} is in no record")
    if expected is not None:
        if len(expected) != len(leaves):
            fail(f"{len(leaves)} records, {len(expected)} expected")
        for n, (leaf, values) in enumerate(zip(leaves, expected), 1):
            dpm = leaf.get("/DPM")
            if not isinstance(dpm, Dictionary):
                fail(f"record {n} has no /DPM")
                continue
            for key, value in values.items():
                got = dpm.get("/" + key)
                got = int(got) if isinstance(value, int) and got is not None else (str(got) if got is not None else None)
                if got != value:
                    fail(f"record {n}: /DPM /{key} is {got!r}, not {value!r}")


def check_metadata(pdf):
    if "/Metadata" not in pdf.Root:
        fail("the catalog has no /Metadata")
        return
    xmp = pdf.Root.Metadata.read_bytes().decode("utf-8", "replace")
    wanted = {
        "pdfvtid:GTS_PDFVTVersion": "PDF/VT-1",
        "pdfxid:GTS_PDFXVersion": "PDF/X-4",
        "pdf:Trapped": "False",
    }
    for key, value in wanted.items():
        found = re.search(rf"<{key}>([^<]*)</{key}>", xmp)
        if not found or found.group(1) != value:
            fail(f"XMP {key} is not {value}")
    for key in ("xmpMM:DocumentID", "xmpMM:VersionID"):
        found = re.search(rf"<{key}>([^<]+)</{key}>", xmp)
        if not found or not found.group(1).strip():
            fail(f"XMP has no {key}")
    for namespace in ("http://www.npes.org/pdfvt/ns/id/", "http://www.npes.org/pdfx/ns/id/"):
        if namespace not in xmp:
            fail(f"XMP does not declare {namespace}")
    if str(pdf.docinfo.get("/Trapped")) != "/False":
        fail("the document information's /Trapped is not /False")
    if "/ID" not in pdf.trailer:
        fail("the trailer has no /ID")


def output_components(pdf):
    intents = pdf.Root.get("/OutputIntents")
    found = [i for i in (intents or []) if i.get("/S") == Name.GTS_PDFX]
    if len(found) != 1:
        fail(f"{len(found)} output intents /GTS_PDFX, not one")
        return None
    intent = found[0]
    if not str(intent.get("/OutputConditionIdentifier", "")):
        fail("the output intent has no /OutputConditionIdentifier")
    profile = intent.get("/DestOutputProfile")
    if not isinstance(profile, Stream):
        fail("the output intent has no embedded /DestOutputProfile")
        return None
    data = profile.read_bytes()
    spaces = {b"CMYK": 4, b"RGB ": 3, b"GRAY": 1}
    if len(data) < 128 or data[36:40] != b"acsp" or data[12:16] != b"prtr" or data[16:20] not in spaces:
        fail("the output profile is not an ICC output (printer) profile")
        return None
    if int(profile.get("/N", 0)) != spaces[data[16:20]]:
        fail("the output profile's /N does not match its colour space")
    return spaces[data[16:20]]


def check_colour(resources, where, components):
    """Device colour other than the output intent's (and grey) is made ICC-based by a default colour space."""
    if components == 3:
        return
    spaces = resources.get("/ColorSpace", Dictionary())
    default = spaces.get("/DefaultRGB")
    if not (isinstance(default, Array) and len(default) == 2 and default[0] == Name.ICCBased and
            int(default[1].get("/N", 0)) == 3):
        fail(f"{where}: no ICC-based /DefaultRGB for its DeviceRGB colour")


FORBIDDEN_KEYS = {"/AA": "an additional action", "/OpenAction": "an open action", "/JS": "JavaScript",
                  "/JavaScript": "JavaScript", "/Annots": "annotations", "/AcroForm": "a form (signature)",
                  "/StructTreeRoot": "tags", "/EmbeddedFiles": "embedded files", "/Encrypt": "encryption",
                  "/MarkInfo": "tags"}


def check_objects(pdf, components):
    counts = {"fonts": 0, "images": 0, "forms": 0}
    if "/Encrypt" in pdf.trailer or pdf.is_encrypted:
        fail("the file is encrypted")
    for obj in pdf.objects:
        if not isinstance(obj, (Dictionary, Stream)):
            continue
        for key, what in FORBIDDEN_KEYS.items():
            if key in obj:
                fail(f"object {obj.objgen[0]} holds {what} ({key})")
        kind, subtype = obj.get("/Type"), obj.get("/Subtype")
        if kind == Name.Sig or kind == Name.Annot or subtype == Name.JavaScript or obj.get("/S") == Name.JavaScript:
            fail(f"object {obj.objgen[0]} is a signature, annotation or script")
        if kind == Name.Font and subtype != Name.CIDFontType2 and subtype != Name.CIDFontType0:
            counts["fonts"] += 1
            check_font(obj)
        if isinstance(obj, Stream) and subtype == Name.Image:
            counts["images"] += 1
        if isinstance(obj, Stream) and subtype == Name.Form:
            counts["forms"] += 1
            if obj.get("/GTS_Scope") is None or obj.get("/GTS_Encapsulated") is None:
                fail(f"form {obj.objgen[0]} has no /GTS_Scope or /GTS_Encapsulated")
            check_colour(obj.get("/Resources", Dictionary()), f"form {obj.objgen[0]}", components)
    return counts


def check_font(font):
    subtype = font.get("/Subtype")
    if subtype == Name.Type3:
        return
    described = font.DescendantFonts[0] if subtype == Name.Type0 else font
    descriptor = described.get("/FontDescriptor")
    if descriptor is None or not any(k in descriptor for k in ("/FontFile", "/FontFile2", "/FontFile3")):
        fail(f"font {font.get('/BaseFont')} is not embedded")


def check(path, expected):
    with open(path, "rb") as f:
        header = f.read(8)
    if not re.match(rb"%PDF-(1\.[6-7]|2\.0)", header):
        fail(f"the header {header!r} is not of PDF 1.6 or later")
    pdf = pikepdf.open(path)
    check_parts(pdf, expected)
    check_metadata(pdf)
    components = output_components(pdf)
    for i, page in enumerate(pdf.pages, 1):
        media, trim = page.obj.get("/MediaBox"), page.obj.get("/TrimBox")
        if trim is None:
            fail(f"page {i} has no /TrimBox")
        elif media is not None and not (trim[0] >= media[0] and trim[1] >= media[1] and trim[2] <= media[2] and
                                        trim[3] <= media[3]):
            fail(f"page {i}: its /TrimBox is not within its /MediaBox")
        check_colour(page.obj.get("/Resources", Dictionary()), f"page {i}", components)
    counts = check_objects(pdf, components)
    counts["pages"] = len(pdf.pages)
    return counts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file")
    parser.add_argument("--expect")
    parser.add_argument("--same-resources")
    args = parser.parse_args()
    expected = json.load(open(args.expect, encoding="utf-8")) if args.expect else None
    counts = check(args.file, expected)
    if args.same_resources:
        other = check(args.same_resources, None)
        for key in ("fonts", "images", "forms"):
            if counts[key] != other[key]:
                fail(f"{counts[key]} {key} in {args.file}, {other[key]} in {args.same_resources}")
    print(json.dumps(counts))
    for message in errors:
        print(message, file=sys.stderr)
    sys.exit(1 if errors else 0)


if __name__ == "__main__":
    main()
