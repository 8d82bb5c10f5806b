/*
 * Keeps a document in memory as one run of codes and sets up a session with fonts to print it.
 * Positions and paragraph ends are byte offsets, two per code, and the paragraph queries all
 * search the sorted list of ends. The session object installs the sample unit, starts the system
 * and opens the session in that order, then fills the font map that its deciders use.
 */
#include "printfixture/printfixture.h"

#include <algorithm>
#include <cstring>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/sessions/sessionmanager.h"

namespace printfixture {
namespace {

constexpr char16_t kParagraphEnd = 0xFB68;

}  // namespace

CTextDocument::CTextDocument(const std::vector<std::u16string>& paragraphs, uint16_t language)
    : m_properties({}, {}, {}, {}, {}, {}, {}, {}, false, language, fenk::CModificationInfo()) {
  for (const std::u16string& paragraph : paragraphs) {
    m_codes += fenk::WStringToFENK(paragraph, 0, 0);
    m_codes += kParagraphEnd;
    // The end lies just after the paragraph-end code, so it is also the start of the next
    // paragraph.
    m_ends.push_back(static_cast<uint32_t>(2 * m_codes.size()));
  }
}

CTextDocument* CTextDocument::FromCodes(const std::u16string& codes, const std::vector<int>& styles,
                                        uint16_t language) {
  auto* document = new CTextDocument({}, language);
  document->m_codes = codes;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == kParagraphEnd) document->m_ends.push_back(static_cast<uint32_t>(2 * (i + 1)));
  }
  // Closes a last paragraph that has no end code: with codes a, b, 0xFB68, c the ends are 6 and 8.
  // Empty text gets a single end at 0.
  if (document->m_ends.empty() || document->m_ends.back() != 2 * codes.size()) {
    document->m_ends.push_back(static_cast<uint32_t>(2 * codes.size()));
  }
  document->m_styles = styles;
  // The document is allocated with new and handed over as a raw pointer, so the caller takes
  // ownership.
  return document;
}

int CTextDocument::GetParagraphStyle(uint32_t position) {
  // Finds the first end beyond the position, so a position equal to an end belongs to the next
  // paragraph. With ends 6 and 8, position 4 is paragraph 0 and position 6 is paragraph 1.
  // Paragraphs without a given style get 27.
  const auto at = std::upper_bound(m_ends.begin(), m_ends.end(), position);
  const size_t index = static_cast<size_t>(at - m_ends.begin());
  return index < m_styles.size() ? m_styles[index] : 27;
}

uint32_t CTextDocument::ReadText(char16_t* buffer, uint32_t count, uint32_t position) {
  ++m_reads;
  // The position is in bytes but count and the result are in codes; an odd position is rounded
  // down to its code. The call is counted even when it returns nothing.
  const size_t first = position / 2;
  if (first >= m_codes.size()) return 0;
  const size_t n = std::min<size_t>(count, m_codes.size() - first);
  std::copy_n(m_codes.data() + first, n, buffer);
  return static_cast<uint32_t>(n);
}

// Here count, position and result are all bytes, and the call does not add to the read count.
uint32_t CTextDocument::ReadBytes(void* buffer, uint32_t count, uint32_t position) {
  const size_t size = 2 * m_codes.size();
  if (position >= size) return 0;
  const size_t n = std::min<size_t>(count, size - position);
  std::memcpy(buffer, reinterpret_cast<const char*>(m_codes.data()) + position, n);
  return static_cast<uint32_t>(n);
}

uint32_t CTextDocument::GetParagraphStart(uint32_t position) {
  const auto at = std::upper_bound(m_ends.begin(), m_ends.end(), position);
  return at == m_ends.begin() ? 0 : *(at - 1);
}

uint32_t CTextDocument::GetParagraphEnd(uint32_t position) {
  const auto at = std::upper_bound(m_ends.begin(), m_ends.end(), position);
  // At or past the last end there is no paragraph left, so the text length is returned.
  return at == m_ends.end() ? GetTextLength() : *at;
}

CPrintSession::CPrintSession(const std::u16string& name) : m_name(name) {
  fenkunit::InstallSampleUnit(m_unit, name);
  fenk::InitializeFENKSystem();
  m_holder.Open(name);
  m_map = sgutil::TMngPointer<fenk::IFontScriptMap>(new fenk::CFontScriptMap());
  for (uint32_t variant = 0; variant < 4; ++variant) {
    for (const uint32_t script : {9u, 26u, 7u, 8u}) {
      fenk::CFontInfo font;
      // The variant picks both the font's style and its slot in the map, which fills four variants
      // for each of the four scripts.
      font.SetFontByName(u"DejaVu Sans", static_cast<int32_t>(variant));
      m_map->SetFontInfo(script, variant, font);
    }
  }
}

CPrintSession::~CPrintSession() {
  // This body runs before the members are destroyed, so the shared character cache is reset and
  // the session shut down while m_holder and m_unit still exist. The check skips a session that is
  // no longer initialised.
  fenk::ResetSharedCharacterCache();
  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(m_name);
  if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
}

sgutil::TMngPointer<fenk::IFontInfoDecider> CPrintSession::Decider(uint16_t language) const {
  // Each call makes a new decider, but all of them use the session's one font map.
  return sgutil::TMngPointer<fenk::IFontInfoDecider>(new fenk::CFontInfoDecider(m_map, language));
}

sgutil::TMngPointer<fenk::ITextLinkProvider> NoLinks() {
  return sgutil::TMngPointer<fenk::ITextLinkProvider>(new fenk::CTextLinkProviderAdapter());
}

}  // namespace printfixture
