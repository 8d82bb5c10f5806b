/*
 * Measures, reads and counts the characters of a document's text for a sentence finder. Positions
 * and lengths are in bytes and a code takes two, so the walks move in steps of 2. The public
 * methods get their codes through CodeAt, which serves them from one cached chunk, and ask the
 * scripts information which codes end a character.
 */
#include "fenkbrowser/sentences/fenkdocumentcontroller.h"

#include <algorithm>

#include "fenkbase/document/document.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {
namespace {

// Codes read at a time: a walk over a paragraph reads each chunk once.
constexpr uint32_t kChunkCodes = 512;
constexpr char16_t kSpanOpen = 0xFBE4;
constexpr char16_t kSpanClose = 0xFBE5;
constexpr char16_t kSpanMarkup = 393;
constexpr char16_t kSpanDocumentMarkup = 2164;

}  // namespace

CFENKDocumentController::CFENKDocumentController(IDocument* document, bool markupSpansAsCharacters)
    : m_document(document),
      m_scripts(CFENKSystemObjectsProvider::GetScriptsInfo()),
      m_markupSpansAsCharacters(markupSpansAsCharacters),
      m_textEnd(document->GetTextLength()) {}

// The closing code is counted because the position advances before the test. Codes 0xFBE4, 393,
// one other and 0xFBE5 give 8 bytes.
int32_t CFENKDocumentController::MarkupSpanLength(int64_t position) {
  char16_t code = 0;
  if (position + 4 > m_textEnd || !CodeAt(position, code) || code != kSpanOpen) return 0;
  if (!CodeAt(position + 2, code) || (code != kSpanMarkup && code != kSpanDocumentMarkup)) return 0;
  int64_t at = position + 4;
  while (at + 2 <= m_textEnd && CodeAt(at, code)) {
    at += 2;
    if (code == kSpanClose) break;
  }
  return static_cast<int32_t>(at - position);
}

// Callers check first that the whole code lies before m_textEnd; a position well past it would
// make the chunk size negative. A chunk of 512 codes from byte 1000 serves positions up to 2022,
// and 2024 loads the next.
bool CFENKDocumentController::CodeAt(int64_t position, char16_t& code) {
  const int64_t distance = position - m_chunkStart;
  if (m_chunkStart < 0 || distance < 0 || distance % 2 != 0 ||
      distance / 2 >= static_cast<int64_t>(m_chunk.size())) {
    m_chunkStart = position;
    m_chunk.resize(static_cast<size_t>(std::min<int64_t>(kChunkCodes, (m_textEnd - position) / 2)));
    const uint32_t read =
        m_chunk.empty()
            ? 0
            : m_document->ReadText(m_chunk.data(), static_cast<uint32_t>(m_chunk.size()),
                                   static_cast<uint32_t>(position));
    // Cut to what was really read, so that later positions beyond it count as outside the chunk.
    m_chunk.resize(read);
    if (read == 0) {
      // Marks the chunk as invalid, so the next call reads again.
      m_chunkStart = -1;
      return false;
    }
    code = m_chunk[0];
    return true;
  }
  code = m_chunk[static_cast<size_t>(distance / 2)];
  return true;
}

int32_t CFENKDocumentController::GetCharacterLength(int32_t position) {
  if (position < 0 || position >= m_textEnd) return 0;
  if (m_markupSpansAsCharacters) {
    const int32_t span = MarkupSpanLength(position);
    if (span > 0) return span;
  }
  int64_t at = position;
  char16_t code = 0;
  for (; at + 2 <= m_textEnd && CodeAt(at, code); at += 2) {
    if (m_scripts->IsCharacterEnd(code)) return static_cast<int32_t>(at - position + 2);
  }
  // No code up to the end of the text ends a character: the text's end
  // ends it.
  return static_cast<int32_t>(std::max<int64_t>(at - position, 0));
}

// The code just before the position is taken as a character's end unread, hence the initial 2.
// From position 10, with a non-ending code at 6 and an ending one at 4, the result is 4.
int32_t CFENKDocumentController::GetPreviousCharacterLength(int32_t position) {
  int32_t length = 2;
  char16_t code = 0;
  for (int64_t at = static_cast<int64_t>(position) - 4; at >= 0 && at + 2 <= m_textEnd; at -= 2) {
    if (!CodeAt(at, code) || m_scripts->IsCharacterEnd(code)) break;
    length += 2;
  }
  return length;
}

// The range is in bytes but the result in codes: 0 to 10 yields 5 when the text is long enough.
int32_t CFENKDocumentController::ReadRange(int32_t start, int32_t end, CFENKString& text) {
  text.clear();
  if (start < 0 || end <= start) return 0;
  const int64_t stop = std::min<int64_t>(end, m_textEnd);
  char16_t code = 0;
  for (int64_t at = start; at + 2 <= stop && CodeAt(at, code); at += 2) text.push_back(code);
  return static_cast<int32_t>(text.size());
}

bool CFENKDocumentController::TestPosition(int32_t /*position*/) { return false; }

// Counts ending codes, so codes after the last one in the range add nothing.
int32_t CFENKDocumentController::CountCharacters(int32_t start, int32_t end) {
  CFENKString codes;
  ReadRange(start, end, codes);
  return static_cast<int32_t>(std::count_if(codes.begin(), codes.end(), [this](char16_t code) {
    return m_scripts->IsCharacterEnd(code);
  }));
}

}  // namespace fenk
