/*
 * Tests positions against half-open ranges for the chapter and verse records.
 */
#include "ure/search/idocumentindex.h"

namespace ure {

namespace {

// start <= position < start + length, summed without overflow.
bool InRange(int32_t position, int32_t start, int32_t length) {
  // Start 10 with length 4 holds 10 to 13; a length of 0 holds nothing.
  return position >= start && int64_t{position} < int64_t{start} + length;
}

}  // namespace

bool IDocumentIndex::CChapterInfo::Contains(int32_t position) const {
  return InRange(position, GetLeadTextStart(), GetLeadTextLength());
}

bool IDocumentIndex::CVerseInfo::Contains(int32_t position) const {
  return InRange(position, m_secondStart, m_secondLength);
}

}  // namespace ure
