/*
 * Gives access by number to the strings of a table inside a shared stream. The constructor checks
 * the version, the count and the room for the offsets, and keeps only positions. GetSymbol then
 * seeks to the offsets and the bytes of one symbol per call, caching nothing. Damage found by
 * either is thrown as CSymbolTableFormatException.
 */
#include "ureformats/publication/publicationsymboltable.h"

#include <vector>

#include "sgutil/streams/littleendian.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr const char16_t* kSymbolTableSource = u"publicationsymboltable";

}  // namespace

CPublicationSymbolTable::CPublicationSymbolTable(
    const sgutil::TMngPointer<sgutil::TIRStream<char>>& stream, uint32_t start, uint32_t length)
    : m_stream(stream), m_end(uint64_t{start} + length) {
  if (length == 0) return;
  uint8_t version = 0;
  if (m_end > m_stream->GetLength() || !SeekTo(*m_stream, start) || !ReadU8(*m_stream, version)) {
    Fail(u"The symbol table of " + Decimal(length) + u" bytes at " + Decimal(start) +
         u" does not lie inside its stream.");
  }
  if (version != 1) {
    throw CSymbolTableFormatException(u"Incorrect publication symbol table version",
                                      kSymbolTableSource, __LINE__);
  }
  uint16_t count = 0;
  // Summed in 64 bits, so a large count cannot wrap past the check. A count of 3 needs 12 bytes
  // between here and m_end.
  if (!ReadU16(*m_stream, count) || m_stream->GetPosition() + uint64_t{count} * 4 > m_end) {
    Fail(u"The symbol table's offsets do not fit its " + Decimal(length) + u" bytes.");
  }
  m_count = count;
  m_offsets = m_stream->GetPosition();
  m_symbols = m_offsets + 4 * uint32_t{count};
}

CPublicationSymbolTable::~CPublicationSymbolTable() = default;

void CPublicationSymbolTable::Fail(const std::u16string& what) const {
  throw CSymbolTableFormatException(what, kSymbolTableSource, __LINE__);
}

// An entry holds the end of its symbol, counted from m_symbols; the start is the end before it.
// With ends 6 and 10, symbol 1 is the 4 bytes from 6.
fenk::CFENKString& CPublicationSymbolTable::GetSymbol(uint32_t index,
                                                      fenk::CFENKString& out) const {
  out.clear();
  if (index >= m_count) return out;
  uint32_t from = 0;
  uint32_t to = 0;
  // Reading from leaves the stream at the entry for to, so no second seek is needed.
  const bool read =
      index == 0 ? SeekTo(*m_stream, m_offsets)
                 : SeekTo(*m_stream, m_offsets + 4 * (index - 1)) && ReadU32(*m_stream, from);
  if (!read || !ReadU32(*m_stream, to) || to < from || m_symbols + uint64_t{to} > m_end) {
    Fail(u"Symbol " + Decimal(index) + u" spans bytes " + Decimal(from) + u" to " + Decimal(to) +
         u", outside its table.");
  }
  const uint32_t size = to - from;
  std::vector<uint8_t> bytes(size);
  if (!SeekTo(*m_stream, m_symbols + uint64_t{from}) ||
      !ReadExactly(*m_stream, bytes.data(), size)) {
    Fail(u"Symbol " + Decimal(index) + u" is cut short by its stream.");
  }
  for (uint32_t i = 0; i + 1 < size; i += 2) {
    const char16_t code = static_cast<char16_t>(sgutil::LoadU16(&bytes[i]));
    if (code == 0) break;
    out.push_back(code);
  }
  return out;
}

}  // namespace ure
