#include "batch/outcome.h"

#include <nlohmann/json.hpp>

#include <array>

#include "batch/message_pack.h"
#include "data/failure.h"

// A file's identity as its five numbers, each as its type holds it; null for none.
template <>
struct nlohmann::adl_serializer<std::optional<bp::data::FileIdentity>> {
  static void to_json(json& out, const std::optional<bp::data::FileIdentity>& identity) {
    if (!identity) {
      out = nullptr;
      return;
    }
    out = json::array(
        {identity->device, identity->inode, identity->size, identity->modified.tv_sec, identity->modified.tv_nsec});
  }
  static void from_json(const json& in, std::optional<bp::data::FileIdentity>& identity) {
    identity.reset();
    if (in.is_null()) return;
    bp::data::FileIdentity read;
    in.at(0).get_to(read.device);
    in.at(1).get_to(read.inode);
    in.at(2).get_to(read.size);
    in.at(3).get_to(read.modified.tv_sec);
    in.at(4).get_to(read.modified.tv_nsec);
    identity = read;
  }
};

namespace bp::batch {

// The fields that cross the pipe, each by its name (a status by its number).
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Outcome, status, kind, pages, output, sequence, error, isSigned, milliseconds,
                                   service, mailAsked, mailed, mailUncertain, mailReply, mailPreview,
                                   deleteWhenRecorded, loaded)

namespace {

constexpr std::array<std::string_view, 8> kNames = {"written",         "printed", "in-print-file", "no-document",
                                                    "preview-skipped", "claimed", "missing",       "failed"};

}  // namespace

std::string_view statusName(Status status) { return kNames[static_cast<std::size_t>(status)]; }

Outcome failedWith(const std::exception& failure) {
  Outcome outcome = failedWith(std::string(failure.what()));
  if (const auto* service = dynamic_cast<const data::ServiceFailure*>(&failure)) outcome.service = service->service();
  return outcome;
}

std::string encodeOutcome(const Outcome& outcome) { return toMessagePack(outcome); }

Outcome decodeOutcome(std::string_view bytes) {
  std::optional<Outcome> outcome = fromMessagePack<Outcome>(bytes);
  if (outcome && static_cast<std::size_t>(outcome->status) < kNames.size()) return *std::move(outcome);
  return failedWith("The worker process answered with an unreadable outcome");
}

}  // namespace bp::batch
