#pragma once
// CFENKHeader: the 512-byte header in front of every stand-alone FENK
// document. It carries the signature that tells a FENK document, the
// document's level and where the document ends; every other byte is zero
// in a new header and never read. docs/formats/fenk-document.md gives the
// layout.
//
// The stored length is the absolute position of the document's end in its
// storage, less 512, in whole kilobytes and a remainder.

#include <array>
#include <cstdint>

#include "sgutil/core/exception.h"
#include "sgutil/streams/istream.h"

namespace fenk {

// No header where one was expected: too few bytes, or no signature.
SG_DECLARE_EXCEPTION(CFENKInvalidHeaderFormatException, sgutil::CFormatException);

class CFENKHeader {
 public:
  static constexpr uint32_t kSize = 512;
  static constexpr uint32_t kSignature = 0xD0ED629D;
  // The level of the documents that the program builds.
  static constexpr int32_t kProgramLevel = 90;

  // All bytes zero but the signature.
  CFENKHeader();
  // Reads the header at the position of the stream. Throws
  // CFENKInvalidHeaderFormatException when fewer than 512 bytes lie there or
  // the signature is missing.
  CFENKHeader(sgutil::TIRStream<char>& stream, uint32_t position);
  virtual ~CFENKHeader() = default;
  CFENKHeader(const CFENKHeader&) = default;
  CFENKHeader& operator=(const CFENKHeader&) = default;

  uint32_t GetHeaderSize() const { return kSize; }

  // The stored length: kilobytes * 1024 + remainder, which 64 bits hold
  // whatever the fields say.
  uint64_t GetDocumentLength() const;
  // Stores end - 512 (the document's end given as an absolute position); an
  // end below 512 stores 0.
  void SetDocumentLength(uint64_t end);

  // The level is stored halved in a signed byte: an odd level reads back
  // one lower.
  int32_t GetLevel() const;
  void SetLevel(int32_t level);

  // Writes the 512 bytes at the position of the stream.
  void Write(sgutil::TIWStream<char>& stream, uint32_t position) const;

  // Whether a FENK signature lies where a header at the position would
  // carry it; false when the stream is too short for a header.
  static bool IsFENKDocument(sgutil::TIRStream<char>& stream, uint32_t position);

 private:
  std::array<unsigned char, kSize> m_bytes{};
};

}  // namespace fenk
