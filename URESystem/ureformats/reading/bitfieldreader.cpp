/*
 * Reads bit fields and BTEC codes from a bit-packed stream and refuses what passes a limit. Seek
 * and Read compare with the limit before they touch the stream, but a code's length is known only
 * after decoding, so ReadCode checks afterwards. Every refusal goes through Fail, which adds the
 * reader's source name.
 */
#include "ureformats/reading/bitfieldreader.h"

#include "sgutil/streams/istreambuffer.h"
#include "ureformats/occurrences/bteccodecs.h"
#include "ureformats/publication/publicationfileexceptions.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

CBitFieldReader::CBitFieldReader(sgutil::IRBitPackedStream& stream, const char16_t* source)
    : m_stream(stream), m_source(source), m_limit(stream.GetLength()) {}

void CBitFieldReader::Fail(const std::u16string& what) const {
  throw CPublicationFileFormatException(what, m_source, __LINE__);
}

// Takes 64 bits so that a caller's sum of position and size can arrive unwrapped; the cast is
// exact once the value is known to be within the stream's length.
void CBitFieldReader::SetLimit(uint64_t limit) {
  if (limit > m_stream.GetLength()) {
    Fail(u"A block that ends at bit " + Decimal(limit) + u" runs past the end of its table of " +
         Decimal(m_stream.GetLength()) + u" bits.");
  }
  m_limit = static_cast<uint32_t>(limit);
}

void CBitFieldReader::Seek(uint64_t position) {
  if (position > m_limit) {
    Fail(u"Bit " + Decimal(position) + u" lies past the end of its data at bit " +
         Decimal(m_limit) + u".");
  }
  m_stream.Seek(static_cast<int32_t>(position), sgutil::kSeekFromBegin);
}

uint32_t CBitFieldReader::Read(uint32_t bits) {
  const uint32_t start = GetPosition();
  if (bits > 32) {
    Fail(u"A field of " + Decimal(bits) + u" bits at bit " + Decimal(start) +
         u" is wider than 32 bits.");
  }
  // Compares with the bits left instead of adding to start: with a limit of 100 and a start of 90,
  // 10 bits pass and 11 fail.
  if (bits > m_limit - start) {
    Fail(u"A field of " + Decimal(bits) + u" bits at bit " + Decimal(start) +
         u" runs past the end of its data at bit " + Decimal(m_limit) + u".");
  }
  uint32_t value = 0;
  if (bits != 0) m_stream.Read(value, bits);
  return value;
}

// Both codecs share this path: a code that ends beyond the limit and one cut by the stream's end
// give the same error, naming the code's first bit.
template <class Value>
Value CBitFieldReader::ReadCode(Value (*read)(sgutil::IRBitPackedStream&), const char16_t* name) {
  const uint32_t start = GetPosition();
  Value value = 0;
  bool inside = true;
  try {
    value = read(m_stream);
    inside = GetPosition() <= m_limit;
  } catch (const sgutil::CFormatException&) {
    // The code runs past the end of the stream, which is at or past the
    // limit.
    inside = false;
  }
  if (!inside) {
    Fail(std::u16string(u"A ") + name + u" code at bit " + Decimal(start) +
         u" runs past the end of its data at bit " + Decimal(m_limit) + u".");
  }
  return value;
}

uint32_t CBitFieldReader::ReadBTEC1() { return ReadCode<uint32_t>(&ReadBTEC1Value, u"BTEC1"); }

uint16_t CBitFieldReader::ReadBTEC2() { return ReadCode<uint16_t>(&ReadBTEC2Value, u"BTEC2"); }

}  // namespace ure
