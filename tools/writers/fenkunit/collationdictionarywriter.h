#pragma once
// Writers of collation dictionary files (docs/formats/collationdictionary.md):
// the packed code table, packed with literal operations only, and the
// dictionary's bit stream of bitmap, buckets, entries and contexts. Nothing
// is checked, so that a test can write odd or hostile files on purpose.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "codecwriters/bitwriter.h"

namespace fenkunit {

// --- The code table -----------------------------------------------------------

// One level of the prefix code: `width` more bits, and the level's symbols
// (each one or more codes), which the writer orders by code count.
struct SCodeTableLevel {
  unsigned width = 0;
  std::vector<std::u16string> symbols;
};

// The table as the reader unpacks it: widths, counts, group sizes and the
// code pool. The levels' symbols are reordered by code count.
std::vector<uint8_t> MakeCodeTableData(std::vector<SCodeTableLevel>& levels);

// The inverse of the reader's nibble de-interleave.
std::vector<uint8_t> InterleaveCodeTable(std::span<const uint8_t> data);

// The packed table as a dictionary file holds it: 4 unread bytes, the width
// selector (0 to 15), the packed length in bits and the unpacked size, then
// the interleaved bytes as literal operations.
std::vector<uint8_t> PackCodeTable(std::span<const uint8_t> data, unsigned selector = 15);

// Writes texts as symbols of a code table, taking the longest symbol that
// starts the rest of the text.
class CCodeTableEncoder {
 public:
  // The levels after MakeCodeTableData ordered them.
  explicit CCodeTableEncoder(const std::vector<SCodeTableLevel>& levels);
  // False when some code starts no symbol.
  bool Encode(std::u16string_view codes, codecwriters::CBitWriter& out) const;
  // The bits of symbol `index` counted over all levels.
  void EncodeSymbol(std::size_t index, codecwriters::CBitWriter& out) const;

 private:
  struct SSymbol {
    std::u16string codes;
    uint64_t pattern;
    unsigned width;
  };
  std::vector<SSymbol> symbols_;
};

// --- The dictionary -------------------------------------------------------------

// A context string, from the key outwards; an anchored one ends with 0x180.
using ContextString = std::u16string;

struct SAttribute {
  bool hasLeft = false;
  std::vector<ContextString> left;
  bool hasRight = false;
  std::vector<ContextString> right;
};

struct SVariant {
  std::u16string codes;
  std::vector<SAttribute> attributes;
};

struct SEntry {
  std::u16string key;
  std::vector<SVariant> variants;
};

struct SDictionary {
  uint16_t version = 2001;
  uint16_t reserved = 0;
  uint16_t lowest = 0;
  uint16_t highest = 7;          // with lowest 0: a one-byte bitmap
  std::vector<char16_t> marked;  // codes set in the bitmap
  uint32_t bucketCount = 7;
  unsigned bucketWidth = 16;   // wB
  unsigned keyWidth = 6;       // wK
  unsigned countWidth = 6;     // wN
  unsigned contextWidth = 20;  // wC
  uint32_t longestKey = 0;     // KMAX; 0: the longest key given
  std::vector<SEntry> entries;
  // The code table; every code of keys, variants and contexts must start a
  // symbol. Empty: one level of 8 bits with every code used, one code each.
  std::vector<SCodeTableLevel> codeTable;
};

// The whole file.
std::vector<uint8_t> WriteCollationDictionary(SDictionary dictionary);

}  // namespace fenkunit
