/*
 * Reduces text code by code to forms that can be compared, and numbers a paragraph's sentences
 * with regard to embedded markup. The reductions share AppendDecomposition, whose false result
 * tells them to write the code itself. For the numbering, UpdateElementStack parses the markup
 * fragments into a stack of open elements, and CLogicalSentenceWalk carries that stack from
 * sentence to sentence. Callers of the walk must get true from Next before they use End or
 * Advance.
 */
#include "ure/search/textcleaning.h"

#include <algorithm>
#include <array>
#include <vector>

#include "fenkbase/document/document.h"
#include "fenkbase/document/documentcodepredicates.h"
#include "fenkbase/document/indexsentences.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/xml/fenkxmlutil.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkboimp/text/fenksaxparser.h"
#include "fenkboimp/text/istringcompare.h"
#include "ure/search/elementstackcontenthandler.h"

namespace fenk {

namespace {

constexpr char16_t kFirstMarkupCode = 64000;
constexpr uint32_t kIgnoredClass = 0x40;
constexpr uint32_t kFlaggedClasses = 0x13800;
constexpr uint16_t kKeepsComposedSequences = 53;
constexpr uint32_t kMaxDecomposition = 10;

ILanguageCharacterInfo& CharacterInfo(uint16_t language) {
  return *CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language);
}

}  // namespace

bool AppendDecomposition(ILanguageCharacterInfo& info, char16_t code, CFENKString& out) {
  if (!info.HasLigatureSplit(code)) return false;
  std::array<char16_t, kMaxDecomposition> parts{};
  uint32_t produced = 0;
  // The produced count is checked against the buffer's ten codes before it serves as a length.
  // Nothing has been appended when this fails, so the caller can still write the code unchanged.
  if (!info.GetLigatureSplit(code, parts.data(), kMaxDecomposition, produced) || produced < 2 ||
      produced > kMaxDecomposition) {
    return false;
  }
  out.append(parts.data(), produced);
  return true;
}

CFENKString SimplifyText(uint16_t language, const CFENKString& text) {
  ILanguageCharacterInfo& info = CharacterInfo(language);
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  CFENKString out;
  out.reserve(text.size());
  for (const char16_t code : text) {
    // Has to come before the markup test: the regular space 0xFB61 is 64353, itself above 64000,
    // so blanks of that kind would vanish if the test below ran first.
    if (IsWhiteSpaceCode(code)) out += fenk::kRegularSpaceCode;
    if (code >= kFirstMarkupCode) continue;
    // One set bit is enough to drop the code: the mask joins bit 6 (0x40) with bits 11, 12, 13 and
    // 16 (0x13800).
    if ((info.GetCharacterProperties(code) & (kIgnoredClass | kFlaggedClasses)) != 0) continue;
    if (scripts.HasScript(code) && scripts.GetBaseScriptOfCode(code) == 2) continue;
    // The parts of a decomposition are appended as they come; the tests above are applied to the
    // original code, not to its parts.
    if (!AppendDecomposition(info, code, out)) out += code;
  }
  // Only the ends are trimmed. Blanks in a row inside the text stay as many as they were.
  out.TrimWhiteSpace();
  return out;
}

// A code with a decomposition is written as that decomposition wherever it
// stands in its segment: the codes before it are not spelt out again, and
// the same character reads the same at a segment's start and inside one.
CFENKString ExpandDecompositions(uint16_t language, const CFENKString& text) {
  ILanguageCharacterInfo& info = CharacterInfo(language);
  CFENKString out;
  out.reserve(text.size());
  for (const char16_t code : text) {
    if (!AppendDecomposition(info, code, out)) out += code;
  }
  return out;
}

CFENKString ReduceComposedSequences(uint16_t language, const CFENKString& text) {
  if (language == kKeepsComposedSequences) return text;
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  IStringCompare* compare = CFENKSystemObjectsProvider::GetStringCompare(language);
  CFENKString out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (!scripts.IsDiacritic(text[i])) {
      out += text[i++];
      continue;
    }
    const uint32_t remaining = static_cast<uint32_t>(text.size() - i);
    // Cut to the codes that are left, so that neither the comparison nor the append below reads
    // past the end of the text.
    const uint32_t length =
        std::min(scripts.GetFirstCharacterLength(text.data() + i, remaining), remaining);
    // The diacritic is dropped here. Stepping by one instead of by length keeps the loop moving
    // even when the length is 0.
    if (length < 2) {
      ++i;
      continue;
    }
    // With length 3, all three codes are compared with the third alone; on a tie only the third is
    // written.
    const char16_t* sequence = text.data() + i;
    // A language without a collation keeps its sequences whole.
    // A sequence whose letters rank as its last code's compares as that code.
    if (compare != nullptr &&
        compare->CompareCharacters(sequence, length, sequence + length - 1, 1) == 0) {
      out += sequence[length - 1];
    } else {
      out.append(sequence, length);
    }
    i += length;
  }
  return out;
}

bool UpdateElementStack(const CFENKString& text, uint32_t from, uint32_t to,
                        std::vector<std::u16string>& stack) {
  constexpr char16_t kFragmentOpen = 0xFBE4;
  constexpr char16_t kFragmentClose = 0xFBE5;
  const std::size_t end = std::min<std::size_t>(to, text.size());
  ure::CElementStackContentHandler handler(stack);
  std::size_t search = from;
  while (search < end) {
    const std::size_t open = text.find(kFragmentOpen, search);
    // With end 20, an opening at 15 is still taken, while one at 16 ends the scan.
    if (open == CFENKString::npos || open + 5 > end) return true;
    // The scan resumes just behind the opening code, not behind the fragment's close, so a further
    // opening within the fragment is examined too.
    search = open + 1;
    if (search >= text.size() ||
        (text[search] != kMarkupOpen && text[search] != kDocumentMarkupOpen)) {
      continue;
    }
    // Searched through the whole text, not just up to end: a fragment that begins inside the range
    // may close beyond it.
    const std::size_t close = text.find(kFragmentClose, search);
    if (close == CFENKString::npos) return false;
    // Each fragment gets a new parser; what carries over between fragments is the handler and its
    // stack, so an element may open in one fragment and close in a later one.
    CFENKSAXParser parser;
    parser.Parse(FENKXMLUtil::ToXMLText(CFENKString(text.substr(search, close - search)), true),
                 handler);
  }
  return true;
}

namespace {

// The document's codes in [from, to).
CFENKString ReadCodes(IDocument& document, uint32_t from, uint32_t to) {
  // Positions count bytes and a code takes two: from 10 to 30 makes room for 10 codes. The range
  // must not be reversed, since the unsigned difference would wrap.
  std::u16string codes((to - from) / 2, u'\0');
  codes.resize(document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), from));
  return CFENKString(codes);
}

bool HoldsMarkup(const CFENKString& text) {
  // The bound i + 1 < size leaves room for the second code of the pair and also holds for an empty
  // text, where size - 1 would wrap.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == 0xFBE4 && (text[i + 1] == kMarkupOpen || text[i + 1] == kDocumentMarkupOpen)) {
      return true;
    }
  }
  return false;
}

// Walks a paragraph's sentences in order, keeping the element stack, so
// that each sentence's logical number (the count of sentences before it
// that end outside every element) is known without walking again.
class CLogicalSentenceWalk {
 public:
  // The walk has to begin at a paragraph start, because it sets out with number 0 and no open
  // elements.
  CLogicalSentenceWalk(IDocument& document, uint32_t paragraphStart)
      : m_document(document), m_textLength(document.GetTextLength()), m_start(paragraphStart) {}

  // Takes the next sentence; false when there is none.
  bool Next() {
    if (m_start >= m_textLength) return false;
    const uint32_t end = FindIndexSentenceEnd(m_document, m_start);
    // An end that does not lie past the start would leave Advance standing still and its callers
    // looping without end.
    if (end <= m_start) return false;
    m_end = end;
    return true;
  }
  uint32_t Start() const { return m_start; }
  uint32_t End() const { return m_end; }
  // The logical number of the sentence taken.
  uint32_t Number() const { return m_number; }
  // Passes over the sentence taken.
  void Advance() {
    UpdateElementStack(ReadCodes(m_document, m_start, m_end), 0, (m_end - m_start) / 2, m_stack);
    // Counted after the sentence's own markup is applied. If sentence A opens an element, B lies
    // inside and C closes it, the stack is empty again only after C: A, B and C all have number 0
    // and the next sentence has 1.
    if (m_stack.empty()) ++m_number;
    m_start = m_end;
  }

 private:
  IDocument& m_document;
  uint32_t m_textLength;
  uint32_t m_start;
  uint32_t m_end = 0;
  uint32_t m_number = 0;
  std::vector<std::u16string> m_stack;
};

}  // namespace

uint32_t GetLogicalSentenceNumber(IDocument& document, uint32_t position) {
  const uint32_t paragraphStart = document.GetParagraphStart(position);
  // Markup behind the position cannot change the count before it, so only the codes up to the
  // position are examined. Without markup the plain number serves and nothing is parsed.
  if (!HoldsMarkup(ReadCodes(document, paragraphStart, position))) {
    return FindIndexSentenceNumber(document, position);
  }
  // A sentence ending exactly at the position is passed over, so the position belongs to the
  // sentence that starts there.
  CLogicalSentenceWalk walk(document, paragraphStart);
  while (walk.Next() && walk.End() <= position) walk.Advance();
  return walk.Number();
}

int64_t FindLogicalSentence(IDocument& document, uint32_t paragraphStart, uint32_t sentence,
                            bool nearest, uint32_t& length) {
  const uint32_t paragraphEnd = document.GetParagraphEnd(paragraphStart);
  CLogicalSentenceWalk walk(document, paragraphStart);
  int64_t start = -1;
  int64_t best = -1;
  // The walk itself knows only the end of the whole text; this test keeps it inside the paragraph.
  while (walk.Start() < paragraphEnd) {
    if (!walk.Next()) {
      if (start >= 0) return start;
      break;
    }
    const uint32_t number = walk.Number();
    if (sentence < number) {
      // The sentence asked for ended before this one.
      length = start >= 0 ? static_cast<uint32_t>(walk.Start() - start) : 0;
      return start;
    }
    const uint32_t s = walk.Start();
    const uint32_t end = walk.End();
    if (sentence == number) {
      if (start < 0) start = s;
      // Without nearest, start stays at the first sentence of this number while the length grows:
      // sentences 100 to 140 and 140 to 200 give start 100, length 100.
      length = static_cast<uint32_t>(end - start);
      // No later sentence of the paragraph can extend the result, so this one's markup need not be
      // parsed.
      if (end >= paragraphEnd) return start;
    } else if (nearest && static_cast<int64_t>(number) > best) {
      length = end - s;
      if (end >= paragraphEnd) return s;
      best = number;
      start = s;
    }
    walk.Advance();
  }
  if (!nearest) return -1;
  length = 0;
  return paragraphStart;
}

}  // namespace fenk
