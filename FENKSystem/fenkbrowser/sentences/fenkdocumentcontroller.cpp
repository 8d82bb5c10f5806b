#include "fenkbrowser/sentences/fenkdocumentcontroller.h"

#include <algorithm>
#include <array>

#include "fenkbase/document/document.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/iscriptsinfo.h"

namespace fenk {
namespace {

// Codes read at a time while looking for a character's end: most
// characters are one code, a few carry attribute codes before it.
constexpr uint32_t kReadAhead = 16;

}  // namespace

CFENKDocumentController::CFENKDocumentController(IDocument* document)
    : m_document(document),
      m_scripts(CFENKSystemObjectsProvider::GetScriptsInfo()),
      m_textEnd(document->GetTextLength()) {}

int32_t CFENKDocumentController::GetCharacterLength(int32_t position) {
  if (position < 0 || position >= m_textEnd) return 0;
  std::array<char16_t, kReadAhead> codes{};
  int64_t at = position;
  while (at + 1 < m_textEnd) {
    const uint32_t wanted = static_cast<uint32_t>(
        std::min<int64_t>(kReadAhead, (m_textEnd - at) / 2));
    const uint32_t read = m_document->ReadText(codes.data(), wanted, static_cast<uint32_t>(at));
    if (read == 0) break;
    for (uint32_t i = 0; i < read; ++i) {
      if (m_scripts->IsCharacterEnd(codes[i])) {
        return static_cast<int32_t>(at - position + 2 * (i + 1));
      }
    }
    at += 2 * static_cast<int64_t>(read);
  }
  // No code up to the end of the text ends a character: the text's end
  // ends it.
  return static_cast<int32_t>(std::max<int64_t>(at - position, 0));
}

int32_t CFENKDocumentController::GetPreviousCharacterLength(int32_t position) {
  int32_t length = 2;
  for (int64_t at = static_cast<int64_t>(position) - 4; at >= 0 && at + 1 < m_textEnd; at -= 2) {
    char16_t code = 0;
    if (m_document->ReadText(&code, 1, static_cast<uint32_t>(at)) != 1) break;
    if (m_scripts->IsCharacterEnd(code)) break;
    length += 2;
  }
  return length;
}

int32_t CFENKDocumentController::ReadRange(int32_t start, int32_t end, CFENKString& text) {
  if (start < 0 || end <= start || start >= m_textEnd) {
    text.clear();
    return 0;
  }
  text.resize(static_cast<uint32_t>(end - start) / 2);
  const uint32_t read = text.empty() ? 0
                                     : m_document->ReadText(text.data(),
                                                            static_cast<uint32_t>(text.size()),
                                                            static_cast<uint32_t>(start));
  text.resize(read);
  return static_cast<int32_t>(read);
}

bool CFENKDocumentController::TestPosition(int32_t /*position*/) { return false; }

int32_t CFENKDocumentController::CountCharacters(int32_t start, int32_t end) {
  CFENKString codes;
  ReadRange(start, end, codes);
  return static_cast<int32_t>(std::count_if(codes.begin(), codes.end(), [this](char16_t code) {
    return m_scripts->IsCharacterEnd(code);
  }));
}

}  // namespace fenk
