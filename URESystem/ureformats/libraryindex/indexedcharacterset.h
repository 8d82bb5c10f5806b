#pragma once
// CIndexedCharacterSet: the index of characters, section 3 of the library
// index file (layout in docs/formats/wordsections.md): a hash table of
// character strings, each with a list of (item, offset) pairs coded as
// small tagged bit records. GetCharacterInfo hands out a cursor,
// CIndexedCharacterInfo, that walks one string's pairs.
//
// The set keeps its header, buckets and entries in memory and reads a
// list from the file when a cursor is made (one thread at a time); each
// cursor owns its list and is independent of the set afterwards.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace ure {

SG_DECLARE_EXCEPTION(CIndexedCharacterSetDataFormatException, sgutil::CFormatException);

class IIndexedCharacterInfo {
 public:
  virtual ~IIndexedCharacterInfo() = default;
  // The list's first pair, restarting the walk; false for an empty list.
  virtual bool First(uint32_t& item, uint32_t& offset) = 0;
  // The next pair; false at the end of the list.
  virtual bool Next(uint32_t& item, uint32_t& offset) = 0;
};

class IIndexedCharacterSet {
 public:
  virtual ~IIndexedCharacterSet() = default;
  // A cursor over the string's pairs, empty for a string not in the set.
  virtual sgutil::TMngPointer<IIndexedCharacterInfo> GetCharacterInfo(
      const fenk::CFENKString& text) = 0;
};

// The cursor over one list of pairs. A record that runs past the list's end
// throws CIndexedCharacterSetDataFormatException from the move that meets
// it.
class CIndexedCharacterInfo : public IIndexedCharacterInfo {
 public:
  // The list of length bits starting at bit start of the bytes; the widths
  // of the long records' values (at most 32 each).
  CIndexedCharacterInfo(std::vector<uint8_t> bytes, uint32_t start, uint32_t length,
                        uint32_t xWidth, uint32_t yWidth);

  bool First(uint32_t& item, uint32_t& offset) override;
  bool Next(uint32_t& item, uint32_t& offset) override;

 private:
  // The pair record at the position: its values and its length in bits.
  void DecodeRecord(uint32_t& x, uint32_t& y, uint32_t& length) const;

  std::vector<uint8_t> m_bytes;
  uint32_t m_start;
  uint32_t m_length;
  uint32_t m_xWidth;
  uint32_t m_yWidth;
  uint32_t m_position = 0;
  uint32_t m_item = 0;
  uint32_t m_offset = 0;
};

class CIndexedCharacterSet : public IIndexedCharacterSet {
 public:
  // Reads the header, buckets and entries of the section at the file
  // position. Throws CIndexedCharacterSetDataFormatException for another
  // version (a missing section among them), a section cut short or outside
  // the file, and value widths above 32; entries and lists that do not lie
  // inside the section throw it from the look-ups. Errors of the buffer
  // propagate.
  CIndexedCharacterSet(const sgutil::TMngPointer<sgutil::IStreamBuffer>& file, uint32_t position,
                       uint32_t length);

  sgutil::TMngPointer<IIndexedCharacterInfo> GetCharacterInfo(
      const fenk::CFENKString& text) override;

 private:
  // The list of the string; false when the set does not hold it.
  bool FindEntry(const fenk::CFENKString& text, uint32_t& start, uint32_t& length) const;

  sgutil::TMngPointer<sgutil::IStreamBuffer> m_file;
  uint32_t m_position;
  uint32_t m_length;
  std::vector<uint8_t> m_head;
  uint32_t m_xWidth = 0;
  uint32_t m_yWidth = 0;
  uint32_t m_bucketCount = 0;
  uint32_t m_entryBytes = 0;
};

}  // namespace ure
