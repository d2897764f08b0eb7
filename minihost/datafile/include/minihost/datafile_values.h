// The data-file reader's value part: the values of a zone's fields (BLOCK and POINT packing,
// the N*value repeats) and its connectivity or faces, read into storage the zone record set up.
// Every count is checked against the bytes left in the file before anything is allocated for
// it: each value takes at least one character and one separator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minihost/datafile_scan.h"
#include "minihost/file_progress.h"

namespace minihost::datafile {

enum class Packing { Unset, Point, Block };

// What one ZONE record says, before the zone is built.
struct ZoneHeader {
  const char* pos = nullptr;  // the word ZONE, for messages about the record as a whole
  std::string name;
  bool haveType = false;
  ZoneType_e type = ZoneType_Ordered;
  bool elementForm = false;  // N=, E=, ET= or F=FE... seen
  const char* typePos = nullptr;
  int64_t i = 1, j = 1, k = 1;
  int64_t nodes = -1, elems = -1, faces = -1, totalFaceNodes = -1;
  int64_t boundaryFaces = 0, boundaryConnections = 0, faceNeighborConnections = 0;
  Packing packing = Packing::Unset;
  int32_t strand = 0;
  double solutionTime = 0.0;
  std::vector<ValueLocation_e> locations;
  std::vector<FieldDataType_e> types;
  std::vector<int32_t> shareZone;  // 0-based source zone per variable, -1 when not shared
  std::vector<char> passive;
  const char* sharePos = nullptr;
  int64_t connShareZone = -1;  // 1-based as in the file
  const char* connSharePos = nullptr;
};

class ZoneDataReader : public Scanner {
 public:
  using Scanner::Scanner;

 protected:
  std::string ZoneLabel() const { return "zone " + std::to_string(ds_.zones.size() + 1); }
  size_t Remaining() const { return static_cast<size_t>(end_ - p_); }
  // True when `count` separated values could still follow (each takes at least two bytes,
  // the last one at least one).
  bool RoomFor(int64_t count) const {
    return count <= 0 || static_cast<uint64_t>(count) <= (Remaining() + 1) / 2;
  }

  // Field storage of variable v, shared or new; the values are read afterwards.
  bool PrepareField(const ZoneHeader& h, Zone& zone, size_t v, std::vector<char>& toRead);
  std::string VarLabel(size_t v) const;
  // The values of the zone's fields and its connectivity, after its record.
  bool ReadZoneData(const ZoneHeader& h, Zone& zone);

  DataSet ds_;
  // Where the bytes read so far are shown; null for none.
  FileProgress* progress_ = nullptr;

 private:
  void ShowProgress() {
    if (progress_) {
      const uint64_t done = static_cast<uint64_t>(p_ - begin_);
      progress_->Update(done, done);
    }
  }
  static void RoundValues(FieldStore& f);
  const char* ScanValue(const char* p, const char* end, double& out);
  template <class Parse>
  bool ReadOnThreads(int64_t n, Parse parse);
  bool ReadValues(double* dst, int64_t n, size_t v);
  bool ReadPoints(Zone& zone, const std::vector<size_t>& cols, int64_t nodes);
  bool ReadIndices(int64_t* dst, int64_t n, int64_t lo, int64_t hi, const char* item,
                   const char* part);
  bool CheckRoom(int64_t n, const char* part);
  bool ReadFaces(const ZoneHeader& h, const Zone& zone, Connectivity& c);

  // Values that passive variables may still claim (zeros not backed by data in the file).
  uint64_t passiveBudget_ = static_cast<uint64_t>(end_ - begin_) + (uint64_t{1} << 20);
  // Bytes a value took in the last block read on several threads: the next block's guess.
  double bytesPerToken_ = 24;
  // Values still owed by an "N*value" repeat of the zone being read.
  int64_t repeatLeft_ = 0;
  double repeatValue_ = 0;
};

}  // namespace minihost::datafile
