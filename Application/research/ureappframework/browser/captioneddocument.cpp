/*
 * Assembles a composite document for a copied range, all in the constructor. Text whose index
 * lacks chapters or verses is attached as a range of the source behind the caption. Bible text is
 * trimmed, stripped of verse numbers unless the flags keep them, matched to a citation, marked
 * where the cited text is cut short, and formatted by a citation builder; without a citation or a
 * Bible it goes in behind the caption instead. Ranges are byte offsets, and character counts are
 * half their length.
 */
#include "ureappframework/browser/captioneddocument.h"

#include <algorithm>
#include <vector>

#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/ibibleverseformatinfo.h"
#include "ure/collections/ilibrary.h"
#include "ure/publication/ipublication.h"
#include "ure/references/publicationcitationbuilder.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/composite/biblecitationdocumentbuilder.h"

namespace ureappframework {

namespace captioned_document {

constexpr char16_t kCaptionMark = 0xFA9C;
constexpr char16_t kParagraphEnd = 0xFB68;
constexpr char16_t kLineEnd = 0xFB93;
// Style codes run upwards from here by style number, to 0xFABD for style 0x3D.
constexpr char16_t kFirstStyleCode = 0xFA80;
// Citation numbers of a publication citation.
constexpr uint32_t kStartVerse = 14;
constexpr uint32_t kEndVerse = 15;
constexpr uint32_t kStartChapter = 16;
constexpr uint32_t kEndChapter = 17;

// Takes byte offsets but reads characters: 100 to 110 asks for 5. A shorter read shrinks the
// result, so no filler zeros remain at its end.
fenk::CFENKString ReadCodes(fenk::IDocument& document, int64_t first, int64_t last) {
  if (last <= first) return {};
  fenk::CFENKString text(static_cast<size_t>((last - first) / 2), u'\0');
  const uint32_t read = document.ReadText(text.data(), static_cast<uint32_t>(text.size()),
                                          static_cast<uint32_t>(first));
  text.resize(std::min<size_t>(read, text.size()));
  return text;
}

// The caption, a paragraph end after a caption, and the source's style
// code at the range's start.
fenk::CFENKString Prefix(fenk::IDocument& source, const fenk::CFENKString& caption, int64_t first) {
  fenk::CFENKString prefix = caption;
  if (!caption.empty()) prefix += kParagraphEnd;
  const int style = source.GetParagraphStyle(static_cast<uint32_t>(first));
  // A style outside 0 to 0x3D has no code in this range and adds nothing; style 2 adds 0xFA82.
  if (style >= 0 && style <= 0x3D) prefix += static_cast<char16_t>(kFirstStyleCode + style);
  return prefix;
}

// Whether the character is shown and no blank; without a presentation
// every character is.
bool IsShownCode(fenk::ITextPresentation* presentation, char16_t code, bool backward) {
  if (presentation == nullptr) return true;
  // The presentation is asked in the direction of the walk, and TrimRange resets it before each
  // direction.
  const bool shown =
      backward ? presentation->IsVisibleBackward(code) : presentation->IsVisible(code);
  return shown && !presentation->IsBlank(code);
}

}  // namespace captioned_document

// A null index counts as no Bible text, so the constructor may dereference the index once this has
// returned true.
bool CCaptionedDocument::IsBibleText(ure::IDocumentIndex* index) {
  return index != nullptr && index->HasChapters() && index->HasVerses();
}

void CCaptionedDocument::TrimRange(fenk::IDocument& document, fenk::ITextPresentation* presentation,
                                   int64_t& first, int64_t& last) {
  using captioned_document::IsShownCode;
  if (presentation != nullptr) presentation->Reset();
  // The end is trimmed first. A range of nothing but blanks shrinks until last equals first, and
  // the second loop then does not run. Without a presentation both loops stop at their first
  // character and the range stays as it was.
  while (last > first) {
    uint32_t start = 0;
    uint32_t end = 0;
    char16_t code = 0;
    if (!document.GetPreviousCharacter(static_cast<uint32_t>(last), start, end, code)) break;
    if (IsShownCode(presentation, code, true)) break;
    // A character that does not start before last would make no progress, so the walk ends here
    // rather than loop forever.
    if (start >= last) break;
    last = std::max<int64_t>(start, first);
  }
  if (presentation != nullptr) presentation->Reset();
  while (first < last) {
    uint32_t start = 0;
    uint32_t end = 0;
    char16_t code = 0;
    if (!document.GetNextCharacter(static_cast<uint32_t>(first), start, end, code)) break;
    if (IsShownCode(presentation, code, false)) break;
    if (end <= first) break;
    first = std::min<int64_t>(end, last);
  }
}

fenk::CFENKString CCaptionedDocument::ReadWithoutVerseNumbers(fenk::IDocument& source,
                                                              ure::IDocumentIndex& index,
                                                              int64_t first, int64_t last) {
  const fenk::CFENKString all = captioned_document::ReadCodes(source, first, last);
  fenk::CFENKString text;
  int64_t position = first;
  while (position < last) {
    bool exact = false;
    ure::IDocumentIndex::CVerseInfo verse;
    // The verse's second span is what gets left out; a position before or behind it is copied as
    // text.
    if (index.FindVerse(static_cast<int32_t>(position), false, exact, verse) &&
        verse.GetSecondStart() <= position &&
        position - verse.GetSecondStart() < verse.GetSecondLength()) {
      // Jumps behind the span, but by at least one character so that the loop advances. A span at
      // 200 of length 6 moves position 200 to 206.
      position = std::max<int64_t>(int64_t{verse.GetSecondStart()} + verse.GetSecondLength(),
                                   position + 2);
      continue;
    }
    const size_t at = static_cast<size_t>((position - first) / 2);
    // The read may have returned fewer characters than the range holds; positions beyond it add
    // nothing.
    if (at < all.size()) text += all[at];
    position += 2;
  }
  return text;
}

CCaptionedDocument::CCaptionedDocument(
    const sgutil::TMngPointer<fenk::IDocument>& source,
    const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ure::IBiblePublication>& bible,
    const sgutil::TMngPointer<ure::ILibrary>& library, int32_t first, int32_t last,
    const fenk::CFENKString& caption, uint32_t flags,
    const sgutil::TMngPointer<fenk::ITextPresentation>& presentation)
    : fenk::CCompositeDocument(source->GetProperties()->GetLanguage()) {
  using namespace captioned_document;
  const uint16_t language = source->GetProperties()->GetLanguage();
  const int64_t length = source->GetTextLength();
  // Both ends are kept inside the text and on whole characters: 101 to 107 becomes 100 to 106. An
  // end before the start gives an empty range.
  int64_t from = std::clamp<int64_t>(first, 0, length) & ~int64_t{1};
  int64_t to = std::clamp<int64_t>(last, from, length);
  to = from + ((to - from) & ~int64_t{1});

  if (!IsBibleText(index.Get())) {
    AppendText(Prefix(*source, caption, from));
    AppendDocument(source, static_cast<uint32_t>((to - from) / 2), static_cast<uint32_t>(from));
    return;
  }

  AppendCode(kCaptionMark);
  // Blank and hidden characters at the ends are no part of the copy.
  TrimRange(*source, presentation.Get(), from, to);
  const fenk::CFENKString text = (flags & kKeepVerseNumbers) != 0
                                     ? ReadCodes(*source, from, to)
                                     : ReadWithoutVerseNumbers(*source, *index, from, to);

  ure::CPublicationCitationInfo info;
  ure::CPublicationCitationBuilder citationBuilder;
  // Uses the trimmed range, so blanks at the edges cannot draw a neighbouring verse into the
  // citation.
  citationBuilder.BuildFromDocumentIndex(*index, static_cast<int32_t>(from),
                                         static_cast<int32_t>(to - from), info);
  std::vector<fenk::CBibleCitation> citations;
  fenk::CFENKString marked = text;
  int32_t book = -1;
  index->GetDocumentProperty3(book);
  const int32_t chapter = info.GetNumber(kStartChapter);
  const int32_t verse = info.GetNumber(kStartVerse);
  // The citation stores its numbers as bytes, and 255 is refused along with negative values, so
  // 254 is the highest accepted.
  const auto inByte = [](int32_t value) { return value >= 0 && value < 255; };
  if (book > 0 && book < 255 && to < index->GetMainTextEnd() && inByte(chapter) && inByte(verse)) {
    const auto byte = [](int32_t value) { return static_cast<uint8_t>(value); };
    fenk::CBibleCitation citation(byte(book), byte(chapter), byte(verse));
    // The citation becomes a range only if both end numbers fit; otherwise it stays the single
    // start verse.
    if (inByte(info.GetNumber(kEndChapter)) && inByte(info.GetNumber(kEndVerse))) {
      citation =
          fenk::CBibleCitation(byte(book), byte(chapter), byte(verse),
                               byte(info.GetNumber(kEndChapter)), byte(info.GetNumber(kEndVerse)));
    }
    int32_t verseStart = 0;
    int32_t verseLength = 0;
    // The citation is kept only if its place in the document is found; otherwise the list stays
    // empty and the text takes the last branch.
    if (citationBuilder.Locate(info, *index, verseStart, verseLength)) {
      citations.push_back(citation);
      int64_t verseFirst = std::clamp<int64_t>(verseStart, 0, length);
      int64_t verseLast =
          std::clamp<int64_t>(int64_t{verseStart} + verseLength, verseFirst, length);
      // The cited span is trimmed like the copied one, so a difference of mere blanks does not
      // count as an omission. With a span of 200 to 260, a copy of 210 to 250 gets the mark on
      // both sides, and a copy of 200 to 250 only at its end.
      TrimRange(*source, presentation.Get(), verseFirst, verseLast);
      const fenk::IBibleVerseFormatInfo* format = fenk::GetBibleVerseFormatInfo(u"ELQ", language);
      const fenk::CFENKString mark =
          format != nullptr ? format->GetOmissionMark() : fenk::CFENKString();
      if (verseFirst < from) marked = mark + marked;
      if (to < verseLast) {
        // Trailing paragraph and line ends go first, so that the mark follows the last words
        // instead of standing on a line of its own.
        while (!marked.empty() && (marked.back() == kParagraphEnd || marked.back() == kLineEnd))
          marked.pop_back();
        marked += mark;
      }
    }
  }

  if (!citations.empty() && bible != nullptr) {
    // The builder writes through this pointer, so output is declared before it and read only after
    // End.
    fenk::CFENKString output;
    CBibleCitationDocumentBuilder builder(bible, library, language, &output, flags, false,
                                          CBibleCitationDocumentBuilder::kNoMaximum, nullptr);
    builder.Begin(citations);
    builder.BeginCitation(citations.front());
    const fenk::CBibleCitation& front = citations.front();
    // The whole passage is handed over as one piece under its first verse, even when the citation
    // spans several.
    const fenk::CBibleCitation verseCitation(front.GetBook(), front.GetStartChapter(),
                                             front.GetStartVerse());
    builder.ProcessText(verseCitation, marked.data(), static_cast<int32_t>(marked.size()), 0, 1);
    builder.EndCitation(citations.front());
    builder.End();
    AppendText(output);
    return;
  }
  // No citation, or no Bible to format it: the caption and the verse text.
  if (!marked.empty()) AppendText(Prefix(*source, caption, from) + marked);
}

}  // namespace ureappframework
