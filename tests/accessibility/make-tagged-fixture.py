#!/usr/bin/python3
"""Writes tagged.pdf: a one-page tagged PDF made by hand that follows every
rule check-tagged.py checks, so that the checker is shown to pass a right
file and (edited by the tests) to fail a wrong one. Uncompressed, so that a
test can edit it in place with a text of the same length.
Usage: make-tagged-fixture.py OUT.pdf
"""
import sys

CONTENT = b"""/H1 <</MCID 0>> BDC
BT /F1 12 Tf 10 170 Td (Statement) Tj ET
EMC
/P <</MCID 1>> BDC
BT /F1 9 Tf 10 150 Td (Name: ) Tj ET
EMC
/Artifact BMC
BT /F1 9 Tf 10.3 150 Td (Name: ) Tj ET
EMC
/P <</MCID 7>> BDC
BT /F1 9 Tf 50 150 Td (Wang) Tj ET
EMC
/Artifact <</Type /Layout>> BDC
0.5 w 10 100 100 30 re S
EMC
/TH <</MCID 2>> BDC BT /F1 9 Tf 12 118 Td (Fund) Tj ET EMC
/TH <</MCID 3>> BDC BT /F1 9 Tf 62 118 Td (Units) Tj ET EMC
/TD <</MCID 4>> BDC BT /F1 9 Tf 12 104 Td (Money) Tj ET EMC
/TD <</MCID 5>> BDC BT /F1 9 Tf 62 104 Td (100.00) Tj ET EMC
/Figure <</MCID 6>> BDC q 20 0 0 20 150 160 cm /Im1 Do Q EMC
/Artifact <</Type /Pagination>> BDC BT /F1 8 Tf 90 10 Td (1 / 1) Tj ET EMC
"""

TO_UNICODE = b"""/CIDInit /ProcSet findresource begin
12 dict begin
begincmap
/CMapName /Fixture-UCS def
/CMapType 2 def
1 begincodespacerange
<00> <FF>
endcodespacerange
1 beginbfrange
<20> <7E> <0020>
endbfrange
endcmap
CMapName currentdict /CMap defineresource pop
end
end
"""

XMP = b"""<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/">
<dc:title><rdf:Alt><rdf:li xml:lang="x-default">Statement</rdf:li></rdf:Alt></dc:title>
</rdf:Description>
<rdf:Description rdf:about="" xmlns:pdfuaid="http://www.aiim.org/pdfua/ns/id/">
<pdfuaid:part>1</pdfuaid:part>
</rdf:Description>
</rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>"""


def stream(dictionary, data):
    return b"<< " + dictionary + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


OBJECTS = {
    1: b"<< /Type /Catalog /Pages 2 0 R /MarkInfo << /Marked true >> /StructTreeRoot 10 0 R"
       b" /Lang (zh-CN) /ViewerPreferences << /DisplayDocTitle true >> /Metadata 8 0 R"
       b" /AcroForm << /Fields [20 0 R] /SigFlags 3 >> >>",
    2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R"
       b" /Resources << /Font << /F1 5 0 R >> /XObject << /Im1 7 0 R >> >>"
       b" /StructParents 0 /Annots [20 0 R] /Tabs /S >>",
    4: stream(b"", CONTENT),
    5: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /ToUnicode 6 0 R >>",
    6: stream(b"", TO_UNICODE),
    7: stream(b"/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
              b"\x80"),
    8: stream(b"/Type /Metadata /Subtype /XML", XMP),
    10: b"<< /Type /StructTreeRoot /K [11 0 R] /ParentTree 12 0 R /ParentTreeNextKey 2 >>",
    11: b"<< /Type /StructElem /S /Document /P 10 0 R /K [13 0 R 14 0 R 15 0 R 23 0 R 24 0 R] >>",
    12: b"<< /Nums [0 [13 0 R 14 0 R 18 0 R 19 0 R 21 0 R 22 0 R 23 0 R 14 0 R] 1 24 0 R] >>",
    13: b"<< /Type /StructElem /S /H1 /P 11 0 R /Pg 3 0 R /K 0 >>",
    14: b"<< /Type /StructElem /S /P /P 11 0 R /Pg 3 0 R /Lang (en-US) /K [1 7] >>",
    15: b"<< /Type /StructElem /S /Table /P 11 0 R /K [16 0 R 17 0 R] >>",
    16: b"<< /Type /StructElem /S /TR /P 15 0 R /K [18 0 R 19 0 R] >>",
    17: b"<< /Type /StructElem /S /TR /P 15 0 R /K [21 0 R 22 0 R] >>",
    18: b"<< /Type /StructElem /S /TH /P 16 0 R /Pg 3 0 R /A << /O /Table /Scope /Column >> /K 2 >>",
    19: b"<< /Type /StructElem /S /TH /P 16 0 R /Pg 3 0 R /A << /O /Table /Scope /Column >> /K 3 >>",
    20: b"<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signature1) /TU (Registrar signature)"
        b" /Rect [150 10 190 30] /P 3 0 R /F 4 /StructParent 1 /AP << /N 25 0 R >> >>",
    21: b"<< /Type /StructElem /S /TD /P 17 0 R /Pg 3 0 R /K 4 >>",
    22: b"<< /Type /StructElem /S /TD /P 17 0 R /Pg 3 0 R /K 5 >>",
    23: b"<< /Type /StructElem /S /Figure /P 11 0 R /Pg 3 0 R /Alt (Issuer logo) /K 6 >>",
    24: b"<< /Type /StructElem /S /Form /P 11 0 R /Pg 3 0 R /K << /Type /OBJR /Obj 20 0 R >> >>",
    25: stream(b"/Type /XObject /Subtype /Form /BBox [0 0 40 20]", b""),
}


def main():
    out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for number in sorted(OBJECTS):
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + OBJECTS[number] + b"\nendobj\n"
    size = max(OBJECTS) + 1
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        out += (b"%010d 00000 n \n" % offsets[number]) if number in offsets else b"0000000000 65535 f \n"
    out += b"trailer\n<< /Size %d /Root 1 0 R /ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>] >>\n" % size
    out += b"startxref\n%d\n%%%%EOF\n" % xref
    with open(sys.argv[1], "wb") as f:
        f.write(out)


main()
