// One data file of a batch run, done in a worker process by the single job's
// rules: claimed, loaded, its document made (the preparation pass counts the
// pages, the output pass writes or prints them). The file is to be deleted
// only after its document was written or accepted by the print service, and
// only while it is still the file that was loaded: the run deletes it once
// its report line is on disk, while the worker still holds its claim.
//
// It is done in two steps, so that a worker can make the next documents while
// the last ones' PDF files are made durable (which waits on the disk) and put
// in place: makeDataFile does everything up to the PDF's last byte in a file
// not yet in place, finishDataFiles the rest, for a group of files at once.
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/options.h"
#include "batch/outcome.h"
#include "data/data_file.h"
#include "mail/letter.h"

namespace bp::layout {
struct Breakers;
}
namespace bp::data {
class PlacedFile;
}
namespace bp::security {
class DocumentSigner;
}
namespace bp::job {
class KindFonts;
}

namespace bp::batch {

class Claim;

// A data file whose document is made (or that failed on the way).
struct MadeFile {
  MadeFile();
  ~MadeFile();
  MadeFile(MadeFile&&) noexcept;
  MadeFile& operator=(MadeFile&&) noexcept;

  std::string path;
  std::chrono::steady_clock::time_point started;  // when it was taken up
  Outcome outcome;
  std::unique_ptr<Claim> claim;           // held until the file is deleted or left
  std::unique_ptr<data::PlacedFile> pdf;  // complete, not yet in place
  std::optional<data::FileIdentity> loaded;
  bool deleteWhenDone = false;  // the document was done and the run does not keep files
  // A mailing run: the written document's letter and its whole message, or
  // why it has none.
  std::optional<mail::Letter> letter;
  std::string message;
  std::string letterProblem;
};

// `output` is the PDF file to write, or "" to print on the run's queue; with a
// signer, the PDF is signed (or, when it cannot be, not written); with
// `kindFonts`, the PDF draws its template's glyphs with its kind's fixed
// fonts. Never throws: a failure is the outcome's error, and the file is kept.
MadeFile makeDataFile(const std::string& path, const std::string& output, const BatchOptions& options,
                      layout::Breakers& breakers, security::DocumentSigner* signer = nullptr,
                      job::KindFonts* kindFonts = nullptr);

// Puts the files' PDFs in place as one group, each made durable; the files'
// outcomes, in their order, each saying whether its data file is to be
// deleted. Never throws. May run on another thread than makeDataFile.
std::vector<Outcome> finishDataFiles(std::vector<MadeFile>& files);

}  // namespace bp::batch
