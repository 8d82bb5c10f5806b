/*
 * Turns a list of Bible citations into text with headings, verses and closing marks, written
 * either to a composite document builder or to a caption string. BeginCitation must come before
 * the verses, because it sets the book, chapter and verse that the later steps count on from. With
 * a builder, ProcessVerse reads and writes the verses itself, by reference to the source where it
 * can. With a caption it asks for the text instead, ProcessText gathers it, and EndCitation writes
 * it out. Reaching the verse maximum or a cancelled monitor clears m_continue, which the steps
 * return to their caller.
 */
#include "ureappframework/composite/biblecitationdocumentbuilder.h"

#include <algorithm>

#include "appframework/dialogs/progressmonitor.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "fenkboimp/bible/ibibleverseformatinfo.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "ure/collections/ilibrary.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"

namespace ureappframework {

namespace {

constexpr char16_t kBibleParagraphEnd = 0xFB68;
constexpr char16_t kBibleLineEnd = 0xFB93;
constexpr char16_t kBibleChapterStyle = 0xFA9E;
constexpr char16_t kBibleMissingBook = 0xC996;
constexpr char16_t kBibleSymbolSeparator = 0x084E;
// This bit is tested in the flags ProcessVerse receives; the two below go the other way, in its
// outFlags.
constexpr uint32_t kBibleLastPiece = 4;
constexpr uint32_t kBibleWantText = 1;
constexpr uint32_t kBibleAfterVerseNumber = 2;

// The first style bit found wins, so style 0 goes before 1 and 1 before 2. Options without a style
// bit also give 0.
int32_t BibleFormatterStyle(uint32_t options) {
  if ((options & CBibleCitationDocumentBuilder::kStyle0) != 0) return 0;
  if ((options & CBibleCitationDocumentBuilder::kStyle1) != 0) return 1;
  if ((options & CBibleCitationDocumentBuilder::kStyle2) != 0) return 2;
  return 0;
}

// The code 0xFB6E counts as a blank too: it is trimmed from the end of a citation and spares a
// heading its added space.
bool IsBibleBlank(char16_t code) { return fenk::IsWhiteSpaceCode(code) || code == 0xFB6E; }

}  // namespace

// The builder and the monitor are kept as plain pointers and must outlive this object. The monitor
// may be null, and so may the Bible info, which is tested before each use.
CBibleCitationDocumentBuilder::CBibleCitationDocumentBuilder(
    const sgutil::TMngPointer<ure::IBiblePublication>& bible,
    const sgutil::TMngPointer<ure::ILibrary>& library, uint16_t language,
    CCompositeIndexedDocumentBuilder* builder, uint32_t options, bool strip, uint32_t maximumVerses,
    appframework::IProgressMonitor* monitor)
    : m_bible(bible),
      m_library(library),
      m_language(language),
      m_builder(builder),
      m_options(options),
      m_strip(strip),
      m_maximumVerses(maximumVerses),
      m_monitor(monitor),
      m_bibleInfo(fenk::GetBibleInfo(u"ELQ")),
      m_formatter(fenk::CreateELQBibleCitationFormatter(language, BibleFormatterStyle(options),
                                                        (options & kUpperCase) != 0, true)) {}

// Uses the other constructor with a null builder. The cast is needed to select it: a bare nullptr
// would fit the caption's pointer type just as well, and the call would be ambiguous.
CBibleCitationDocumentBuilder::CBibleCitationDocumentBuilder(
    const sgutil::TMngPointer<ure::IBiblePublication>& bible,
    const sgutil::TMngPointer<ure::ILibrary>& library, uint16_t language,
    fenk::CFENKString* caption, uint32_t options, bool strip, uint32_t maximumVerses,
    appframework::IProgressMonitor* monitor)
    : CBibleCitationDocumentBuilder(bible, library, language,
                                    static_cast<CCompositeIndexedDocumentBuilder*>(nullptr),
                                    options, strip, maximumVerses, monitor) {
  m_caption = caption;
}

CBibleCitationDocumentBuilder::~CBibleCitationDocumentBuilder() = default;

const fenk::IBibleVerseFormatInfo& CBibleCitationDocumentBuilder::VerseFormat() {
  // Asked only when an option needs its marks.
  if (m_verseFormat == nullptr) m_verseFormat = fenk::GetBibleVerseFormatInfo(u"ELQ", m_language);
  return *m_verseFormat;
}

void CBibleCitationDocumentBuilder::Append(const fenk::CFENKString& text) {
  if (m_caption != nullptr) {
    // Avoids a double blank where two texts meet: a caption ending in a space, followed by a text
    // that starts with one, keeps a single space.
    if (!text.empty() && text.front() == fenk::kRegularSpaceCode) m_caption->TrimRight();
    m_caption->append(text);
  } else if (m_builder != nullptr) {
    m_builder->AppendText(m_language, text);
  }
}

fenk::CBibleCitation CBibleCitationDocumentBuilder::AsTheTextHasIt(
    const fenk::CBibleCitation& citation) {
  // Verse 0 is a Psalm's superscription, the text its chapter has before
  // the first verse. A Bible whose text has none for the chapter (its
  // index gives the chapter no lead text, or lacks the chapter) starts (or
  // ends) the citation at verse 1, so that the heading names no
  // superscription the reader does not see. (Locating verse 0 is no test:
  // it finds the whole chapter.) Without an index to ask, the citation
  // stays as asked.
  const auto lacks = [&](uint8_t chapter, uint8_t verse) {
    // Only verse 0 can be lacking, and without a book there is no index to look in.
    if (verse != 0 || !m_hasBook) return false;
    try {
      uint32_t document = 0;
      if (!m_bible->FindBookDocument(citation.GetBook(), document) ||
          !m_bible->HasDocumentIndex(document)) {
        // Whatever cannot be looked up counts as not lacking, so the citation is kept as asked.
        // The exception handler below follows the same rule.
        return false;
      }
      const sgutil::TMngPointer<ure::IDocumentIndex> index = m_bible->GetDocumentIndex(document);
      if (index == nullptr || !index->HasChapters()) return false;
      ure::IDocumentIndex::CChapterInfo info;
      // A chapter that is not in the index, or has a lead text of length 0, makes the citation
      // give way to verse 1.
      return !index->FindChapterByNumber(chapter, info) || info.GetLeadTextLength() <= 0;
    } catch (const sgutil::CException&) {
      return false;
    }
  };
  const bool startLacks = lacks(citation.GetStartChapter(), citation.GetStartVerse());
  const bool endLacks = lacks(citation.GetEndChapter(), citation.GetEndVerse());
  if (!startLacks && !endLacks) return citation;
  // The chapters stay the same and each end is corrected for itself: 3:0 to 3:4 becomes 3:1 to 3:4
  // if chapter 3 has no lead text.
  return fenk::CBibleCitation(citation.GetBook(), citation.GetStartChapter(),
                              startLacks ? uint8_t{1} : citation.GetStartVerse(),
                              citation.GetEndChapter(),
                              endLacks ? uint8_t{1} : citation.GetEndVerse());
}

// Formats the citation and dresses it with marks, Bible symbol and bold as the options ask, then
// sends it to the caption or the builder. BeginCitation must have set m_hasBook by then.
void CBibleCitationDocumentBuilder::AppendHeading(const fenk::CBibleCitation& asked) {
  const fenk::CBibleCitation citation = AsTheTextHasIt(asked);
  fenk::CFENKString formatted;
  citation.Format(formatted, *m_formatter);
  fenk::CFENKString heading;
  if (m_hasBook) {
    // The selector tells the two places of a heading apart, 1 after the verses and 0 before them.
    // Opening and closing mark must be asked with the same one.
    const uint32_t selector = (m_options & kHeadingLast) != 0 ? 1 : 0;
    // A heading after the verses gets no style code here, because BeginCitation has already
    // written it ahead of the verses.
    if ((m_options & kHeadingLast) == 0) heading.push_back(kBibleChapterStyle);
    if ((m_options & kHeadingMarks) != 0) {
      heading += VerseFormat().GetCitationOpeningMark(selector);
    } else if ((m_options & kHeadingLast) != 0) {
      // Without marks, a plain space keeps the heading apart from the last verse.
      heading.push_back(fenk::kRegularSpaceCode);
    }
    if ((m_options & kBibleSymbolInHeading) != 0) {
      heading += m_bible->GetSymbol();
      heading.push_back(kBibleSymbolSeparator);
      sgutil::TMngPointer<fenk::ILanguage> language =
          fenk::GetLanguagesInfo()->GetLanguage(m_bible->GetLanguage());
      if (language != nullptr) heading += language->GetFENKDisplayName();
      heading.push_back(fenk::kRegularSpaceCode);
    }
    heading += formatted;
    if ((m_options & kHeadingMarks) != 0) heading += VerseFormat().GetCitationClosingMark(selector);
    // A heading before the verses is set off from the first one, whose
    // number is skipped and whose text starts without a blank.
    if ((m_options & kHeadingFirst) != 0 && (heading.empty() || !IsBibleBlank(heading.back()))) {
      heading.push_back(fenk::kRegularSpaceCode);
    }
    // The line end that BeginCitation writes after such a heading makes trailing blanks pointless.
    if ((m_options & kHeadingFirstOwnLine) != 0) heading.TrimRight();
    // Bold comes last, because its length is taken from the finished heading; text added or
    // trimmed afterwards would not match it.
    if ((m_options & kBoldHeading) != 0 && !heading.empty()) {
      fenk::TextAttributeStates states;
      states.start = 0;
      states.length = static_cast<uint32_t>(heading.size());
      states.bold = 1;
      heading.SetTextAttributes(states);
    }
  } else {
    // For a book the Bible does not have, the bare citation is used and the heading options are
    // ignored.
    heading = formatted;
  }
  if (m_caption != nullptr) {
    Append(heading);
  } else if (m_builder != nullptr) {
    // The builder also receives the citation itself, in the corrected form that the heading shows.
    m_builder->AppendBibleCitationText(m_language, citation, heading, true);
  }
}

void CBibleCitationDocumentBuilder::Begin(const std::vector<fenk::CBibleCitation>& citations) {
  m_citationTotal = static_cast<uint32_t>(citations.size());
  // The task has one unit for each citation, which EndCitation reports as done.
  if (m_monitor != nullptr) m_monitor->BeginTask(u"", static_cast<int32_t>(m_citationTotal));
  m_citationsDone = 0;
}

// Resets the walk to the start of this citation and writes what stands before its first verse. If
// the Bible lacks the book, a mark and the citation are written in place of the verses.
bool CBibleCitationDocumentBuilder::BeginCitation(const fenk::CBibleCitation& citation) {
  m_pending.clear();
  uint32_t document = 0;
  m_hasBook = m_bible->FindBookDocument(citation.GetBook(), document);
  m_book = citation.GetBook();
  m_chapter = citation.GetStartChapter();
  // A citation without a start verse begins its count at verse 1.
  m_verse =
      citation.GetStartVerse() == fenk::CBibleCitation::kNoVerse ? 1 : citation.GetStartVerse();
  // The increment follows the comparison, so the first citation gives false and no separator is
  // written before it. Citations without a book count as well.
  const bool later = m_citationsBegun++ > 0;
  if (m_hasBook) {
    if (later && (m_options & kSeparateCitations) != 0)
      Append(fenk::CFENKString(1, kBibleParagraphEnd));
    // The composite end: after a long verse left in its source the stream
    // holds less than the composite text.
    if (m_builder != nullptr) m_citationStarts.push_back(m_builder->GetTextEnd());
    if ((m_options & kHeadingFirstOwnLine) != 0) {
      AppendHeading(citation);
      Append(fenk::CFENKString(1, kBibleLineEnd));
    }
    if ((m_options & kHeadingFirst) != 0) AppendHeading(citation);
    if ((m_options & kHeadingLast) != 0) Append(fenk::CFENKString(1, kBibleChapterStyle));
    // The opening text of the citation marks; EndCitation writes the closing one under the same
    // option.
    if ((m_options & kCitationMarks) != 0) Append(VerseFormat().GetEntry2Text());
    // While this is set, StartsParagraph answers no and the verse number is skipped even if
    // numbers are to be kept, as the heading has already named the verse.
    m_firstVerse = true;
  } else {
    // A missing book records its start too, so with a builder there is one start for each citation
    // begun.
    if (m_builder != nullptr) m_citationStarts.push_back(m_builder->GetTextEnd());
    Append(fenk::CFENKString{kBibleMissingBook, fenk::kRegularSpaceCode});
    AppendHeading(citation);
  }
  return m_continue;
}

// Tells whether the current verse opens a chapter and needs a new paragraph. In a chapter with a
// superscription that is verse 0, so verse 1 then follows on without a break. It must be asked
// before VerseDone moves the count and before m_firstVerse is cleared.
bool CBibleCitationDocumentBuilder::StartsParagraph() const {
  if (m_firstVerse) return false;
  if (m_verse == 0) return true;
  const bool superscribed = m_bibleInfo != nullptr &&
                            m_book == m_bibleInfo->GetSuperscriptionBook() &&
                            m_bibleInfo->HasSuperscription(static_cast<uint32_t>(m_chapter));
  return m_verse == 1 && !superscribed;
}

void CBibleCitationDocumentBuilder::VerseDone(bool lastPiece) {
  // A verse may come in several pieces but counts once, at its last piece.
  if (!lastPiece) return;
  ++m_versesDone;
  // The walk goes on with the next verse, or the next chapter's first.
  if (m_bibleInfo != nullptr && m_verse >= static_cast<int32_t>(m_bibleInfo->GetVerseCount(
                                               m_book, static_cast<uint32_t>(m_chapter)))) {
    ++m_chapter;
    m_verse = m_book == m_bibleInfo->GetSuperscriptionBook() &&
                      m_bibleInfo->HasSuperscription(static_cast<uint32_t>(m_chapter))
                  ? 0
                  : 1;
  } else {
    ++m_verse;
  }
}

bool CBibleCitationDocumentBuilder::ProcessVerse(const fenk::CBibleCitation&, int32_t bookDocument,
                                                 int32_t pieceStart, int32_t pieceLength,
                                                 int32_t verseStart, int32_t verseLength,
                                                 int32_t piecePosition, int32_t pieceCount,
                                                 uint32_t flags, uint32_t& outFlags) {
  outFlags = 0;
  if (m_caption != nullptr) {
    // For a caption nothing is written or counted here. The flag asks for the text, and
    // ProcessText does the counting, so a verse is not counted twice.
    outFlags = kBibleWantText;
    if ((m_options & kKeepVerseNumbers) == 0 || m_firstVerse) outFlags |= kBibleAfterVerseNumber;
    return m_continue;
  }
  if (piecePosition == 0 && StartsParagraph()) {
    Append(fenk::CFENKString{kBibleParagraphEnd, kBibleChapterStyle});
  }
  const bool lastPiece = piecePosition + 1 >= pieceCount;

  // Document and index are fetched again only when the book document changes, since the verses of
  // a citation mostly share one.
  if (bookDocument != m_currentDocument) {
    m_document = m_bible->GetDocument(static_cast<uint32_t>(bookDocument));
    m_index = m_bible->HasDocumentIndex(static_cast<uint32_t>(bookDocument))
                  ? m_bible->GetDocumentIndex(static_cast<uint32_t>(bookDocument))
                  : sgutil::TMngPointer<ure::IDocumentIndex>();
    m_currentDocument = bookDocument;
  }
  if (m_document != nullptr && pieceLength > 0 && pieceStart >= 0) {
    // The piece comes from the Bible's index: read no more than the book
    // holds after its start.
    const uint32_t bookLength = m_document->GetTextLength();
    const uint32_t held = static_cast<uint32_t>(pieceStart) < bookLength
                              ? bookLength - static_cast<uint32_t>(pieceStart)
                              : 0;
    // Lengths are in bytes and a code takes two: a piece of 40 bytes starting at 990 in a book of
    // 1000 has 10 bytes left and gives 5 codes.
    std::u16string text(std::min(static_cast<uint32_t>(pieceLength), held) / 2, u'\0');
    // The text is cut to the number of codes actually read.
    text.resize(m_document->ReadText(text.data(), static_cast<uint32_t>(text.size()),
                                     static_cast<uint32_t>(pieceStart)));
    const bool lastOfCitation = (flags & kBibleLastPiece) != 0;
    if (lastOfCitation) {
      while (!text.empty() && IsBibleBlank(text.back())) text.pop_back();
    }
    // The verse number is skipped only when it lies inside the piece.
    int64_t skip = 0;
    if ((m_options & kKeepVerseNumbers) == 0 || m_firstVerse) {
      const int64_t headingEnd = int64_t{verseStart} + verseLength;
      // The number's place is relative to the piece: start 0 and length 6 in a piece of 80 bytes
      // skip 3 codes. A number reaching past the piece is left in.
      if (verseStart >= 0 && verseLength >= 0 && headingEnd <= pieceLength) skip = headingEnd / 2;
    }
    // Reading or trimming may have left the text shorter than the piece, and substr throws if it
    // starts past the end.
    if (skip > static_cast<int64_t>(text.size())) skip = static_cast<int64_t>(text.size());
    // The start moves on by two bytes for each skipped code, so the range written by reference
    // still matches the text.
    WritePiece(static_cast<int32_t>(pieceStart + skip * 2),
               text.substr(static_cast<std::size_t>(skip)), lastOfCitation);
  }
  m_firstVerse = false;
  VerseDone(lastPiece);
  // The count runs on across citations, so the maximum holds for the whole list. With a maximum of
  // 3, the last piece of the third verse stops the walk.
  if (m_maximumVerses != kNoMaximum && m_versesDone >= m_maximumVerses) m_continue = false;
  return m_continue;
}

// Splits the piece at paragraph and line ends and writes a space for each, so the verses run on as
// one text. A part goes out as literal text, as a copied range or as a reference to a range left
// in its source.
void CBibleCitationDocumentBuilder::WritePiece(int32_t start, const std::u16string& text,
                                               bool lastOfCitation) {
  uint32_t documentId = kCompositeNone;
  int32_t id = -1;
  // Ranges need a document that the library can find again by its id in the same language.
  // Otherwise, or when stripping, documentId stays kCompositeNone and the text is written
  // literally.
  if (!m_strip && m_index != nullptr && m_index->GetDocumentID(id) && m_library != nullptr &&
      m_library->GetLanguage() == m_language) {
    ure::CDocumentReference reference;
    if (m_library->FindDocument(m_language, static_cast<uint32_t>(id), reference)) {
      documentId = static_cast<uint32_t>(id);
    }
  }
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t to = from;
    while (to < text.size() && text[to] != kBibleParagraphEnd && text[to] != kBibleLineEnd) ++to;
    if (to > from) {
      const std::u16string part = text.substr(from, to - from);
      // Offsets in the text are codes and those in the document bytes, so a part at code 10 starts
      // 20 bytes further on.
      const uint32_t partStart = static_cast<uint32_t>(start) + static_cast<uint32_t>(from * 2);
      const uint32_t partLength = static_cast<uint32_t>(part.size() * 2);
      if (documentId == kCompositeNone || m_strip) {
        fenk::CFENKString literal(part);
        if (m_strip) {
          // Stripping takes these two codes out, which is possible only in literal text and not in
          // a range of the source.
          std::erase_if(literal, [](char16_t c) { return c == 0xFB65 || c == 0xFB66; });
        }
        Append(literal);
      } else if (partLength > m_builder->GetMaximumCopyLength()) {
        // A part longer than the builder's copy limit is not copied but referred to in its source
        // document.
        m_builder->AppendExternalDocumentRange(m_language, documentId, partStart, partLength);
      } else {
        m_builder->AppendDocumentRange(m_language, documentId, m_document, partStart, partLength);
      }
    }
    if (to >= text.size()) break;
    // A break that ends the whole citation gets no space, as nothing follows it there.
    if (!(lastOfCitation && to + 1 == text.size()))
      Append(fenk::CFENKString(1, fenk::kRegularSpaceCode));
    from = to + 1;
  }
}

// The caption's counterpart to ProcessVerse: it gathers the text in m_pending and leaves the
// writing to EndCitation.
bool CBibleCitationDocumentBuilder::ProcessText(const fenk::CBibleCitation&, const char16_t* codes,
                                                int32_t count, int32_t piecePosition,
                                                int32_t pieceCount) {
  if (piecePosition == 0 && StartsParagraph()) {
    // These codes are added directly and so stay as they are, while breaks inside the verse text
    // become spaces in the loop below.
    m_pending.push_back(kBibleParagraphEnd);
    m_pending.push_back(kBibleChapterStyle);
  }
  for (int32_t i = 0; i < count; ++i) {
    const char16_t code = codes[i];
    m_pending.push_back(
        code == kBibleParagraphEnd || code == kBibleLineEnd ? fenk::kRegularSpaceCode : code);
  }
  m_firstVerse = false;
  VerseDone(piecePosition + 1 >= pieceCount);
  if (m_maximumVerses != kNoMaximum && m_versesDone >= m_maximumVerses) m_continue = false;
  return m_continue;
}

bool CBibleCitationDocumentBuilder::EndCitation(const fenk::CBibleCitation& citation) {
  if (m_hasBook) {
    if (m_caption != nullptr && !m_pending.empty()) {
      // A break at the very end is removed, so that the closing mark follows the last word
      // directly.
      if (m_pending.back() == kBibleParagraphEnd || m_pending.back() == kBibleLineEnd) {
        m_pending.pop_back();
      }
      if ((m_options & kCitationMarks) != 0) {
        m_pending.TrimRight();
        m_pending += VerseFormat().GetEntry3Text();
      }
      Append(m_pending);
    } else if ((m_options & kCitationMarks) != 0) {
      // Also reached by a caption that got no verse text, so the opening mark from BeginCitation
      // still finds its partner.
      Append(VerseFormat().GetEntry3Text());
    }
    // This heading comes after the closing mark and the verses; in the caption case the pending
    // text must have been written by now.
    if ((m_options & kHeadingLast) != 0) AppendHeading(citation);
  }
  // Written for a missing book as well, so each citation ends its own paragraph.
  Append(fenk::CFENKString(1, kBibleParagraphEnd));
  if (m_monitor != nullptr) {
    m_monitor->Worked(1);
    // The bundle holds no text for the extraction sub-task.
    m_monitor->SubTask(u"");
    // Cancelling is noticed only here, between citations; one already begun is written to its end.
    if (m_monitor->IsCanceled()) m_continue = false;
  }
  ++m_citationsDone;
  return m_continue;
}

void CBibleCitationDocumentBuilder::End() {
  if (m_monitor != nullptr) m_monitor->Done();
}

}  // namespace ureappframework
