#include "print_files/vt_metadata.h"

#include "pdf/archival_parts.h"
#include "pdf/pdf_bytes.h"
#include "print_files/cmyk_icc.h"

namespace bp::print_files {

namespace {

constexpr const char* kCondition = "Artifex CMYK SWOP Profile";

const std::string& deflatedCmykProfile() {
  static const std::string bytes =
      pdf::syntax::deflate(std::string(reinterpret_cast<const char*>(kCmykIcc), sizeof kCmykIcc), 9);
  return bytes;
}

}  // namespace

std::string vtXmpPacket(const pdf::DocumentInfo& info, const std::string& documentId, const std::string& versionId) {
  const std::string date = pdf::xmpDate(info.date);
  return std::string(
             "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
             "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
             "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
             "<rdf:Description rdf:about=\"\"\n"
             "  xmlns:pdfvtid=\"http://www.npes.org/pdfvt/ns/id/\"\n"
             "  xmlns:pdfxid=\"http://www.npes.org/pdfx/ns/id/\"\n"
             "  xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\"\n"
             "  xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
             "  xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
             "  xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
             "<pdfvtid:GTS_PDFVTVersion>PDF/VT-1</pdfvtid:GTS_PDFVTVersion>\n"
             "<pdfvtid:GTS_PDFVTModDate>") +
         date +
         "</pdfvtid:GTS_PDFVTModDate>\n"
         "<pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion>\n"
         "<xmpMM:DocumentID>" +
         documentId + "</xmpMM:DocumentID>\n<xmpMM:VersionID>" + versionId +
         "</xmpMM:VersionID>\n"
         "<xmpMM:RenditionClass>default</xmpMM:RenditionClass>\n"
         "<dc:format>application/pdf</dc:format>\n"
         "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
         pdf::xmlEscaped(info.titleUtf8) +
         "</rdf:li></rdf:Alt></dc:title>\n"
         "<xmp:CreateDate>" +
         date + "</xmp:CreateDate>\n<xmp:ModifyDate>" + date + "</xmp:ModifyDate>\n<xmp:MetadataDate>" + date +
         "</xmp:MetadataDate>\n<xmp:CreatorTool>" + pdf::creatorTool() + "</xmp:CreatorTool>\n<pdf:Producer>" +
         pdf::producer() +
         "</pdf:Producer>\n<pdf:Trapped>False</pdf:Trapped>\n"
         "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

void writeCmykOutputIntent(pdf::PdfObjects& objects, pdf::syntax::Writer& catalog) {
  pdf::writeOutputIntent(objects, catalog, "GTS_PDFX", kCondition, "http://www.color.org",
                         pdf::writeIccProfile(objects, deflatedCmykProfile(), 4));
}

}  // namespace bp::print_files
