/*
 * Finds the bounds of tokens, sentences, paragraphs, blocks and pages in a text of 16-bit codes,
 * and the style of a paragraph. Positions are byte offsets, a code takes 2 bytes with the low one
 * first, and a unit's end lies just behind it. CodeAt reads through one shared buffer, on which
 * the searches rest. Characters are built from codes, tokens from characters and sentences from
 * tokens, whereas paragraphs, pages and blocks search for particular codes. Previous, This and
 * Next turn the start and end functions of a unit into ranges.
 */
#include "fenkbase/document/documenttexttokenizer.h"

#include <algorithm>
#include <array>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "sgutil/streams/streamexceptions.h"
#include "sgutil/streams/streamposition.h"

namespace fenk {

namespace {

constexpr char16_t kParagraphEndCode = 0xFB68;
constexpr char16_t kTokenizerEndCode = 0xFB6A;
constexpr char16_t kPageCode = 0xFBBB;
constexpr std::array<char16_t, 7> kBlockCodes = {0xFAAC, 0xFB40, 0xFB41, 0xFB42,
                                                 0xFB43, 0xFB44, 0xFB45};
constexpr int kDefaultStyle = 27;
// Style codes: the style is the code less the first; the weak ones let the
// scan go on.
constexpr char16_t kFirstParagraphStyleCode = 0xFA80;
constexpr char16_t kLastParagraphStyleCode = 0xFABD;
constexpr char16_t kFirstWeakStyleCode = 0xFAB4;
constexpr char16_t kLastWeakStyleCode = 0xFAB7;
constexpr char16_t kFirstMappedStyleCode = 0xFB40;
constexpr std::array<int, 10> kMappedStyles = {27, 45, 28, 42, 31, 38, 31, 33, 41, 43};
// The style scan looks at so many codes and characters.
constexpr uint32_t kStyleScanCodes = 250;
constexpr uint32_t kStyleScanCharacters = 10;

// Flags of characters, from the language's character information.
constexpr uint32_t kSingleTokenFlag = 0x40000;
constexpr uint32_t kGapFlags = 0x80000 | 0x40;
constexpr uint32_t kControlFlag = 0x2000000;
constexpr uint32_t kSentenceMarkFlag = 0x2000;
constexpr uint32_t kTrailingFlags = 0x10800;
constexpr uint32_t kLeadingFlags = 0x11000;
constexpr uint32_t kTransparentFlags = 0xC00000;

// The text is read through a buffer of this many bytes, half of it kept
// before the position asked for, so that the backward searches profit too.
constexpr uint32_t kBufferBytes = 4096;

bool TokenizerIsDigitCode(char16_t code) { return code >= 0xFA34 && code <= 0xFA3D; }

bool IsParameterCode(char16_t code) {
  switch (code) {
    case 0xFBA2:
    case 0xFA3E:
    case 0xFA3F:
    case 0xFBD1:
    case 0xFBBC:
    case 0xFB9E:
    case 0xFB9F:
    case 0xFBE2:
    case 0xFBBD:
    case 0xFBBB:
    case 0xFBCC:
    case 0xFBF3:
    case 0xFBF4:
      return true;
    default:
      return code >= 0xFBE6 && code <= 0xFBED;
  }
}

// Control codes that may sit inside a gap run.
bool IsRunInternalCode(char16_t code) {
  return (code >= 0xFA80 && code <= 0xFABD) || code == 0xFB67 || code == 0xFBBE;
}

bool IsQuoteLikeCode(char16_t code) { return code == 0xFB4C || code == 0xFB65 || code == 0xFB66; }

// A special code that is text, not control, in a token of its own.
bool IsTextSpecialCode(char16_t code) {
  // IsControlOnly exempts these codes from its range. The paragraph end is among them, so a run of
  // trailing or leading characters does not skip over it as a control code.
  switch (code) {
    case 0xFB68:
    case 0xFB93:
    case 0xFB53:
    case 0xFB55:
    case 0xFB56:
    case 0xFB72:
    case 0xFB73:
    case 0xFB6A:
    case 0xFB66:
    case 0xFB65:
    case 0xFB4C:
    case 0xFB50:
    case 0xFB51:
      return true;
    default:
      return (code >= 0xFB5B && code <= 0xFB62) || (code >= 0xFA40 && code <= 0xFA7D) ||
             (code >= 0xFB40 && code <= 0xFB49);
  }
}

}  // namespace

CDocumentTextTokenizerBase::CDocumentTextTokenizerBase(sgutil::TIRStream<char>& stream,
                                                       uint16_t language)
    : m_stream(stream), m_end(stream.GetLength()) {
  m_context.scriptsInfo = CFENKSystemObjectsProvider::GetScriptsInfo();
  m_context.characterInfo = CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language);
  m_context.blockCodeCount = static_cast<uint32_t>(kBlockCodes.size());
}

void CDocumentTextTokenizerBase::Load(uint32_t position) {
  // Position 10000 gives a start of 7952 and a buffer up to 12048; positions below 2048 give a
  // start of 0.
  m_bufferStart = position - std::min(position, kBufferBytes / 2);
  m_buffer.resize(std::min(kBufferBytes, m_end - m_bufferStart));
  sgutil::SeekToPosition(m_stream, m_bufferStart);
  m_buffer.resize(m_stream.Read(m_buffer.data(), static_cast<uint32_t>(m_buffer.size())));
}

char16_t CDocumentTextTokenizerBase::CodeAt(uint32_t position) {
  if (position > m_end) SG_THROW(sgutil::CStreamSeekOutOfBoundsException);
  if (position == m_end) return 0;
  // The code's second byte is in the buffer when there is one.
  const auto inBuffer = [&] {
    // With a buffer over bytes 0 to 4095, position 4095 forces a reload if the text goes on,
    // because half of the code would be missing. At the end of the text a lone last byte is
    // accepted and read with a high byte of 0.
    return position >= m_bufferStart && position - m_bufferStart < m_buffer.size() &&
           (position - m_bufferStart + 1 < m_buffer.size() ||
            m_bufferStart + m_buffer.size() >= m_end);
  };
  if (!inBuffer()) {
    Load(position);
    if (!inBuffer()) return 0;
  }
  const uint32_t index = position - m_bufferStart;
  const uint32_t high = index + 1 < m_buffer.size() ? m_buffer[index + 1] : 0;
  return static_cast<char16_t>(m_buffer[index] | (high << 8));
}

bool CDocumentTextTokenizerBase::IsCharacterEnd(char16_t code) {
  return m_context.scriptsInfo->IsCharacterEnd(code);
}

uint32_t CDocumentTextTokenizerBase::FlagsOf(char16_t code) {
  return m_context.characterInfo->GetCharacterProperties(code);
}

bool CDocumentTextTokenizerBase::IsBlockCode(char16_t code) const {
  return std::find(kBlockCodes.begin(), kBlockCodes.begin() + m_context.blockCodeCount, code) !=
         kBlockCodes.begin() + m_context.blockCodeCount;
}

uint32_t CDocumentTextTokenizerBase::FindBlockCodeForward(uint32_t position) {
  for (uint32_t at = position; m_end - at >= 2 && at < m_end; at += 2) {
    if (IsBlockCode(CodeAt(at))) return at;
  }
  return m_end;
}

bool CDocumentTextTokenizerBase::FindBlockCodeBackward(uint32_t position, uint32_t& found) {
  // From the code at the position, or the one before it at the end.
  uint32_t at = position >= m_end && position >= 2 ? position - 2 : position;
  // The bound is tested after the look, so the code at 0 is examined too and `at` does not wrap
  // below zero.
  for (;; at -= 2) {
    if (IsBlockCode(CodeAt(at))) {
      found = at;
      return true;
    }
    if (at < 2) return false;
  }
}

bool CDocumentTextTokenizerBase::GetPreviousCharacter(uint32_t position, uint32_t& start,
                                                      uint32_t& end, char16_t& lastCode) {
  if (position > m_end) SG_THROW(sgutil::CStreamSeekOutOfBoundsException);
  if (position < 2) return false;
  // A character is a run of codes closed by one that IsCharacterEnd accepts. The code before the
  // position counts as the last one even if it closes nothing, so a position inside a character
  // yields just the part before it.
  lastCode = CodeAt(position - 2);
  uint32_t at = position - 2;
  while (at >= 2 && !IsCharacterEnd(CodeAt(at - 2))) at -= 2;
  start = at;
  end = position;
  return true;
}

bool CDocumentTextTokenizerBase::GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                                  char16_t& lastCode) {
  if (position > m_end) SG_THROW(sgutil::CStreamSeekOutOfBoundsException);
  // Unlike the backward search this one needs a closing code: codes left over at the end of the
  // text give false, and the arguments keep their values.
  for (uint32_t at = position; m_end - at >= 2; at += 2) {
    const char16_t code = CodeAt(at);
    if (IsCharacterEnd(code)) {
      start = position;
      end = at + 2;
      lastCode = code;
      return true;
    }
  }
  return false;
}

// The loop walks on through run-internal control codes, but the token grows only when a gap
// character follows: gap, control, gap becomes one token, while gap, control, letter leaves the
// token at the first gap.
void CDocumentTextTokenizerBase::ExtendGapRun(SToken& token, bool forward) {
  uint32_t at = forward ? token.end : token.start;
  uint32_t start = 0;
  uint32_t end = 0;
  char16_t code = 0;
  while (forward ? GetNextCharacter(at, start, end, code)
                 : GetPreviousCharacter(at, start, end, code)) {
    const uint32_t flags = FlagsOf(code);
    if ((flags & kGapFlags) != 0) {
      (forward ? token.end : token.start) = forward ? end : start;
    } else if ((flags & kControlFlag) == 0 || !IsRunInternalCode(code)) {
      break;
    }
    at = forward ? end : start;
  }
}

bool CDocumentTextTokenizerBase::PreviousToken(uint32_t position, SToken& token) {
  char16_t code = 0;
  if (!GetPreviousCharacter(position, token.start, token.end, code)) return false;
  // A character's flags are those of its last code. Single characters and gap runs are of kind 1,
  // the rest of kind 0. The flags stay those of the character next to the position even when the
  // run grows.
  token.flags = FlagsOf(code);
  if ((token.flags & kSingleTokenFlag) != 0) {
    token.kind = 1;
    return true;
  }
  if ((token.flags & kGapFlags) == 0) {
    token.kind = 0;
    // Without this step a number would fall apart into separate characters going backward, while
    // NextToken joins it.
    if (TokenizerIsDigitCode(code)) {
      // The whole run of digits, and the parameter code before it.
      uint32_t start = token.end - 2;
      while (start >= 2 && TokenizerIsDigitCode(CodeAt(start - 2))) start -= 2;
      if (start >= 2 && IsParameterCode(CodeAt(start - 2))) start -= 2;
      token.start = start;
    }
    return true;
  }
  token.kind = 1;
  ExtendGapRun(token, false);
  return true;
}

bool CDocumentTextTokenizerBase::NextToken(uint32_t position, SToken& token) {
  char16_t code = 0;
  if (!GetNextCharacter(position, token.start, token.end, code)) return false;
  token.flags = FlagsOf(code);
  if ((token.flags & kSingleTokenFlag) != 0) {
    token.kind = 1;
  } else if ((token.flags & kGapFlags) == 0) {
    token.kind = 0;
  } else {
    token.kind = 1;
    ExtendGapRun(token, true);
  }
  // A parameter or digit code takes the digits after it.
  if (token.start < m_end) {
    const char16_t first = CodeAt(token.start);
    // The first code of the token decides, not the last one that gave the flags. The end is set
    // anew: without digits the token ends right after this code, even where the steps above
    // reached further.
    if (IsParameterCode(first) || TokenizerIsDigitCode(first)) {
      uint32_t end = token.start + 2;
      while (m_end - end >= 2 && end < m_end && TokenizerIsDigitCode(CodeAt(end))) end += 2;
      token.end = end;
    }
  }
  return true;
}

bool CDocumentTextTokenizerBase::GetPreviousToken(uint32_t position, uint32_t& start, uint32_t& end,
                                                  uint32_t& flags, int& kind) {
  SToken token;
  if (!PreviousToken(position, token)) return false;
  start = token.start;
  end = token.end;
  flags = token.flags;
  kind = token.kind;
  return true;
}

bool CDocumentTextTokenizerBase::GetNextToken(uint32_t position, uint32_t& start, uint32_t& end,
                                              uint32_t& flags, int& kind) {
  SToken token;
  if (!NextToken(position, token)) return false;
  start = token.start;
  end = token.end;
  flags = token.flags;
  kind = token.kind;
  return true;
}

bool CDocumentTextTokenizerBase::IsControlOnly(const SToken& token) {
  if (token.end - token.start == 2) {
    const char16_t code = CodeAt(token.start);
    return code >= 0xFA00 && code <= 0xFBFF && !IsTextSpecialCode(code);
  }
  // Longer tokens count only by these two first codes. 0xFBBB alone is control, but 0xFBBB with a
  // digit behind it is not, and so it can end a run in TakeForward or TakeBackward.
  if (token.end - token.start >= 4) {
    const char16_t first = CodeAt(token.start);
    return first == 0xFB6D || first == 0xFBB4;
  }
  return false;
}

bool CDocumentTextTokenizerBase::IsTrailingCode(char16_t code) {
  return HasFlags(code, kTrailingFlags) || IsQuoteLikeCode(code);
}

bool CDocumentTextTokenizerBase::IsLeadingCode(char16_t code) {
  return HasFlags(code, kLeadingFlags);
}

// Returns the end of the last accepted token, or `from` if there was none. Transparent tokens and
// control codes are passed over but included only if an accepted token follows: for accepted,
// control, accepted, refused the result lies behind the third token.
uint32_t CDocumentTextTokenizerBase::TakeForward(uint32_t from, uint32_t limit, FTakes takes) {
  uint32_t taken = from;
  SToken token;
  for (uint32_t at = from; at < m_end && NextToken(at, token); at = token.end) {
    if ((token.flags & kTransparentFlags) == 0) {
      if ((this->*takes)(LastCode(token))) {
        taken = token.end;
      } else if (!IsControlOnly(token)) {
        break;
      }
    }
    // The limit works only where a token ends exactly on it, and the token ending there has
    // already been judged. GetSentenceStart therefore caps the result itself.
    if (token.end == limit) break;
  }
  return taken;
}

uint32_t CDocumentTextTokenizerBase::TakeBackward(uint32_t from, uint32_t limit, FTakes takes) {
  uint32_t taken = from;
  SToken token;
  // A token that starts at the limit is left alone, so GetSentenceEnd does not lose its result to
  // a move back to the position it was given.
  for (uint32_t at = from; at > 0 && PreviousToken(at, token) && token.start != limit;
       at = token.start) {
    if ((token.flags & kTransparentFlags) == 0) {
      if ((this->*takes)(LastCode(token))) {
        taken = token.start;
      } else if (!IsControlOnly(token)) {
        break;
      }
    }
  }
  return taken;
}

uint32_t CDocumentTextTokenizerBase::GetSentenceStart(uint32_t position) {
  if (position == 0) return 0;
  uint32_t current = position;
  SToken token;
  // Back to the sentence mark before the position.
  bool markFound = false;
  bool leadingMark = false;
  // On leaving at a mark, `current` is still the start of the token after it, which is where the
  // sentence begins unless the mark is a leading one. Without a mark the walk goes on to the start
  // of the text.
  while (PreviousToken(current, token)) {
    const char16_t last = LastCode(token);
    if (token.kind == 0 && HasFlags(last, kSentenceMarkFlag)) {
      markFound = true;
      leadingMark = HasFlags(last, kLeadingFlags);
      if (leadingMark) current = token.start;
      break;
    }
    current = token.start;
  }
  if (markFound) {
    // A mark that belongs to the sentence after it: trailing characters
    // before it go with it.
    if (leadingMark)
      current = TakeBackward(current, kNoLimit, &CDocumentTextTokenizerBase::IsTrailingCode);
    // Characters that belong to the sentence before stay with it.
    current = TakeForward(current, position, &CDocumentTextTokenizerBase::IsTrailingCode);
  }
  // TakeForward can step over the position inside a longer token, and a start behind the position
  // would not contain it.
  return current < position ? current : position;
}

uint32_t CDocumentTextTokenizerBase::GetSentenceEnd(uint32_t position) {
  uint32_t current = position;
  SToken token;
  bool markFound = false;
  while (NextToken(current, token)) {
    const char16_t last = LastCode(token);
    if (token.kind == 0 && HasFlags(last, kSentenceMarkFlag)) {
      // A mark that is not a trailing code leaves `current` before it, so the mark opens the next
      // sentence.
      markFound = true;
      // Trailing characters after the mark end the sentence with it.
      if (IsTrailingCode(last)) {
        current = TakeForward(token.end, m_end, &CDocumentTextTokenizerBase::IsTrailingCode);
      }
      break;
    }
    current = token.end;
  }
  // Leading characters before the end belong to the next sentence.
  if (markFound)
    current = TakeBackward(current, position, &CDocumentTextTokenizerBase::IsLeadingCode);
  // For a position before m_end the result lies behind it in every case, so stepping from end to
  // end reaches m_end. Codes left over without a closing one become a last sentence of their own.
  if (current > position) return current;
  if (position >= m_end) return position;
  // A sentence that ended already: at least the character at the position,
  // or the rest of the text when no character ends in it.
  uint32_t start = 0;
  uint32_t end = 0;
  char16_t code = 0;
  return GetNextCharacter(position, start, end, code) ? end : m_end;
}

// The start of the unit at the position is the end of the one before, and end - 2 is the last code
// of that one. With paragraphs 0 to 10 and 10 to 20, position 14 gives 10, then 0. outEnd may be
// written even when the result is false.
bool CDocumentTextTokenizerBase::Previous(FBoundary start, uint32_t position, uint32_t& outStart,
                                          uint32_t& outEnd) {
  if (position == 0) return false;
  const uint32_t end = (this->*start)(position);
  outEnd = end;
  // A unit that starts at 0 has none before it; an odd position can give
  // a start of 1, before which no code lies either.
  if (end < 2) return false;
  outStart = (this->*start)(end - 2);
  return true;
}

bool CDocumentTextTokenizerBase::This(FBoundary start, FBoundary end, uint32_t position,
                                      uint32_t& outStart, uint32_t& outEnd) {
  if (position >= m_end) return false;
  outStart = (this->*start)(position);
  outEnd = (this->*end)(position);
  return true;
}

bool CDocumentTextTokenizerBase::Next(FBoundary end, uint32_t position, uint32_t& outStart,
                                      uint32_t& outEnd) {
  const uint32_t start = (this->*end)(position);
  outStart = start;
  if (start >= m_end) return false;
  outEnd = (this->*end)(start);
  return true;
}

bool CDocumentTextTokenizerBase::GetPreviousBlock(uint32_t position, uint32_t& start,
                                                  uint32_t& end) {
  // The pointers name members of the interface, so the calls dispatch to the overrides in
  // CDocumentTextTokenizer, which defines blocks, paragraphs and pages.
  return Previous(&IDocumentTextTokenizer::GetBlockStart, position, start, end);
}

bool CDocumentTextTokenizerBase::GetBlock(uint32_t position, uint32_t& start, uint32_t& end) {
  return This(&IDocumentTextTokenizer::GetBlockStart, &IDocumentTextTokenizer::GetBlockEnd,
              position, start, end);
}

bool CDocumentTextTokenizerBase::GetNextBlock(uint32_t position, uint32_t& start, uint32_t& end) {
  return Next(&IDocumentTextTokenizer::GetBlockEnd, position, start, end);
}

bool CDocumentTextTokenizerBase::GetPreviousParagraph(uint32_t position, uint32_t& start,
                                                      uint32_t& end) {
  return Previous(&IDocumentTextTokenizer::GetParagraphStart, position, start, end);
}

bool CDocumentTextTokenizerBase::GetParagraph(uint32_t position, uint32_t& start, uint32_t& end) {
  return This(&IDocumentTextTokenizer::GetParagraphStart, &IDocumentTextTokenizer::GetParagraphEnd,
              position, start, end);
}

bool CDocumentTextTokenizerBase::GetNextParagraph(uint32_t position, uint32_t& start,
                                                  uint32_t& end) {
  return Next(&IDocumentTextTokenizer::GetParagraphEnd, position, start, end);
}

bool CDocumentTextTokenizerBase::GetPreviousSentence(uint32_t position, uint32_t& start,
                                                     uint32_t& end) {
  return Previous(&IDocumentTextTokenizer::GetSentenceStart, position, start, end);
}

bool CDocumentTextTokenizerBase::GetSentence(uint32_t position, uint32_t& start, uint32_t& end) {
  return This(&IDocumentTextTokenizer::GetSentenceStart, &IDocumentTextTokenizer::GetSentenceEnd,
              position, start, end);
}

bool CDocumentTextTokenizerBase::GetNextSentence(uint32_t position, uint32_t& start,
                                                 uint32_t& end) {
  return Next(&IDocumentTextTokenizer::GetSentenceEnd, position, start, end);
}

bool CDocumentTextTokenizerBase::GetPreviousPage(uint32_t position, uint32_t& start,
                                                 uint32_t& end) {
  return Previous(&IDocumentTextTokenizer::GetPageStart, position, start, end);
}

bool CDocumentTextTokenizerBase::GetPage(uint32_t position, uint32_t& start, uint32_t& end) {
  return This(&IDocumentTextTokenizer::GetPageStart, &IDocumentTextTokenizer::GetPageEnd, position,
              start, end);
}

bool CDocumentTextTokenizerBase::GetNextPage(uint32_t position, uint32_t& start, uint32_t& end) {
  return Next(&IDocumentTextTokenizer::GetPageEnd, position, start, end);
}

int CDocumentTextTokenizerBase::GetParagraphStyle(uint32_t position) {
  int style = kDefaultStyle;
  FindParagraphStyle(GetParagraphStart(position), style);
  return style;
}

bool CDocumentTextTokenizerBase::FindParagraphStyle(uint32_t paragraphStart, int& style) {
  if (paragraphStart > m_end) SG_THROW(sgutil::CStreamSeekOutOfBoundsException);
  std::array<char16_t, kStyleScanCodes> codes{};
  uint32_t count = 0;
  for (; count < kStyleScanCodes && m_end - paragraphStart >= 2 * (count + 1); ++count) {
    codes[count] = CodeAt(paragraphStart + 2 * count);
  }
  bool found = false;
  uint32_t at = 0;
  // The last code of each character decides. Weak and mapped codes are remembered and the scan
  // goes on, so a later code replaces them; another style code ends it. 0xFAB4 followed by 0xFA82
  // gives style 52, then 2, and stops. If nothing is found, `style` keeps the caller's value.
  for (uint32_t character = 0; character < kStyleScanCharacters && at < count; ++character) {
    const uint32_t length = m_context.scriptsInfo->GetFirstCharacterLength(&codes[at], count - at);
    if (length == 0) break;
    at += length;
    const char16_t code = codes[at - 1];
    if (code == kParagraphEndCode || code == kTokenizerEndCode) break;
    if (code >= kFirstParagraphStyleCode && code <= kLastParagraphStyleCode) {
      style = code - kFirstParagraphStyleCode;
      found = true;
      if (code < kFirstWeakStyleCode || code > kLastWeakStyleCode) break;
    } else if (code >= kFirstMappedStyleCode &&
               code < kFirstMappedStyleCode + kMappedStyles.size()) {
      style = kMappedStyles[code - kFirstMappedStyleCode];
      found = true;
    }
  }
  return found;
}

// A block starts with the paragraph that holds a block code, even when the code is in the middle
// of it. So the paragraph at the position is the start if it holds such a code before or after the
// position; otherwise it is the paragraph of the nearest earlier code, or 0 without one.
uint32_t CDocumentTextTokenizer::GetBlockStart(uint32_t position) {
  if (position == 0) return 0;
  const uint32_t paragraphStart = GetParagraphStart(position);
  uint32_t blockCode = 0;
  const bool found = FindBlockCodeBackward(position, blockCode);
  if (found && paragraphStart < blockCode) return paragraphStart;
  if (FindBlockCodeForward(position) < GetParagraphEnd(position)) return paragraphStart;
  // With paragraphs starting at 0, 10 and 20 and a block code at 12, position 24 finds 12, and the
  // block starts at 10.
  return found ? GetParagraphStart(blockCode) : 0;
}

uint32_t CDocumentTextTokenizer::GetBlockEnd(uint32_t position) {
  const uint32_t paragraphEnd = GetParagraphEnd(position);
  uint32_t at = position;
  // Block codes in the paragraph at the position belong to this block, so the search continues
  // until it passes the end of that paragraph. With paragraphs starting at 10 and 20 and codes at
  // 12 and 22, position 14 leads to 22 and the block ends at 20.
  while (at < paragraphEnd) {
    // Without this step FindBlockCodeForward would return the same position again and the loop
    // would not end.
    if (IsBlockCode(CodeAt(at))) at += 2;
    at = FindBlockCodeForward(at);
  }
  return at >= End() ? End() : GetParagraphStart(at);
}

uint32_t CDocumentTextTokenizer::GetParagraphStart(uint32_t position) {
  if (position > End()) SG_THROW(sgutil::CStreamSeekOutOfBoundsException);
  uint32_t at = position;
  while (at >= 2 && CodeAt(at - 2) != kParagraphEndCode) at -= 2;
  return at;
}

uint32_t CDocumentTextTokenizer::GetParagraphEnd(uint32_t position) {
  if (position > End()) SG_THROW(sgutil::CStreamSeekOutOfBoundsException);
  for (uint32_t at = position; End() - at >= 2; at += 2) {
    // The end code belongs to the paragraph it closes, hence the 2 bytes added.
    if (CodeAt(at) == kParagraphEndCode) return at + 2;
  }
  return End();
}

uint32_t CDocumentTextTokenizer::GetPageStart(uint32_t position) {
  if (position == 0) return 0;
  if (position > End()) SG_THROW(sgutil::CStreamSeekOutOfBoundsException);
  // From the code at the position, or the one before it at the end.
  uint32_t at = position == End() ? position - std::min<uint32_t>(position, 2) : position;
  // A page code is the first code of its page, so a position on one is its own start. The text
  // before the first page code forms a page from 0.
  for (;; at -= 2) {
    if (CodeAt(at) == kPageCode) return at;
    if (at < 2) return 0;
  }
}

uint32_t CDocumentTextTokenizer::GetPageEnd(uint32_t position) {
  if (position >= End()) {
    if (position > End()) SG_THROW(sgutil::CStreamSeekOutOfBoundsException);
    return End();
  }
  // The page code at the position opens this page and must be stepped over: with page codes at 0
  // and 40, position 0 searches from 2 and ends at 40, not at 0.
  uint32_t at = CodeAt(position) == kPageCode ? position + 2 : position;
  for (; End() - at >= 2 && at < End(); at += 2) {
    if (CodeAt(at) == kPageCode) return at;
  }
  return End();
}

}  // namespace fenk
