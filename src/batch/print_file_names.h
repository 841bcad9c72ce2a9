// The names of a run's print files. NAME is the run's start (local time,
// YYYYMMDD-HHMMSS), "s" and the run's shard (0 without --shard), and a running
// number from 0001 up (more digits past 9999): 20080630-143000-s0-0001.
//
// A number is taken by creating DIR/.NAME.reserved exclusively (O_EXCL), and
// kept only when neither DIR/NAME.pdf nor DIR/NAME.csv exists once the
// reservation is made; else the next number is tried. So two runs of one
// shard started in the same second, or a rerun, never write one name twice:
// the later one skips the numbers the other holds or has placed. The
// reservation goes once the files are in place and their data files deleted
// (the files keep the name then).
//
// The reservation also tells how far its print file came: before the manifest
// is placed it lists the mailpieces' data files (path and identity), and once
// their report lines are on the disk it says so ("recorded"). While its run
// lives it is locked (flock); one whose run was killed is found unlocked by the
// next run in the folder, which settles it (sweep): a manifest without its PDF
// goes; a print file placed but not recorded goes too (its data files are all
// there, and are made again); for one recorded, the data files still there
// are deleted, as its run would have done. So a run killed at any point leaves
// every document in exactly one print file or in its data file.
#pragma once
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/unique_fd.h"

namespace bp::batch {

// NAME for the number.
std::string printFileName(std::time_t start, int shard, int number);

struct PrintFileName {
  int number = 0;
  std::string name;                      // NAME
  std::string pdf;                       // DIR/NAME.pdf
  std::string manifest;                  // DIR/NAME.csv
  std::string reservation;               // DIR/.NAME.reserved
  std::shared_ptr<data::UniqueFd> lock;  // open on it, locked
};

class PrintFileNames {
 public:
  PrintFileNames(std::string folder, std::time_t start, int shard);

  // The next free name, reserved. Throws data::Failure, with the system's
  // reason, when no reservation can be made in the folder.
  PrintFileName next();
  // The reservation goes (its files are in place and done, or were never made).
  static void release(const PrintFileName& name);
  // Settles what runs killed before left in the folder (see above); returns
  // what it did, a sentence each, for the run to tell.
  std::vector<std::string> sweep() const;

 private:
  std::string folder_;
  std::time_t start_;
  int shard_;
  int number_ = 0;  // the last one tried
};

// A mailpiece's data file as the reservation lists it.
struct ReservedFile {
  std::string path;
  data::FileIdentity loaded;
};

// Lists the print file's data files in its reservation, durably, before its
// files are placed; false (errno telling why) when it cannot.
bool listInReservation(const PrintFileName& name, const std::vector<ReservedFile>& files);
// Marks the reservation "recorded": the lines of its data files are on the disk.
bool markRecorded(const PrintFileName& name);

}  // namespace bp::batch
