#pragma once
// Writers of the MTEC3 codec (codec number 2000), for tests and sample data.
//
// A context is the codec number 2000 followed by a nibble context (codec
// 1999) whose data is the blob: the per-group code-length increments, the
// per-group symbol counts, the run-length values that give how many of a
// group's symbols have strings of 1, 2, ... code units, and the strings.
// Codes are handed out group by group from the list of unassigned codes, as
// the decoder enumerates them, and written least significant bit first.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codecwriters/bitwriter.h"

namespace codecwriters {

// The blob's fields as they are stored, without any check, so that tests can
// write invalid blobs too.
struct SMtec3BlobFields {
  std::vector<uint8_t> increments;
  std::vector<uint16_t> counts;
  std::vector<uint16_t> runValues;
  std::u16string strings;
};

std::string Mtec3Blob(const SMtec3BlobFields& fields);

// A stored context: 2000, then the nibble context of the blob.
std::string Mtec3Context(std::string_view blob);

struct SMtec3Code {
  uint32_t value;   // first bit in bit 0
  uint32_t length;  // bits
};

class CMtec3Dictionary {
 public:
  // Groups of symbol strings (1 to 32 code units each), each group with the
  // increment of its code length over the previous group's. Within a group
  // the symbols are numbered by string length, shorter first, otherwise in
  // the order given. Throws std::invalid_argument when the groups do not
  // form a code the decoder accepts (more codes than are left, too many
  // groups, long codes without a group at exactly 12 bits).
  CMtec3Dictionary(std::vector<uint8_t> increments,
                   const std::vector<std::vector<std::u16string>>& groups);

  // A dictionary for text: every code unit it holds, and up to maxWords of
  // its frequent words (with their following space), with code lengths from
  // their frequencies in a greedy longest-match parse.
  static CMtec3Dictionary FitTo(std::u16string_view text, size_t maxWords = 3000);

  std::string Blob() const;
  std::string Context() const { return Mtec3Context(Blob()); }

  // In symbol order.
  const std::vector<std::u16string>& Strings() const { return m_strings; }
  const std::vector<SMtec3Code>& Codes() const { return m_codes; }

  // The codes of text, by greedy longest match. A code unit without a
  // symbol throws std::invalid_argument.
  CBitWriter EncodeBits(std::u16string_view text) const;

  // A coded item of text: code header and codes; its decompressed length is
  // the text's bytes (two per code unit).
  std::string Encode(std::u16string_view text) const;

 private:
  int32_t Child(int32_t node, char16_t unit) const;

  std::vector<uint8_t> m_increments;
  std::vector<uint16_t> m_counts;
  std::vector<std::u16string> m_strings;
  std::vector<SMtec3Code> m_codes;
  // A trie over the strings for the longest-match parse.
  struct SNode {
    int32_t symbol = -1;
    std::vector<std::pair<char16_t, int32_t>> children;  // sorted by unit
  };
  std::vector<SNode> m_trie;
};

// UTF-16 text as the bytes the decoder gives back (little-endian units).
std::string Utf16Bytes(std::u16string_view text);

}  // namespace codecwriters
