#include "batch/print_file_job.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "batch/claim.h"
#include "batch/forked_child.h"
#include "batch/frames.h"
#include "batch/manifest.h"
#include "batch/outcome.h"
#include "batch/print_file_outcome.h"
#include "data/bill_file.h"
#include "data/data_file.h"
#include "data/failure.h"
#include "data/placed_file.h"
#include "data/system_reason.h"
#include "data/write_all.h"
#include "engine/passes.h"
#include "job/prepared_job.h"
#include "layout/line_breaker.h"
#include "print_files/print_file.h"
#include "printing/printer_output.h"

namespace bp::batch {

namespace {

using Clock = std::chrono::steady_clock;

long millisecondsSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The text the document printed in the element of that name, first met; "" when none.
std::string printedText(const engine::PageStore& pages, const std::string& name) {
  for (const engine::Page& page : pages.pages)
    for (const engine::Item& item : page.items)
      if (item.name == name) return item.text;
  return {};
}

// The mailpiece's record: the mailing block as the document printed it, and
// its fund account (the certificate prints header field 39 in its paragraph).
print_files::Mailpiece mailpieceOf(const std::string& path, const data::BillFile& bill,
                                   const engine::PageStore& pages) {
  print_files::Mailpiece piece;
  piece.dataFile = path;
  piece.kind = mailpieceKind(bill.kind());
  piece.postcode = printedText(pages, "LabZipCode");
  piece.recipient = printedText(pages, "LabSJRName1");
  piece.account = printedText(pages, "LabFundAcco");
  if (piece.account.empty())
    bill.readHeader(-1, [&piece](const data::HeaderValue& v) {
      if (v.field == 39) piece.account = v.value;
    });
  return piece;
}

// One data file of the print file.
struct Member {
  std::string path;
  Clock::time_point started;
  Outcome outcome;
  std::unique_ptr<Claim> claim;  // held until the run's word
  std::optional<print_files::PlacedPiece> placed;
  print_files::Mailpiece piece;
};

class PrintFileMaker {
 public:
  PrintFileMaker(const PrintFileName& name, const BatchOptions& options) : name_(name), options_(options) {}

  // Every file claimed, read and added in turn; the print file begun with the first.
  void add(Member& member) {
    Outcome& outcome = member.outcome;
    member.claim = std::make_unique<Claim>(member.path);
    switch (member.claim->result()) {
      case Claim::Result::Missing: outcome.status = Status::Missing; return;
      case Claim::Result::Held: outcome.status = Status::Claimed; return;
      case Claim::Result::Unopenable: outcome.error = "Cannot open file " + member.path; return;
      case Claim::Result::Taken: break;
    }
    try {
      data::BillFile bill{{}, options_.fieldDelimiter, options_.quoteMark};
      outcome.loaded = data::loadDataFile(bill.lines, member.path, member.claim->fd());
      outcome.kind = bill.kind();
      const job::PreparedJob prepared = job::prepareJob(bill, breakers_);
      if (!prepared.document) {
        outcome.status = Status::NoDocument;
        outcome.deleteWhenRecorded = !options_.keep;
        return;
      }
      const engine::PageStore pages = engine::generatePass(*prepared.document);
      prepared.document->afterPrint();
      member.piece = mailpieceOf(member.path, bill, pages);
      member.piece.sequence = file().mailpieces() + 1;
      member.placed = file().add(pages, member.piece);
      outcome.status = Status::InPrintFile;
      outcome.pages = member.placed->pages;
      outcome.output = name_.pdf;
      outcome.sequence = member.piece.sequence;
      outcome.deleteWhenRecorded = !options_.keep;
    } catch (const std::exception& e) {
      failMember(member, failedWith(e));
    } catch (...) {
      failMember(member, failedWith("Unknown failure"));
    }
  }

  // The manifest, then the PDF, in place; the job sent. The outcome of the
  // print file; its members fail when it could not be placed.
  PrintFileOutcome finish(std::vector<Member>& members) {
    PrintFileOutcome result;
    result.path = name_.pdf;
    result.manifest = name_.manifest;
    if (!file_) return result;  // no mailpiece
    result.mailpieces = file_->mailpieces();
    result.pages = file_->pages();
    std::string manifest = manifestHeader();
    std::vector<ReservedFile> files;  // those its run deletes, for the reservation
    for (const Member& member : members) {
      if (!member.placed) continue;
      if (member.outcome.loaded) files.push_back({member.path, *member.outcome.loaded});
      result.sheets += member.placed->sheets;
      manifest += manifestRow({member.piece.sequence, member.path, member.piece.kind, member.piece.account,
                               member.piece.postcode, member.piece.recipient, member.placed->firstPage,
                               member.placed->pages, member.placed->sheets});
    }
    try {
      print_files::PrintFile::Finished finished = file_->finish();
      file_.reset();
      place(manifest, *finished.file, files);
      result.sha256 = finished.sha256;
      result.placed = true;
    } catch (const std::exception& e) {
      result.error = e.what();
      for (Member& member : members)
        if (member.placed) failMember(member, failedWith(result.error));
      return result;
    }
    if (!options_.printerName.empty()) {
      result.printer = options_.printerName;
      try {
        result.job = printing::printPdfFile(name_.pdf, options_.printerName, name_.name);
      } catch (const std::exception& e) {
        result.error = e.what();
      }
    }
    return result;
  }

 private:
  print_files::PrintFile& file() {
    if (!file_)
      file_ = std::make_unique<print_files::PrintFile>(
          name_.pdf, print_files::PrintFileOptions{name_.number, options_.inserterCode, name_.name});
    return *file_;
  }

  static void failMember(Member& member, Outcome failure) {
    failure.kind = member.outcome.kind;
    failure.loaded = member.outcome.loaded;
    member.outcome = std::move(failure);
    member.placed.reset();
  }

  // The manifest first, so that a shop that picks up NAME.pdf finds its
  // manifest; a PDF that cannot be placed takes its manifest away again.
  void place(const std::string& manifest, data::PlacedFile& pdf, const std::vector<ReservedFile>& files) {
    if (!listInReservation(name_, files))
      throw data::Failure(data::withSystemReason("Cannot write file " + name_.reservation, errno));
    data::PlacedFile csv(name_.manifest);
    if (!csv.isOpen() || !csv.write(manifest) || !csv.complete() || !csv.placeDurably())
      throw data::Failure(data::withSystemReason("Cannot write file " + name_.manifest, csv.error()));
    const std::string folder = std::filesystem::path(name_.pdf).parent_path().string();
    if (!pdf.makeDurable() || !pdf.place() || !data::syncFolder(folder.empty() ? "." : folder)) {
      const int error = pdf.error() != 0 ? pdf.error() : errno;
      ::unlink(name_.manifest.c_str());
      data::syncFolder(folder.empty() ? "." : folder);
      throw data::Failure(data::withSystemReason("Cannot write file " + name_.pdf, error));
    }
  }

  const PrintFileName& name_;
  const BatchOptions& options_;
  layout::Breakers breakers_;
  std::unique_ptr<print_files::PrintFile> file_;
};

}  // namespace

std::string mailpieceKind(const std::string& kind) {
  if (kind == "0") return "confirmation";
  if (kind == "1") return "statement";
  if (kind == "2") return "certificate";
  return kind;
}

int makePrintFile(const std::vector<std::string>& paths, const PrintFileName& name, const BatchOptions& options,
                  int answers, int word) {
  std::vector<Member> members(paths.size());
  PrintFileMaker maker(name, options);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    members[i].path = paths[i];
    members[i].started = Clock::now();
    maker.add(members[i]);
  }
  PrintFileOutcome result = maker.finish(members);
  std::string bytes;
  for (Member& member : members) {
    member.outcome.milliseconds = millisecondsSince(member.started);
    appendFrame(bytes, encodeOutcome(member.outcome));
  }
  result.milliseconds = paths.empty() ? 0 : millisecondsSince(members.front().started);
  appendFrame(bytes, encodePrintFileOutcome(result));
  const bool sent = data::writeAll(answers, bytes);
  ::close(answers);
  if (sent) awaitWord(word);  // the claims go with the process
  return sent ? 0 : 1;
}

}  // namespace bp::batch
