#pragma once
// CRecordDescriptorWriter: builds a record descriptor block of the bit-record
// streams (docs/formats/bitrecords.md) and writes records of it. It assigns
// the tags with its own copy of the canonical assignment, so that the tests
// compare two implementations.

#include <cstdint>
#include <string>
#include <vector>

#include "codecwriters/bitwriter.h"

namespace librarywriter {

struct STagGroup {
  uint32_t lengthIncrement;
  uint32_t tagCount;
};

class CRecordDescriptorWriter {
 public:
  // widths[k] holds the field widths of kind k (kinds in tag assignment
  // order); every row has bases.size() entries. baseWidth is the bytes each
  // base is stored in. Nothing is checked, so malformed descriptors can be
  // written too.
  CRecordDescriptorWriter(std::vector<STagGroup> groups, std::vector<std::vector<uint32_t>> widths,
                          std::vector<uint32_t> bases, uint32_t baseWidth = 4);

  // The descriptor block: two bytes the reader passes over, the body length
  // and the body.
  std::string GetBytes() const;

  // The tag of each kind and its length, by the canonical assignment.
  const std::vector<uint32_t>& GetTags() const { return m_tags; }
  const std::vector<uint32_t>& GetTagLengths() const { return m_tagLengths; }

  // The number of bits of a record of the kind.
  uint32_t GetRecordLength(uint32_t kind) const;

  // Writes a record of the kind: its tag, then each value less its base in
  // its field's width. Throws std::invalid_argument when a value does not
  // fit.
  void WriteRecord(codecwriters::CBitWriter& writer, uint32_t kind,
                   const std::vector<uint32_t>& values) const;
  // The kind with the shortest record that holds the values (the first of
  // equal ones); throws std::invalid_argument when none does.
  uint32_t ChooseKind(const std::vector<uint32_t>& values) const;
  // Writes the values in the kind that ChooseKind gives; returns its length.
  uint32_t Write(codecwriters::CBitWriter& writer, const std::vector<uint32_t>& values) const;

 private:
  bool Fits(uint32_t kind, const std::vector<uint32_t>& values) const;

  std::vector<STagGroup> m_groups;
  std::vector<std::vector<uint32_t>> m_widths;
  std::vector<uint32_t> m_bases;
  uint32_t m_baseWidth;
  std::vector<uint32_t> m_tags;
  std::vector<uint32_t> m_tagLengths;
};

}  // namespace librarywriter
