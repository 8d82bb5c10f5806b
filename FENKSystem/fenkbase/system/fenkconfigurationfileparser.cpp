/*
 * Splits a stream of 16-bit codes into paragraphs and turns the non-blank ones into callbacks.
 * ParseConfigurationFile rewinds the stream and pulls paragraphs through
 * ReadConfigurationParagraph, which drops comments with SkipComment; MatchKeyword then tries the
 * caller's list, and its result decides between the keyword processor, the line processor and a
 * format error. The stream's position carries the progress from one paragraph to the next, so a
 * processor that moves it changes what is read next.
 */
#include "fenkbase/system/fenkconfigurationfileparser.h"

#include <algorithm>
#include <optional>
#include <string>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "sgutil/text/stringutil.h"

namespace fenk {

namespace {

constexpr char16_t kParagraphEndCodes[] = {0xFB68, 0xFB6A, 0xFB93};
constexpr char16_t kCommentStartCode = 0xFB50;
constexpr char16_t kCommentEndCode = 0xFB51;
constexpr char16_t kNumberCode = 0xFB76;
// Initial capacity of the two reused strings, not a limit: a longer paragraph makes them grow.
constexpr std::size_t kReservedCodes = 256;
// The comment's end is searched in blocks of this many bytes.
constexpr uint32_t kSearchBlockBytes = 64;
constexpr int32_t kDefaultConversionMode = 0;

bool IsParagraphEnd(char16_t code) {
  return std::ranges::find(kParagraphEndCodes, code) != std::end(kParagraphEndCodes);
}

// The code at the position; none when fewer than 2 bytes are left.
std::optional<char16_t> ReadCode(sgutil::TIRStream<char>& stream) {
  // Unsigned, because a signed byte of 0x80 or more would be sign-extended and spoil the high half
  // of the code.
  unsigned char bytes[2];
  if (stream.Read(bytes, 2) != 2) return std::nullopt;
  return static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
}

// Moves past the next comment end code, searching from the position.
void SkipComment(sgutil::TIRStream<char>& stream) {
  unsigned char block[kSearchBlockBytes];
  for (;;) {
    // Each block's start is kept because the read usually runs past the end code. With a block
    // read from 10 and the end code at offset 6, the seek goes to 18, the first byte after that
    // code.
    const uint32_t start = stream.GetPosition();
    const uint32_t read = stream.Read(block, kSearchBlockBytes);
    for (uint32_t at = 0; at + 2 <= read; at += 2) {
      if ((block[at] | (block[at + 1] << 8)) == kCommentEndCode) {
        stream.Seek(static_cast<int32_t>(start + at + 2), sgutil::kSeekFromBegin);
        return;
      }
    }
    // A full block without the end code leads to another read; a short one means the stream is
    // exhausted. The block size must stay even, or codes would be split between blocks.
    if (read < kSearchBlockBytes) {
      SG_THROW(CFENKConfigurationFileInvalidFormat, u"Comment end symbol is missing.");
    }
  }
}

// The length counts codes of the paragraph, from the keyword's first code to its last, with the
// digits actually read in place of the marker.
struct SMatch {
  std::size_t length;
  int32_t number;
};

// The keyword's match at start, as the format reads keywords.
std::optional<SMatch> MatchKeyword(const CFENKString& paragraph, std::size_t start,
                                   const CFENKString& keyword) {
  const std::u16string_view text = std::u16string_view(paragraph).substr(start);
  const std::size_t marker = keyword.find(kNumberCode);
  if (marker == CFENKString::npos) {
    if (!text.starts_with(keyword)) return std::nullopt;
    return SMatch{keyword.size(), 0};
  }
  const std::u16string_view prefix = std::u16string_view(keyword).substr(0, marker);
  const std::u16string_view suffix = std::u16string_view(keyword).substr(marker + 1);
  if (!text.starts_with(prefix)) return std::nullopt;
  std::size_t used = 0;
  // The number is read at an index into the whole paragraph, while text begins at start. For a
  // prefix of 3 codes, the number 12 in two codes and a suffix of 1 code, used is 2 and the match
  // is 6 codes long.
  const int32_t number = FENKStringToLongAt(paragraph, start + prefix.size(), used);
  if (!text.substr(prefix.size() + used).starts_with(suffix)) return std::nullopt;
  return SMatch{prefix.size() + used + suffix.size(), number};
}

// The paragraph as Unicode text for a message. Where the session cannot
// convert it, its codes stand in hexadecimal, so that the format error is
// reported rather than the conversion's.
std::u16string ParagraphText(const CFENKString& paragraph) {
  try {
    return FENKToWString(paragraph, kNoLanguageIndex, kDefaultConversionMode);
  } catch (const sgutil::CException&) {
    std::u16string text;
    for (const char16_t code : paragraph) {
      text += u'<' + sgutil::UIntToWString(code, 16) + u'>';
    }
    return text;
  }
}

std::u16string UnknownParagraphMessage(uint32_t counter, const CFENKString& paragraph) {
  return u"Keyword missing in paragraph " + sgutil::UIntToWString(counter, 10) +
         u" which has the text: " + ParagraphText(paragraph);
}

}  // namespace

bool ReadConfigurationParagraph(sgutil::TIRStream<char>& stream, CFENKString& paragraph) {
  paragraph.clear();
  if (stream.GetLength() - stream.GetPosition() < 2) return false;
  for (std::optional<char16_t> code = ReadCode(stream); code; code = ReadCode(stream)) {
    if (*code == kCommentStartCode) {
      SkipComment(stream);
      // The code after a comment is text even when it opens another one.
      code = ReadCode(stream);
      if (!code) break;
    }
    // This test also covers the code read after a comment, so a paragraph end directly behind a
    // comment still ends the paragraph.
    if (IsParagraphEnd(*code)) break;
    paragraph.push_back(*code);
  }
  return true;
}

void ParseConfigurationFile(sgutil::TIRStream<char>& stream, IFENKKeywordProcessor& keywords,
                            const std::vector<CFENKString>& keywordList, IFENKLineProcessor& lines,
                            bool acceptUnknown) {
  stream.SeekToBegin();
  CFENKString paragraph;
  paragraph.reserve(kReservedCodes);
  CFENKString value;
  value.reserve(kReservedCodes);
  uint32_t counter = 0;
  while (ReadConfigurationParagraph(stream, paragraph)) {
    ++counter;
    const std::size_t start = paragraph.find_first_not_of(kRegularSpaceCode);
    if (start == CFENKString::npos) continue;
    std::optional<SMatch> match;
    uint32_t keywordNumber = 0;
    // A keyword needs no space after it to match, so one that begins with another keyword of the
    // list must stand before it, or the shorter one takes its paragraphs.
    for (; keywordNumber < keywordList.size(); ++keywordNumber) {
      match = MatchKeyword(paragraph, start, keywordList[keywordNumber]);
      if (match) break;
    }
    if (match) {
      // Both searches give npos when nothing is found, which min turns into the paragraph's size,
      // so a keyword alone yields an empty value. With 2 spaces, a keyword of 4 codes, 1 space and
      // 5 more codes, the value runs from 7 to 12; trailing spaces stay in it.
      const std::size_t valueStart = std::min(
          paragraph.find_first_not_of(kRegularSpaceCode, start + match->length), paragraph.size());
      const std::size_t valueEnd = std::min(paragraph.find(u'\0', valueStart), paragraph.size());
      value.assign(paragraph, valueStart, valueEnd - valueStart);
      if (!keywords.ProcessKeyword(keywordNumber, match->number, keywordList[keywordNumber],
                                   value)) {
        break;
      }
    } else if (!acceptUnknown) {
      SG_THROW(CFENKConfigurationFileInvalidFormat, UnknownParagraphMessage(counter, paragraph));
    } else if (!lines.ProcessUnknownParagraph(paragraph)) {
      break;
    }
  }
  keywords.EndOfFile();
  lines.EndOfFile();
}

}  // namespace fenk
