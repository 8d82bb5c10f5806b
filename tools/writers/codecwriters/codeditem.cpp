/*
 * Packs compressed bits behind a header that gives their length and the decompressed size, both in
 * one width picked to fit the larger of the two.
 */
#include "codecwriters/codeditem.h"

#include <algorithm>
#include <stdexcept>

namespace codecwriters {

namespace {
unsigned WidthOf(unsigned code) { return code == 15 ? 24 : code + 7; }
}  // namespace

unsigned ChooseWidthCode(uint64_t compressedBits, uint64_t decompressedBytes) {
  const uint64_t larger = std::max(compressedBits, decompressedBytes);
  for (unsigned code = 0; code < 16; ++code) {
    // Lengths up to 127 fit code 0 and 128 needs code 1; past 21 bits the choice jumps to 24.
    if (larger >> WidthOf(code) == 0) return code;
  }
  throw std::length_error("a coded item holds less than 2^24 bits and bytes");
}

std::string MakeCodedItem(const CBitWriter& data, uint64_t decompressedBytes, int widthCode) {
  const uint64_t compressedBits = data.GetBitCount();
  const unsigned code = widthCode < 0 ? ChooseWidthCode(compressedBits, decompressedBytes)
                                      : static_cast<unsigned>(widthCode);
  const unsigned width = WidthOf(code);
  // The code is tested first, so a forced one above 15 never reaches the shifts.
  if (code > 15 || compressedBits >> width != 0 || decompressedBytes >> width != 0) {
    throw std::length_error("the lengths do not fit the width code");
  }
  CBitWriter item;
  item.Write(code, 4);
  item.Write(compressedBits, width);
  item.Write(decompressedBytes, width);
  item.Append(data);
  return item.GetBytes();
}

std::string CodecNumberBytes(uint16_t number) {
  return std::string{static_cast<char>(number & 0xFF), static_cast<char>(number >> 8)};
}

}  // namespace codecwriters
