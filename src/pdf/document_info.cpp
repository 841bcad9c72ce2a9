#include "pdf/document_info.h"

#include <QDateTime>
#include <QString>

namespace bp::pdf {

namespace {

constexpr const char* kCreator = "BillPrintZENLOR";

// "D:20240131120000Z" as XMP writes it: "2024-01-31T12:00:00Z".
std::string xmpDate(const std::string& pdfDate) {
  const std::string d = pdfDate.substr(2);
  return d.substr(0, 4) + '-' + d.substr(4, 2) + '-' + d.substr(6, 2) + 'T' + d.substr(8, 2) + ':' +
         d.substr(10, 2) + ':' + d.substr(12, 2) + 'Z';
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

}  // namespace

std::string producer() { return std::string(kCreator) + " " + BP_VERSION; }

std::string pdfDateNow() {
  return "D:" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + "Z";
}

std::string infoDictionary(const PdfObjects& objects, const DocumentInfo& info) {
  return "<< /Title " + objects.text(QString::fromStdString(info.titleUtf8).toStdU16String()) + " /Creator " +
         objects.literal(kCreator) + " /Producer " + objects.literal(producer()) + " /CreationDate " +
         objects.literal(info.date) + " /ModDate " + objects.literal(info.date) + " >>";
}

std::string xmpPacket(const DocumentInfo& info) {
  const std::string date = xmpDate(info.date);
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "<rdf:Description rdf:about=\"\"\n"
         "  xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"\n"
         "  xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
         "  xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
         "  xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
         "<pdfaid:part>2</pdfaid:part>\n"
         "<pdfaid:conformance>B</pdfaid:conformance>\n"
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

}  // namespace bp::pdf
