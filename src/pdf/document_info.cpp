#include "pdf/document_info.h"

#include <QDateTime>
#include <QString>

#include "pdf/pdf_bytes.h"

namespace bp::pdf {

namespace {

constexpr const char* kCreator = "BillPrintZENLOR";

}  // namespace

std::string creatorTool() { return kCreator; }

std::string xmpDate(const std::string& pdfDate) {
  const std::string d = pdfDate.substr(2);
  return d.substr(0, 4) + '-' + d.substr(4, 2) + '-' + d.substr(6, 2) + 'T' + d.substr(8, 2) + ':' + d.substr(10, 2) +
         ':' + d.substr(12, 2) + 'Z';
}

std::string xmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string producer() { return std::string(kCreator) + " " + BP_VERSION; }

std::string pdfDateNow() {
  return "D:" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + "Z";
}

std::string infoDictionary(const PdfObjects& objects, const DocumentInfo& info) {
  std::string out;
  syntax::Writer body(out);
  body.open();
  infoEntries(objects, info, body);
  body.close();
  return out;
}

void infoEntries(const PdfObjects& objects, const DocumentInfo& info, syntax::Writer& body) {
  body.name("Title").string(objects.text(QString::fromStdString(info.titleUtf8).toStdU16String()));
  body.name("Creator").string(objects.literal(kCreator)).name("Producer").string(objects.literal(producer()));
  body.name("CreationDate").string(objects.literal(info.date)).name("ModDate").string(objects.literal(info.date));
}

// A PDF/A file declares the schemas it uses beyond those of XMP itself: here
// the one of PDF/UA's identification.
constexpr const char* kUaSchema =
    "<rdf:Description rdf:about=\"\"\n"
    "  xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
    "  xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
    "  xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
    "<pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
    "<pdfaSchema:schema>PDF/UA Universal Accessibility Schema</pdfaSchema:schema>\n"
    "<pdfaSchema:namespaceURI>http://www.aiim.org/pdfua/ns/id/</pdfaSchema:namespaceURI>\n"
    "<pdfaSchema:prefix>pdfuaid</pdfaSchema:prefix>\n"
    "<pdfaSchema:property><rdf:Seq><rdf:li rdf:parseType=\"Resource\">\n"
    "<pdfaProperty:name>part</pdfaProperty:name>\n"
    "<pdfaProperty:valueType>Integer</pdfaProperty:valueType>\n"
    "<pdfaProperty:category>internal</pdfaProperty:category>\n"
    "<pdfaProperty:description>Indicates, which part of ISO 14289 standard is followed</pdfaProperty:description>\n"
    "</rdf:li></rdf:Seq></pdfaSchema:property>\n"
    "</rdf:li></rdf:Bag></pdfaExtension:schemas>\n"
    "</rdf:Description>\n";

std::string xmpPacket(const DocumentInfo& info, bool archival) {
  const std::string date = xmpDate(info.date);
  return std::string(
             "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
             "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
             "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n") +
         (archival ? kUaSchema : "") +
         "<rdf:Description rdf:about=\"\"\n"
         "  xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"\n"
         "  xmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\"\n"
         "  xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
         "  xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
         "  xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n" +
         (archival ? "<pdfaid:part>2</pdfaid:part>\n<pdfaid:conformance>A</pdfaid:conformance>\n" : "") +
         "<pdfuaid:part>1</pdfuaid:part>\n"
         "<dc:format>application/pdf</dc:format>\n"
         "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
         xmlEscaped(info.titleUtf8) +
         "</rdf:li></rdf:Alt></dc:title>\n"
         "<xmp:CreateDate>" +
         date + "</xmp:CreateDate>\n<xmp:ModifyDate>" + date + "</xmp:ModifyDate>\n<xmp:CreatorTool>" + kCreator +
         "</xmp:CreatorTool>\n<pdf:Producer>" + producer() +
         "</pdf:Producer>\n"
         "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

void writeMetadata(PdfObjects& objects, const DocumentInfo& info, bool archival, syntax::Writer& catalog) {
  const int metadata = objects.add();
  objects.stream(metadata, "/Type /Metadata /Subtype /XML ", xmpPacket(info, archival));
  catalog.name("Metadata").reference(metadata);
}

}  // namespace bp::pdf
