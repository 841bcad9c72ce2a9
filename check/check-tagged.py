#!/usr/bin/python3
"""Checks a PDF against the rules of a tagged, accessible PDF (PDF/UA-1) that
a writer of ours can break.

Reads the file's objects through qpdf (qpdf --json) and parses every page's
content: each text, path and image painted is inside a marked-content
sequence whose MCID the structure tree reaches, or inside an /Artifact; the
structure tree reaches each MCID once and its parent tree agrees; figures
have /Alt; table rows hold header and data cells; the catalog, the XMP
metadata, the pages' tab order, the fonts' /ToUnicode maps and the tagging
of annotations (a signature field's widget) are as PDF/UA asks.

Prints one line for each rule broken and exits 1, else exits 0.
Usage: check-tagged.py [--password-file FILE] FILE.pdf
(FILE holds the password of an encrypted PDF on its first line.)
With --text, prints the text under each structure element in reading order
instead of checking.
"""
import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from qpdf_objects import Pdf, text  # noqa: E402

NS = {
    "x": "adobe:ns:meta/",
    "rdf": "http://www.w3.org/1999/02/22-rdf-syntax-ns#",
    "dc": "http://purl.org/dc/elements/1.1/",
    "pdfuaid": "http://www.aiim.org/pdfua/ns/id/",
}

# The operators that put ink on the page.
TEXT_SHOWING = {"Tj", "TJ", "'", '"'}
PATH_PAINTING = {"S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "sh"}

faults = []


def fault(text):
    if text not in faults:
        faults.append(text)


class Document(Pdf):
    """The PDF with its pages numbered."""

    def __init__(self, path, password_file):
        super().__init__(path, password_file)
        self.page_number = {ref: i + 1 for i, ref in enumerate(self.pages)}

    def inherited(self, page, key):
        node = self.get(page)
        while node is not None:
            if key in node:
                return self.get(node[key])
            node = self.get(node["/Parent"]) if "/Parent" in node else None
        return None

    def number_tree(self, root):
        """The entries of a number tree: {number: value}."""
        entries = {}
        node = self.get(root) or {}
        nums = self.get(node.get("/Nums", []))
        for i in range(0, len(nums) - 1, 2):
            entries[nums[i]] = nums[i + 1]
        for kid in self.get(node.get("/Kids", [])):
            entries.update(self.number_tree(kid))
        return entries


# ---------------------------------------------------------------- content

DELIMITERS = b"()<>[]{}/%"
WHITE = b" \t\r\n\f\0"


def tokens(data):
    """The tokens of a content stream: (kind, value), kind one of
    op, name, number, string, array, dict; inline images come as ("op", "BI")
    with their bytes skipped."""
    i, n = 0, len(data)
    stack = [[]]  # open arrays and dictionaries

    def emit(token):
        if len(stack) > 1:
            stack[-1].append(token)
        else:
            out.append(token)

    out = []
    while i < n:
        c = data[i]
        if c in WHITE:
            i += 1
        elif c == ord("%"):
            while i < n and data[i] not in b"\r\n":
                i += 1
        elif c == ord("/"):
            j = i + 1
            while j < n and data[j] not in WHITE and data[j] not in DELIMITERS:
                j += 1
            emit(("name", data[i:j].decode("latin-1")))
            i = j
        elif c == ord("("):
            depth, j, raw = 1, i + 1, bytearray()
            while j < n and depth:
                ch = data[j]
                if ch == ord("\\"):
                    j += 1
                    esc = data[j:j + 1]
                    table = {b"n": b"\n", b"r": b"\r", b"t": b"\t", b"b": b"\b", b"f": b"\f"}
                    if esc in table:
                        raw += table[esc]
                    elif esc.isdigit():
                        k = j
                        while k < n and k < j + 3 and data[k:k + 1].isdigit():
                            k += 1
                        raw.append(int(data[j:k], 8) & 0xFF)
                        j = k - 1
                    elif esc in (b"\r", b"\n"):
                        if esc == b"\r" and data[j + 1:j + 2] == b"\n":
                            j += 1
                    else:
                        raw += esc
                else:
                    if ch == ord("("):
                        depth += 1
                    elif ch == ord(")"):
                        depth -= 1
                    if depth:
                        raw.append(ch)
                j += 1
            emit(("string", bytes(raw)))
            i = j
        elif data[i:i + 2] == b"<<":
            stack.append([])
            i += 2
        elif data[i:i + 2] == b">>":
            items = stack.pop() if len(stack) > 1 else []
            emit(("dict", {items[k][1]: items[k + 1] for k in range(0, len(items) - 1, 2)}))
            i += 2
        elif c == ord("<"):
            j = data.index(b">", i)
            digits = re.sub(rb"\s", b"", data[i + 1:j])
            if len(digits) % 2:
                digits += b"0"
            emit(("string", bytes.fromhex(digits.decode())))
            i = j + 1
        elif c == ord("["):
            stack.append([])
            i += 1
        elif c == ord("]"):
            items = stack.pop() if len(stack) > 1 else []
            emit(("array", items))
            i += 1
        else:
            j = i
            while j < n and data[j] not in WHITE and data[j] not in DELIMITERS:
                j += 1
            if j == i:  # a stray delimiter
                i += 1
                continue
            word = data[i:j].decode("latin-1")
            i = j
            try:
                emit(("number", float(word)))
            except ValueError:
                if word in ("true", "false", "null"):
                    emit(("number", 0.0))
                    continue
                emit(("op", word))
                if word == "BI":  # skip the image's dictionary and bytes up to EI
                    end = re.compile(rb"[\s]EI(?=[\s]|$)").search(data, i)
                    i = end.end() if end else n
    return out


def multiply(a, b):
    return [a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
            a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3],
            a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]]


class ToUnicode:
    """A /ToUnicode CMap: code bytes to text."""

    def __init__(self, data):
        self.map = {}
        body = data.decode("latin-1")
        for block in re.findall(r"beginbfchar(.*?)endbfchar", body, re.S):
            for src, dst in re.findall(r"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]*)>", block):
                self.map[bytes.fromhex(src)] = bytes.fromhex(dst).decode("utf-16-be", errors="replace")
        for block in re.findall(r"beginbfrange(.*?)endbfrange", body, re.S):
            for lo, hi, dst in re.findall(r"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(<[0-9A-Fa-f]*>|\[[^\]]*\])", block):
                first, last = int(lo, 16), int(hi, 16)
                size = len(lo) // 2
                if dst.startswith("["):
                    targets = re.findall(r"<([0-9A-Fa-f]*)>", dst)
                    for k, target in enumerate(targets[:last - first + 1]):
                        self.map[(first + k).to_bytes(size, "big")] = bytes.fromhex(target).decode("utf-16-be", errors="replace")
                else:
                    start = bytes.fromhex(dst[1:-1])
                    for k in range(last - first + 1):
                        value = (int.from_bytes(start, "big") + k).to_bytes(len(start), "big")
                        self.map[(first + k).to_bytes(size, "big")] = value.decode("utf-16-be", errors="replace")


class Font:
    def __init__(self, pdf, reference):
        self.reference = reference
        font = pdf.get(reference) or {}
        self.name = font.get("/BaseFont", reference)
        self.width = 2 if font.get("/Subtype") == "/Type0" else 1
        unicode = font.get("/ToUnicode")
        self.to_unicode = ToUnicode(pdf.data(unicode)) if unicode else None
        # The glyph widths of a CID font (thousandths of the text size), to
        # follow the text position from one text-showing operator to the next.
        descendants = pdf.get(font.get("/DescendantFonts")) or []
        cid_font = (pdf.get(descendants[0]) or {}) if descendants else {}
        self.default_width = cid_font.get("/DW", 1000)
        self.widths = {}
        w = pdf.get(cid_font.get("/W")) or []
        k = 0
        while k + 1 < len(w):
            first, rest = w[k], pdf.get(w[k + 1])
            if isinstance(rest, list):
                for n, width in enumerate(rest):
                    self.widths[first + n] = width
                k += 2
            elif k + 2 < len(w):
                for cid in range(first, rest + 1):
                    self.widths[cid] = w[k + 2]
                k += 3
            else:
                break

    def advance(self, raw):
        """The widths of shown bytes, in thousandths of the text size."""
        if self.width != 2:
            return 0
        return sum(self.widths.get(int.from_bytes(raw[k:k + 2], "big"), self.default_width)
                   for k in range(0, len(raw) - 1, 2))

    def decode(self, raw):
        """The text of shown bytes; codes the map lacks as None."""
        codes = [raw[k:k + self.width] for k in range(0, len(raw) - self.width + 1, self.width)]
        if self.to_unicode is None:
            return None, codes
        missing = [c for c in codes if c not in self.to_unicode.map]
        return "".join(self.to_unicode.map.get(c, "") for c in codes), missing


class Content:
    """What a page's content says: the text of each MCID, what is painted
    outside any tagged sequence or artifact, and text drawn twice."""

    def __init__(self, pdf, page_ref, page_number):
        self.pdf = pdf
        self.page = page_number
        self.mcid_text = {}      # MCID -> text
        self.mcid_seen = {}      # MCID -> times it opens a sequence
        self.untagged = {}       # "text"/"path"/"image" -> count
        self.artifact_mcids = set()
        self.tagged_shows = []   # (text, x, y) of text outside artifacts
        self.fonts = {}
        resources = pdf.inherited(page_ref, "/Resources") or {}
        contents = pdf.get(page_ref).get("/Contents", [])
        if not isinstance(contents, list):
            contents = [contents]
        data = b"\n".join(pdf.data(ref) for ref in contents)
        self.run(data, resources, [], [1, 0, 0, 1, 0, 0], set())

    def font(self, resources, name):
        ref = (self.pdf.get(resources.get("/Font", {})) or {}).get(name)
        if ref not in self.fonts:
            self.fonts[ref] = Font(self.pdf, ref) if ref else None
        return self.fonts[ref]

    def run(self, data, resources, marks, ctm, forms):
        """Walks one content stream. `marks`: the open marked-content
        sequences, each ("artifact"), ("mcid", n) or ("other")."""
        operands = []
        gstack = []
        tm = tlm = [1, 0, 0, 1, 0, 0]
        size = 0
        leading = 0.0
        font = None
        depth_at_start = len(marks)
        for kind, value in tokens(data):
            if kind != "op":
                operands.append((kind, value))
                continue
            op = value
            if op == "BDC" or op == "BMC":
                tag = operands[0][1] if operands else ""
                props = operands[1] if len(operands) > 1 else None
                if props and props[0] == "name":
                    props = ("dict", self.pdf.get((self.pdf.get(resources.get("/Properties", {})) or {}).get(props[1])) or {})
                props = props[1] if props and props[0] == "dict" else {}
                mcid = props.get("/MCID")
                if isinstance(mcid, tuple):
                    mcid = mcid[1]
                if tag == "/Artifact":
                    marks.append(("artifact",))
                elif mcid is not None:
                    mcid = int(mcid)
                    if any(m[0] == "artifact" for m in marks):
                        self.artifact_mcids.add(mcid)
                    self.mcid_seen[mcid] = self.mcid_seen.get(mcid, 0) + 1
                    self.mcid_text.setdefault(mcid, "")
                    marks.append(("mcid", mcid))
                else:
                    marks.append(("other",))
            elif op == "EMC":
                if len(marks) > depth_at_start:
                    marks.pop()
                else:
                    fault(f"page {self.page}: EMC without its BMC or BDC")
            elif op == "q":
                gstack.append(ctm)
            elif op == "Q":
                ctm = gstack.pop() if gstack else ctm
            elif op == "cm" and len(operands) >= 6:
                ctm = multiply([o[1] for o in operands[-6:]], ctm)
            elif op == "BT":
                tm = tlm = [1, 0, 0, 1, 0, 0]
            elif op == "Tm" and len(operands) >= 6:
                tm = tlm = [o[1] for o in operands[-6:]]
            elif op in ("Td", "TD") and len(operands) >= 2:
                tx, ty = operands[-2][1], operands[-1][1]
                if op == "TD":
                    leading = -ty
                tm = tlm = multiply([1, 0, 0, 1, tx, ty], tlm)
            elif op == "TL" and operands:
                leading = operands[-1][1]
            elif op == "T*":
                tm = tlm = multiply([1, 0, 0, 1, 0, -leading], tlm)
            elif op == "Tf" and len(operands) >= 2:
                font = self.font(resources, operands[-2][1])
                size = operands[-1][1]
            elif op in TEXT_SHOWING:
                if op in ("'", '"'):
                    tm = tlm = multiply([1, 0, 0, 1, 0, -leading], tlm)
                shown = b""
                moved = 0  # thousandths of the text size
                for kind_, v in operands:
                    if kind_ == "string":
                        shown += v
                    elif kind_ == "array":
                        shown += b"".join(s for k, s in v if k == "string")
                        moved -= sum(n for k, n in v if k == "number")
                self.paint("text", marks)
                self.show(font, shown, marks, multiply(tm, ctm))
                if font is not None:
                    moved += font.advance(shown)
                tm = multiply([1, 0, 0, 1, moved / 1000 * size, 0], tm)
            elif op in PATH_PAINTING:
                self.paint("path", marks)
            elif op == "BI":
                self.paint("image", marks)
            elif op == "Do" and operands:
                name = operands[-1][1]
                ref = (self.pdf.get(resources.get("/XObject", {})) or {}).get(name)
                xobject = self.pdf.get(ref) or {}
                if xobject.get("/Subtype") == "/Image":
                    self.paint("image", marks)
                elif xobject.get("/Subtype") == "/Form" and ref not in forms:
                    matrix = xobject.get("/Matrix", [1, 0, 0, 1, 0, 0])
                    inner = self.pdf.get(xobject.get("/Resources")) or resources
                    self.run(self.pdf.data(ref), inner, marks, multiply(matrix, ctm), forms | {ref})
            operands = []
        if len(marks) > depth_at_start:
            fault(f"page {self.page}: {len(marks) - depth_at_start} marked-content sequences left open")
            del marks[depth_at_start:]

    def paint(self, what, marks):
        if not any(m[0] in ("artifact", "mcid") for m in marks):
            self.untagged[what] = self.untagged.get(what, 0) + 1

    def show(self, font, shown, marks, matrix):
        if font is None:
            return
        decoded, missing = font.decode(shown)
        if decoded is None:
            return  # the font's fault is said once, with the fonts
        if missing:
            codes = " ".join(c.hex() for c in missing[:5])
            fault(f"page {self.page}: {font.name} has no /ToUnicode text for codes {codes}")
        if any(m[0] == "artifact" for m in marks):
            return
        inner = [m for m in marks if m[0] == "mcid"]
        if inner:
            self.mcid_text[inner[-1][1]] += decoded
        if decoded.strip():
            self.tagged_shows.append((decoded, matrix[4], matrix[5]))


# ---------------------------------------------------------------- structure

class Element:
    def __init__(self, ref, role, dictionary, parent, page):
        self.ref, self.role, self.dict, self.parent, self.page = ref, role, dictionary, parent, page
        self.kids = []      # Elements, ("mcid", page, n) or ("objr", page, ref)


class Structure:
    def __init__(self, pdf, root):
        self.pdf = pdf
        self.root = pdf.get(root)
        self.role_map = pdf.get(self.root.get("/RoleMap", {})) or {}
        self.elements = []
        self.mcids = {}   # (page, mcid) -> [Element]
        self.objrs = {}   # annotation ref -> [Element]
        self.top = []
        seen = set()
        kids = self.root.get("/K", [])
        for kid in kids if isinstance(kids, list) else [kids]:
            element = self.element(kid, None, None, seen)
            if element:
                self.top.append(element)

    def standard(self, role):
        seen = set()
        while role in self.role_map and role not in seen:
            seen.add(role)
            role = self.role_map[role]
        return role

    def element(self, ref, parent, page, seen):
        if ref in seen:
            fault(f"structure element {ref} is reached twice")
            return None
        seen.add(ref)
        d = self.pdf.get(ref)
        if not isinstance(d, dict) or "/S" not in d:
            fault(f"structure tree: {ref} is no structure element")
            return None
        page = d.get("/Pg", page)
        element = Element(ref, self.standard(d["/S"]), d, parent, page)
        self.elements.append(element)
        kids = d.get("/K", [])
        for kid in kids if isinstance(kids, list) else [kids]:
            value = self.pdf.get(kid)
            if isinstance(kid, (int, float)):
                self.mcid(element, page, int(kid))
            elif isinstance(value, dict) and value.get("/Type") == "/MCR":
                self.mcid(element, value.get("/Pg", page), int(value.get("/MCID", -1)))
            elif isinstance(value, dict) and value.get("/Type") == "/OBJR":
                obj = value.get("/Obj")
                element.kids.append(("objr", value.get("/Pg", page), obj))
                self.objrs.setdefault(obj, []).append(element)
            else:
                child = self.element(kid, element, page, seen)
                if child:
                    element.kids.append(child)
        return element

    def mcid(self, element, page, n):
        if page is None:
            fault(f"structure element {element.ref} ({element.role}) has MCID {n} but no page /Pg")
            return
        element.kids.append(("mcid", page, n))
        self.mcids.setdefault((page, n), []).append(element)


def attribute(element, pdf, key):
    attrs = pdf.get(element.dict.get("/A"))
    for a in attrs if isinstance(attrs, list) else [attrs]:
        a = pdf.get(a)
        if isinstance(a, dict) and key in a:
            return a[key]
    return None


def check_catalog(pdf, catalog):
    if (pdf.get(catalog.get("/MarkInfo")) or {}).get("/Marked") is not True:
        fault("the catalog has no /MarkInfo << /Marked true >>")
    root = pdf.get(catalog.get("/StructTreeRoot"))
    if not root:
        fault("the catalog has no /StructTreeRoot")
    elif "/ParentTree" not in root:
        fault("the structure tree root has no /ParentTree")
    if text(catalog.get("/Lang")) != "zh-CN":
        fault(f"the catalog's /Lang is {text(catalog.get('/Lang'))!r}, not 'zh-CN'")
    if (pdf.get(catalog.get("/ViewerPreferences")) or {}).get("/DisplayDocTitle") is not True:
        fault("the catalog has no /ViewerPreferences << /DisplayDocTitle true >>")


def check_metadata(pdf, catalog):
    if "/Metadata" not in catalog:
        fault("the catalog has no /Metadata (XMP with dc:title and pdfuaid:part)")
        return
    try:
        root = ET.fromstring(pdf.data(catalog["/Metadata"]))
    except ET.ParseError as error:
        fault(f"the XMP metadata does not parse: {error}")
        return
    title = root.find(".//dc:title/rdf:Alt/rdf:li", NS)
    if title is None or not (title.text or "").strip():
        fault("the XMP metadata has no dc:title")
    part = root.find(".//pdfuaid:part", NS)
    if part is None:  # also allowed as an attribute of rdf:Description
        for description in root.iter("{%s}Description" % NS["rdf"]):
            value = description.get("{%s}part" % NS["pdfuaid"])
            if value is not None:
                part = ET.Element("part")
                part.text = value
    if part is None or (part.text or "").strip() != "1":
        fault(f"the XMP metadata's pdfuaid:part is {None if part is None else part.text!r}, not 1")


def check_fonts(pdf):
    for name, obj in pdf.dictionaries():
        if obj.get("/Type") != "/Font":
            continue
        if obj.get("/Subtype") in ("/CIDFontType0", "/CIDFontType2"):
            continue  # its Type 0 font carries the map
        if "/ToUnicode" not in obj:
            fault(f"{name[4:]}: font {obj.get('/BaseFont')} has no /ToUnicode")


def check_structure(pdf, structure):
    for element in structure.elements:
        role = element.role
        label = f"{role[1:]} {element.ref}"
        if role == "/Figure" and not text(element.dict.get("/Alt", "")).strip():
            fault(f"{label}: a figure without /Alt text")
        if role == "/TR":
            parent = element.parent.role if element.parent else None
            grand = element.parent.parent.role if element.parent and element.parent.parent else None
            if not (parent == "/Table" or (parent in ("/THead", "/TBody", "/TFoot") and grand == "/Table")):
                fault(f"{label}: a table row in {parent[1:] if parent else None}, not in a Table")
            for kid in element.kids:
                if not isinstance(kid, Element) or kid.role not in ("/TH", "/TD"):
                    what = kid.role[1:] if isinstance(kid, Element) else kid[0]
                    fault(f"{label}: a table row holds {what}, not only TH and TD")
        if role in ("/TH", "/TD") and (not element.parent or element.parent.role != "/TR"):
            fault(f"{label}: a table cell outside a TR")
        if role == "/TH" and attribute(element, pdf, "/Scope") not in ("/Column", "/Row", "/Both"):
            fault(f"{label}: a header cell without /Scope")
        if element.dict.get("/P") is None:
            fault(f"{label}: no /P parent")


def check_pages(pdf, structure, catalog):
    root = pdf.get(catalog.get("/StructTreeRoot")) or {}
    parent_tree = pdf.number_tree(root.get("/ParentTree")) if root else {}
    used_keys = []
    contents = {}
    for ref in pdf.pages:
        number = pdf.page_number[ref]
        page = pdf.get(ref)
        content = Content(pdf, ref, number)
        contents[ref] = content
        for what, count in sorted(content.untagged.items()):
            fault(f"page {number}: {count} {what} painting operator(s) outside any tagged sequence or artifact")
        for mcid in sorted(content.artifact_mcids):
            fault(f"page {number}: MCID {mcid} inside an artifact")
        for mcid, times in sorted(content.mcid_seen.items()):
            if times > 1:
                fault(f"page {number}: MCID {mcid} marks {times} sequences")
        check_doubled_text(content)

        annots = [a for a in pdf.get(page.get("/Annots", [])) or []]
        if annots and page.get("/Tabs") != "/S":
            fault(f"page {number}: has annotations but no /Tabs /S")
        if content.mcid_seen:
            key = page.get("/StructParents")
            if key is None:
                fault(f"page {number}: marked content but no /StructParents")
            else:
                used_keys.append(key)
                check_parent_array(pdf, structure, parent_tree, key, ref, number, content)
        for mcid in sorted(content.mcid_seen):
            if (ref, mcid) not in structure.mcids:
                fault(f"page {number}: MCID {mcid} is not reached by the structure tree")
        for annot_ref in annots:
            check_annotation(pdf, structure, parent_tree, annot_ref, ref, number, used_keys)
    if len(set(used_keys)) != len(used_keys):
        fault("two pages or annotations share a /StructParents key")
    for (page_ref, mcid), elements in sorted(structure.mcids.items(), key=lambda x: (str(x[0][0]), x[0][1])):
        number = pdf.page_number.get(page_ref)
        if number is None:
            fault(f"MCID {mcid} of {elements[0].role} names {page_ref}, no page of the document")
            continue
        if len(elements) > 1:
            fault(f"page {number}: MCID {mcid} is reached {len(elements)} times by the structure tree")
        if mcid not in contents[page_ref].mcid_seen:
            fault(f"page {number}: the structure tree reaches MCID {mcid}, which the content does not mark")
    return contents


def check_doubled_text(content):
    """Text shown twice at nearly the same place (a simulated bold drawn
    twice) read twice."""
    seen = {}
    for shown, x, y in content.tagged_shows:
        for (px, py) in seen.get(shown, []):
            if abs(px - x) < 2 and abs(py - y) < 2:
                fault(f"page {content.page}: {shown!r} is drawn twice at the same place outside an artifact")
                break
        seen.setdefault(shown, []).append((x, y))


def check_parent_array(pdf, structure, parent_tree, key, page_ref, number, content):
    if key not in parent_tree:
        fault(f"page {number}: /StructParents {key} is not in the parent tree")
        return
    array = pdf.get(parent_tree[key])
    if not isinstance(array, list):
        fault(f"page {number}: the parent tree's entry {key} is no array")
        return
    for mcid in sorted(content.mcid_seen):
        elements = structure.mcids.get((page_ref, mcid), [])
        if mcid >= len(array) or array[mcid] is None or array[mcid] == "null":
            fault(f"page {number}: the parent tree has no element for MCID {mcid}")
        elif elements and array[mcid] != elements[0].ref:
            fault(f"page {number}: the parent tree gives {array[mcid]} for MCID {mcid}, the structure tree {elements[0].ref}")


def check_annotation(pdf, structure, parent_tree, annot_ref, page_ref, number, used_keys):
    annot = pdf.get(annot_ref) or {}
    subtype = annot.get("/Subtype")
    if subtype == "/Popup":
        return
    label = f"page {number}: {subtype[1:] if subtype else 'annotation'} {annot_ref}"
    elements = structure.objrs.get(annot_ref, [])
    if len(elements) != 1:
        fault(f"{label} is reached by {len(elements)} /OBJR, not 1")
    key = annot.get("/StructParent")
    if key is None:
        fault(f"{label} has no /StructParent")
    else:
        used_keys.append(key)
        if elements and parent_tree.get(key) != elements[0].ref:
            fault(f"{label}: the parent tree's entry {key} is not its structure element")
    if subtype == "/Widget":
        if elements and elements[0].role != "/Form":
            fault(f"{label} is in a {elements[0].role[1:]}, not a Form")
        field = annot if "/FT" in annot or "/T" in annot else pdf.get(annot.get("/Parent")) or {}
        if not text(annot.get("/TU") or field.get("/TU") or "").strip():
            fault(f"{label} has no /TU text")


# ---------------------------------------------------------------- reading

def reading(pdf, structure, contents, out):
    """The structure tree, each element with the text it holds itself, in reading order."""
    def walk(element, depth):
        own = ""
        for kid in element.kids:
            if not isinstance(kid, Element) and kid[0] == "mcid" and kid[1] in contents:
                own += contents[kid[1]].mcid_text.get(kid[2], "")
        attrs = f" Lang={text(element.dict['/Lang'])}" if "/Lang" in element.dict else ""
        if "/Alt" in element.dict:
            attrs += f" Alt={text(element.dict['/Alt'])}"
        out.write("  " * depth + element.role[1:] + attrs + (": " + own if own else "") + "\n")
        for kid in element.kids:
            if isinstance(kid, Element):
                walk(kid, depth + 1)
            elif kid[0] == "objr":
                annot = pdf.get(kid[2]) or {}
                tu = f" TU={text(annot['/TU'])}" if "/TU" in annot else ""
                out.write("  " * (depth + 1) + str(annot.get("/Subtype", "/Annot"))[1:] + tu + "\n")
    for element in structure.top:
        walk(element, 0)


def main():
    parser = argparse.ArgumentParser(description="Checks a tagged PDF.")
    parser.add_argument("--password-file")
    parser.add_argument("--text", action="store_true")
    parser.add_argument("pdf")
    args = parser.parse_args()
    pdf = Document(args.pdf, args.password_file)
    catalog = pdf.get(pdf.trailer["/Root"])
    root = catalog.get("/StructTreeRoot")
    structure = Structure(pdf, root) if pdf.get(root) else None
    if args.text:
        if structure is None:
            print("no structure tree")
            sys.exit(1)
        reading(pdf, structure, {ref: Content(pdf, ref, pdf.page_number[ref]) for ref in pdf.pages}, sys.stdout)
        return
    check_catalog(pdf, catalog)
    check_metadata(pdf, catalog)
    check_fonts(pdf)
    if structure is None:
        structure = Structure.__new__(Structure)
        structure.elements, structure.mcids, structure.objrs, structure.top = [], {}, {}, []
    else:
        check_structure(pdf, structure)
    check_pages(pdf, structure, catalog)
    for line in faults:
        print(line)
    if faults:
        sys.exit(1)
    print("tagged PDF checks passed")


main()
