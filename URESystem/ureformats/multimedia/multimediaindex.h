#pragma once
// CMultimediaIndex: the reader of a multimedia set's index file (".mmrx"),
// a hash table of records, each an id and a list of 14-byte entries that
// tie an item of the data file to a place in a document. The caller chooses
// what an id means (a Bible book, a document). The stream is not owned and
// must outlive the reader.

#include <cstdint>
#include <mutex>
#include <vector>

#include "sgutil/streams/istream.h"

namespace ure {

// One entry: how the place is named (kind; 0 a chapter and 1 a verse of a
// Bible book), the picture that marks it (255 none), the numbers of the
// place, the two codes of where the marker is drawn, a further value and the
// item's index in the data file.
struct CMultimediaIndexEntry {
  uint32_t marker = 255;
  uint32_t kind = 0;
  uint32_t itemIndex = 0;
  uint16_t number = 0;
  uint8_t subNumber = 0;
  uint8_t highPlacement = 0;
  uint8_t lowPlacement = 0;
  uint32_t value = 0;
};

class IMultimediaIndex {
 public:
  virtual ~IMultimediaIndex() = default;

  virtual uint16_t GetLanguage() = 0;
  // Appends the entries of the id's record to the list; their number, 0
  // without a record.
  virtual uint32_t GetEntries(uint32_t id, std::vector<CMultimediaIndexEntry>& entries) = 0;
  virtual uint32_t GetRecordCount() = 0;
  // The id of the file's first record; false without records.
  virtual bool GetFirstId(uint32_t& id) = 0;
  // The id of the record stored after the record of id; false at the end
  // or without a record of id. Given the id it gave last, a walk goes on
  // from the record it stands at, so that it visits every record once.
  virtual bool GetNextId(uint32_t id, uint32_t& next) = 0;
};

class CMultimediaIndex : public IMultimediaIndex {
 public:
  // Throws CMultimediaInvalidIndexFormatException for another file type or
  // version, and for a bucket table cut short ("Data corrupt. Invalid
  // Length."); CUREInvalidHeaderFormatException without a header.
  explicit CMultimediaIndex(sgutil::TIRStream<char>& stream);

  uint16_t GetLanguage() override { return m_language; }
  uint32_t GetEntries(uint32_t id, std::vector<CMultimediaIndexEntry>& entries) override;
  uint32_t GetRecordCount() override { return m_recordCount; }
  bool GetFirstId(uint32_t& id) override;
  bool GetNextId(uint32_t id, uint32_t& next) override;

 private:
  void ReadFile();
  // Reads a count of the file's width; false at the end of the stream.
  bool ReadCount(uint32_t& count);
  // Walks the chain of id's bucket to its record, leaving the stream at
  // its entries; the entry count, 0 without a record.
  uint32_t FindRecord(uint32_t id);
  // The id of the first record from the position on, which becomes the
  // walk's record; false at the end.
  bool WalkFrom(int64_t position, uint32_t& id);

  uint16_t m_language = 0;
  uint32_t m_countWidth = 0;
  std::vector<uint32_t> m_buckets;
  uint32_t m_recordStart = 0;
  sgutil::TIRStream<char>& m_stream;
  uint32_t m_recordCount = 0;
  // Where the first record starts; where the walk's last record ends, and
  // its id.
  int64_t m_firstRecord = 0;
  int64_t m_walkEnd = -1;
  uint32_t m_walkId = 0;
  // A lookup's seeks and reads are one step, whichever thread asks.
  std::mutex m_lock;
};

}  // namespace ure
