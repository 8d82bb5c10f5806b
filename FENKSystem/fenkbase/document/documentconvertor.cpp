#include "fenkbase/document/documentconvertor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "fenkbase/document/document.h"
#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/internal/services.h"
#include "fenkbase/strings/fenkcodes.h"
#include "fenkbase/styles/styleimpl.h"

namespace fenk {

namespace {

constexpr char16_t kStyleBreak = 0xFB93;
constexpr char16_t kParagraphEnd = 0xFB68;
constexpr char16_t kEndCode = 0xFB6A;
constexpr char16_t kCombiningPrefix = 0x0789;
constexpr int32_t kTrailingParagraphStyle = 27;
constexpr uint32_t kMaxCharacterCodes = 25;
constexpr uint32_t kMaxMarkerCharacters = 10;

// The code that the prefix 0x0789 and a character ending in `code` make
// together.
char16_t CombinedCode(char16_t code) {
  switch (code) {
    case 0x0700:
      return 0x07F4;
    case 0x0704:
      return 0x07F5;
    case 0x0706:
      return 0x07F6;
    case 0x0708:
      return 0x07F7;
    case 0x070E:
      return 0x07F8;
    case 0x0713:
      return 0x07F9;
    case 0x0717:
      return 0x07FA;
    default:
      return kCombiningPrefix;
  }
}

// The length of the character at the start of a run: up to the first
// character end, or the whole run when none ends in it.
uint32_t CharacterLength(IScriptsInfo& scripts, const char16_t* codes, uint32_t count) {
  const uint32_t length = scripts.GetFirstCharacterLength(codes, count);
  return length == 0 || length > count ? count : length;
}

// The paragraph of a range: its codes and its style number.
struct SChunk {
  std::vector<char16_t> codes;
  int32_t style = 0;
};

// Calls onChunk for each paragraph of the range (cut at the range's end
// and at the end of the text); returns the last chunk's codes.
template <class OnChunk>
std::vector<char16_t> ForEachChunk(IDocument& document, uint32_t start, uint32_t count,
                                   OnChunk onChunk) {
  const uint64_t end =
      std::min<uint64_t>(uint64_t{start} + 2 * uint64_t{count}, document.GetTextLength());
  SChunk chunk;
  uint64_t position = start;
  while (position < end) {
    const uint32_t at = static_cast<uint32_t>(position);
    uint64_t chunkEnd = std::min<uint64_t>(document.GetParagraphEnd(at), end);
    // A paragraph that ends where it starts would be met again for ever.
    if (chunkEnd <= position) chunkEnd = end;
    chunk.style = document.GetParagraphStyle(at);
    chunk.codes.resize(static_cast<std::size_t>((chunkEnd - position) / 2));
    const uint32_t wanted = static_cast<uint32_t>(chunk.codes.size());
    const uint32_t read = std::min(document.ReadText(chunk.codes.data(), wanted, at), wanted);
    chunk.codes.resize(read);
    onChunk(chunk);
    if (read == 0 || read < wanted) break;
    position = chunkEnd;
  }
  return chunk.codes;
}

// The style after a style break: that of the marker in the rest of the
// paragraph when it names a style the document has, else the paragraph's.
int32_t StyleAfterBreak(IDocumentStyleInfo& styles, const std::vector<char16_t>& codes,
                        std::size_t rest, int32_t paragraphStyle) {
  int32_t marker = 0;
  if (rest < codes.size() &&
      FindStyleMarker(codes.data() + rest, static_cast<uint32_t>(codes.size() - rest), marker) &&
      styles.HasStyle(marker)) {
    return marker;
  }
  return paragraphStyle;
}

// One character of a paragraph for code-page output.
struct SCharacter {
  uint32_t length = 0;
  SCharacterAttributes attributes;
  char16_t codes[kMaxCharacterCodes] = {};
  uint32_t count = 0;
  char16_t last = 0;
};

SCharacter AnalyzeAt(IScriptsInfo& scripts, const std::vector<char16_t>& codes, std::size_t at) {
  SCharacter character;
  const uint32_t left = static_cast<uint32_t>(codes.size() - at);
  character.length = scripts.AnalyzeCharacter(codes.data() + at, left, character.attributes,
                                              character.codes, kMaxCharacterCodes, character.count);
  if (character.length == 0 || character.length > left) character.length = left;
  character.last = codes[at + character.length - 1];
  return character;
}

}  // namespace

bool FindStyleMarker(const char16_t* codes, uint32_t count, int32_t& style) {
  IScriptsInfo& scripts = internal::Scripts();
  bool found = false;
  uint32_t at = 0;
  for (uint32_t characters = 0; characters < kMaxMarkerCharacters && at < count; ++characters) {
    at += CharacterLength(scripts, codes + at, count - at);
    const char16_t last = codes[at - 1];
    if (last >= 0xFA80 && last <= 0xFABD) {
      style = last - 0xFA80;
      // These four mark styles that a later marker may still replace.
      if (last < 0xFAB4 || last > 0xFAB7) return true;
      found = true;
    } else if (last >= 0xFB40 && last <= 0xFB49) {
      style = GetSpecialCodeValue(last - 0xFB40);
      found = true;
    } else if (last == kParagraphEnd || last == kEndCode || last == kStyleBreak) {
      break;
    }
  }
  return found;
}

void WalkDocumentForCodePage(IDocument& document, IDocumentStyleInfo& styles, uint32_t start,
                             uint32_t count, CDocumentConvertor::IConvertProcesser& processor,
                             const sgutil::TMngPointer<ITextPresentation>& filter) {
  IScriptsInfo& scripts = internal::Scripts();
  if (filter != nullptr) filter->Reset();
  processor.Begin();
  const std::vector<char16_t> last = ForEachChunk(document, start, count, [&](const SChunk& chunk) {
    processor.BeginParagraph(styles.GetStyle(chunk.style));
    const std::vector<char16_t>& codes = chunk.codes;
    std::size_t at = 0;
    while (at < codes.size()) {
      SCharacter character = AnalyzeAt(scripts, codes, at);
      uint32_t length = character.length;
      if (character.last == kCombiningPrefix && at + length < codes.size()) {
        // The prefix is not output: the character after it takes its place
        // with the combined code.
        character = AnalyzeAt(scripts, codes, at + length);
        length += character.length;
        character.last = CombinedCode(character.last);
        if (character.count > 0) character.codes[character.count - 1] = character.last;
      }
      if (filter == nullptr || filter->IsVisible(character.last)) {
        processor.PutCharacter(character.attributes, character.codes, character.count);
      }
      at += length;
      if (character.last == kStyleBreak) {
        processor.BreakStyle(styles.GetStyle(StyleAfterBreak(styles, codes, at, chunk.style)));
      }
    }
  });
  if (!last.empty() && last.back() == kParagraphEnd && styles.HasStyle(kTrailingParagraphStyle)) {
    processor.BeginParagraph(styles.GetStyle(kTrailingParagraphStyle));
  }
  processor.End();
}

void WalkDocumentForUnicode(IDocument& document, IDocumentStyleInfo& styles, uint32_t start,
                            uint32_t count, CDocumentConvertor::IConvertProcesser2& processor,
                            const sgutil::TMngPointer<ITextPresentation>& filter) {
  IScriptsInfo& scripts = internal::Scripts();
  if (filter != nullptr) filter->Reset();
  processor.Begin();
  std::u16string run;
  ForEachChunk(document, start, count, [&](const SChunk& chunk) {
    const std::vector<char16_t>& codes = chunk.codes;
    int32_t current = chunk.style;
    int32_t next = chunk.style;
    bool first = true;
    std::size_t at = 0;
    while (at < codes.size()) {
      run.clear();
      while (at < codes.size()) {
        const uint32_t length =
            CharacterLength(scripts, codes.data() + at, static_cast<uint32_t>(codes.size() - at));
        const char16_t last = codes[at + length - 1];
        const std::size_t character = at;
        at += length;
        if (last == kStyleBreak) {
          next = StyleAfterBreak(styles, codes, at, chunk.style);
          run.push_back(kStyleBreak);
          break;
        }
        if (last == kParagraphEnd) {
          run.push_back(kParagraphEnd);
          break;
        }
        if (filter == nullptr || filter->IsVisible(last)) {
          run.append(codes.data() + character, length);
        }
      }
      const CDocumentStyle style = styles.GetStyle(current);
      const auto size = static_cast<uint32_t>(run.size());
      if (first) {
        processor.PutFirstRun(style, run.data(), size);
      } else {
        processor.PutRun(style, run.data(), size);
      }
      first = false;
      current = next;
    }
  });
  processor.End();
}

}  // namespace fenk
