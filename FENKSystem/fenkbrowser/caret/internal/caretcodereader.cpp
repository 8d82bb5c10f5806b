/*
 * Serves a document's codes one at a time from a small buffer that is refilled when a position
 * falls outside it. The bounds and the scripts information are taken at construction, so a reader
 * does not notice a document that changes during its life.
 */
#include "fenkbrowser/caret/internal/caretcodereader.h"

#include <algorithm>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkbrowser/model/browserdocument.h"

namespace fenk::internal {

// An end below the start is raised to the start, so the range is empty instead of wrapping.
CCaretCodeReader::CCaretCodeReader(IBrowserDocument& document)
    : m_document(document),
      m_scripts(CFENKSystemObjectsProvider::GetScriptsInfo()),
      m_start(document.GetStartPosition()),
      m_end(std::max(document.GetStartPosition(), document.GetEndPosition())) {}

char16_t CCaretCodeReader::CodeAt(uint32_t position) {
  if (!InRange(position)) return 0;
  const auto inBuffer = [&] {
    return m_bufferCount > 0 && position >= m_bufferStart &&
           (position - m_bufferStart) / 2 < m_bufferCount;
  };
  if (!inBuffer()) {
    // Centred on the position, so that walks in either direction profit,
    // and kept inside the range and on the parity of the position.
    uint32_t from = position - std::min(position - m_start, kBufferCodes);
    if ((position - from) % 2 != 0) ++from;
    // At position 500 of a long document that starts at 0, from is 372 and 128 codes reach to 628:
    // 64 codes before the position and 64 from it on.
    const uint32_t codes = std::min<uint32_t>(kBufferCodes, (m_end - from) / 2);
    m_bufferStart = from;
    m_bufferCount = std::min(m_document.ReadText(m_buffer, codes, from), codes);
    if (!inBuffer()) return 0;
  }
  return m_buffer[(position - m_bufferStart) / 2];
}

// Without scripts information each code counts as a character of its own.
bool CCaretCodeReader::EndsCharacter(char16_t code) const {
  return m_scripts == nullptr || m_scripts->IsCharacterEnd(code);
}

}  // namespace fenk::internal
