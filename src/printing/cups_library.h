// The CUPS client library, loaded when a job first prints. Jobs that write a
// PDF or only preview never load it: libcups brings its TLS, Kerberos and
// service discovery libraries along, whose set-up costs more than the rest of
// a one-page job's start. The library is the one Qt's print support loads, so
// both share libcups' per-thread state (its last error).
#pragma once
#include <cups/cups.h>

namespace bp::printing {

struct CupsLibrary {
  decltype(&::httpAssembleURIf) assembleUri;
  decltype(&::ippNewRequest) newRequest;
  decltype(&::ippAddString) addString;
  decltype(&::ippDelete) deleteIpp;
  decltype(&::cupsDoRequest) doRequest;
  decltype(&::cupsLastError) lastError;
  decltype(&::cupsLastErrorString) lastErrorString;
  decltype(&::httpConnect2) connect;
  decltype(&::httpClose) close;
  decltype(&::cupsServer) server;
  decltype(&::ippPort) port;
  decltype(&::cupsEncryption) encryption;
  decltype(&::cupsPrintFile) printFile;
};

// The library's entry points; throws data::Failure when libcups cannot be
// loaded or lacks one of them.
const CupsLibrary& cups();

}  // namespace bp::printing
