// The names of a run's print files. NAME is the run's start (local time,
// YYYYMMDD-HHMMSS), "s" and the run's shard (0 without --shard), and a running
// number from 0001 up (more digits past 9999): 20080630-143000-s0-0001.
//
// A number is taken by creating DIR/.NAME.reserved exclusively (O_EXCL), and
// kept only when neither DIR/NAME.pdf nor DIR/NAME.csv exists once the
// reservation is made; else the next number is tried. So two runs of one
// shard started in the same second, or a rerun, never write one name twice:
// the later one skips the numbers the other holds or has placed. The
// reservation goes once the files are in place (they keep the name then).
// While its run lives, the reservation is locked (flock); one whose run was
// killed is found unlocked by the next run in the folder, which removes it
// with a manifest it left without its PDF (killed between placing the two).
#pragma once
#include <ctime>
#include <memory>
#include <string>

#include "data/unique_fd.h"

namespace bp::batch {

// NAME for the number.
std::string printFileName(std::time_t start, int shard, int number);

struct PrintFileName {
  int number = 0;
  std::string name;         // NAME
  std::string pdf;          // DIR/NAME.pdf
  std::string manifest;     // DIR/NAME.csv
  std::string reservation;  // DIR/.NAME.reserved
  std::shared_ptr<data::UniqueFd> lock;  // open on it, locked
};

class PrintFileNames {
 public:
  PrintFileNames(std::string folder, std::time_t start, int shard);

  // The next free name, reserved. Throws data::Failure, with the system's
  // reason, when no reservation can be made in the folder.
  PrintFileName next();
  // The reservation goes (its files are in place, or were never made).
  static void release(const PrintFileName& name);
  // Removes what runs killed before left in the folder: their reservations,
  // and a manifest whose PDF was never placed.
  void sweep() const;

 private:
  std::string folder_;
  std::time_t start_;
  int shard_;
  int number_ = 0;  // the last one tried
};

}  // namespace bp::batch
