/*
 * Writes where a document stands in its publication, as pages, a single number or a chapter and
 * verse range, and measures how long such texts get. The constructors settle the separators, and
 * the text and width methods share them. LocationOf and CitationOf build the two halves of a text
 * from a document's properties, which the public text methods fetch first. GetLocationWidth walks
 * the rows of a view, loads a publication when the row's publication changes, and leaves the
 * location part to GetPublicationLocationWidth. IsLocationShown works apart from these and
 * remembers its last answer.
 */
#include "ureapputil/views/locationsupplier.h"

#include <algorithm>

#include "fenkbase/document/documentcodepredicates.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "ure/collections/ilibrary.h"
#include "ure/publication/ipublication.h"
#include "ure/publication/publicationreferenceformatinfo.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/ureexceptions.h"
#include "ure/views/ilibraryview.h"
#include "ureapputil/citations/publicationcitationformatter.h"
#include "ureformats/publication/publicationlocationinfo.h"

namespace ureapputil {

namespace {

// The Name constants go to the script's code lookup and the Clue constants to the clue text
// lookup. The two series are not interchangeable: the range separator is 26 in one and 6 in the
// other.
constexpr int kRangeSeparatorName = 26;
constexpr int kChapterVerseSeparatorName = 13;
constexpr int kCitationSeparatorClue = 3;
constexpr int kRangeSeparatorClue = 6;
// For this classification the third value of the properties is a Bible book number; for others it
// is a plain number used when no page is known.
constexpr uint8_t kBibleBookClass = 2;
// The chapter-verse sample ends in a verse of one digit.
constexpr uint32_t kSampleVerse = 6;

// A clue text without the codes that are not plain text, trimmed.
fenk::CFENKString LocationClueText(ure::IPublicationReferenceFormatInfo& info, int clue) {
  fenk::CFENKString text = info.GetGeneralClueText(clue, 0);
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char16_t code) { return fenk::ToFenkPlainText(code); }),
             text.end());
  // Trimming comes after the removal, since dropping codes can leave white space at the ends. A
  // clue of nothing but spaces ends up empty, which the constructor takes as a sign to use its
  // fallback.
  text.TrimWhiteSpace();
  return text;
}

// Looks a code up by language, then script, then name. An unknown language, an unknown script, a
// name the script lacks and a code of 0 each give an empty text, so callers have one case to
// handle.
fenk::CFENKString LocationScriptCode(uint16_t language, int name) {
  const auto languageObject =
      fenk::CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(language);
  if (languageObject == nullptr) return {};
  const auto script =
      fenk::CFENKSystemObjectsProvider::GetScriptsInfo()->GetScript(languageObject->GetScript());
  if (script == nullptr || !script->HasCodeName(name, true)) return {};
  const char16_t code = script->GetCodeOfName(name, true);
  return code == 0 ? fenk::CFENKString() : fenk::CFENKString(std::u16string(1, code));
}

bool LocationIsDocumentItem(ure::ILibraryView& view, int32_t id) {
  ure::ILibraryView::CItem item;
  view.GetItem(id, item);
  return item.IsDocument();
}

}  // namespace

// The library is asked for its language here, so it must not be null. The chapter and verse
// separator comes from the script alone, while the other two prefer the clue text.
CLocationSupplier::CLocationSupplier(ure::ILibrary* library)
    : m_library(library), m_language(library->GetLanguage()), m_bibleInfo(nullptr) {
  ure::CPublicationReferenceFormatInfo info(
      sgutil::TMngPointer<fenk::IPubCluesInfo>(new fenk::CPubCluesInfo(m_language)), m_language, 0);
  m_citationSeparator = LocationClueText(info, kCitationSeparatorClue);
  // Without a clue text a space keeps the citation and the location apart.
  if (m_citationSeparator.empty()) m_citationSeparator = std::u16string(1, fenk::kRegularSpaceCode);
  m_rangeSeparator = LocationClueText(info, kRangeSeparatorClue);
  // The script is the second source for the range separator; if it has no such code either, the
  // separator stays empty.
  if (m_rangeSeparator.empty())
    m_rangeSeparator = LocationScriptCode(m_language, kRangeSeparatorName);
  m_chapterVerseSeparator = LocationScriptCode(m_language, kChapterVerseSeparatorName);
}

// Takes the separators as given, empty ones included: no clue or script is read and no fallback
// applies. The Bible information is held by plain pointer and not deleted here, so it must outlive
// the supplier.
CLocationSupplier::CLocationSupplier(ure::ILibrary* library, fenk::CFENKString rangeSeparator,
                                     fenk::CFENKString chapterVerseSeparator,
                                     fenk::CFENKString citationSeparator,
                                     fenk::IBibleInfo* bibleInfo)
    : m_library(library),
      m_language(library->GetLanguage()),
      m_rangeSeparator(std::move(rangeSeparator)),
      m_chapterVerseSeparator(std::move(chapterVerseSeparator)),
      m_citationSeparator(std::move(citationSeparator)),
      m_bibleInfo(bibleInfo) {}

fenk::IBibleInfo& CLocationSupplier::BibleInfo() {
  // Asked on first use and kept, so a library whose documents are never Bible books does not need
  // this information.
  if (m_bibleInfo == nullptr) m_bibleInfo = fenk::GetBibleInfo(u"ELQ");
  return *m_bibleInfo;
}

// Texts and width samples both get their digits here, so a measured number is written like a shown
// one. The wide parameter accepts signed pages and unsigned counts alike, but the value must fit
// 32 signed bits.
fenk::CFENKString CLocationSupplier::Number(int64_t value) const {
  return fenk::LongToFENKString(static_cast<int32_t>(value), m_language, 10);
}

bool CLocationSupplier::IsLocationShown(ure::ILibraryView& view, int32_t id) {
  // Only the latest question is remembered. A hit needs the same view object and the same item; a
  // negative answer is kept just like a positive one.
  if (m_shownValid && m_shownView == &view && m_shownItem == id) return m_shown;
  ure::ILibraryView::CItem item;
  view.GetItem(id, item);
  bool shown = false;
  switch (item.GetKind()) {
    case 0:
      if (item.IsPublication()) {
        shown = true;
      } else if (!item.IsDocument()) {
        // Rows of documents only.
        int32_t child = -1;
        // Starts out true, so an item without children counts as shown; the first child that is
        // not a document turns it false and ends the loop.
        shown = true;
        for (bool more = view.GetFirstChild(id, child); more && shown;
             more = view.GetNextSibling(child, child)) {
          shown = LocationIsDocumentItem(view, child);
        }
      }
      break;
    case 4:
    case 5:
      shown = true;
      break;
    default:
      break;
  }
  m_shownValid = true;
  m_shownView = &view;
  m_shownItem = id;
  m_shown = shown;
  return shown;
}

// Bible books are written as the span of the whole book, others by their pages, or by the third
// value when neither page is known. With ":" and "-" as separators, a book of 50 chapters whose
// last has 26 verses gives "1:1-50:26". Pages 5 and 9 give "5-9", pages 5 and 5 just "5".
fenk::CFENKString CLocationSupplier::LocationOf(
    const ure::CResearchDocumentProperties& properties) {
  const int32_t value = properties.GetThirdValue();
  if (properties.GetClassification() == kBibleBookClass) {
    fenk::IBibleInfo& bible = BibleInfo();
    // Book numbers start at 1. The lower bound is tested before the cast, as a negative value
    // would otherwise turn into a huge unsigned one.
    if (value < 1 || static_cast<uint32_t>(value) > bible.GetBookCount()) return {};
    const auto book = static_cast<uint32_t>(value);
    const uint32_t chapters = bible.GetChapterCount(book);
    return Number(1) + m_chapterVerseSeparator + Number(1) + m_rangeSeparator + Number(chapters) +
           m_chapterVerseSeparator + Number(bible.GetVerseCount(book, chapters));
  }
  const int32_t first = properties.GetFirstPage();
  const int32_t last = properties.GetLastPage();
  constexpr int32_t kAbsent = ure::CResearchDocumentProperties::kUnknown;
  if (first == kAbsent && last == kAbsent) {
    return value == kAbsent ? fenk::CFENKString() : Number(value);
  }
  // A page alone, when only one of the two is known.
  if (first == kAbsent || last == kAbsent || first == last) {
    return Number(first == kAbsent ? last : first);
  }
  return Number(first) + m_rangeSeparator + Number(last);
}

fenk::CFENKString CLocationSupplier::GetLocationText(ure::IPublication& publication,
                                                     uint32_t document) {
  return LocationOf(publication.GetDocumentProperties(document));
}

fenk::CFENKString CLocationSupplier::CitationOf(
    ure::IPublication& publication, const ure::CResearchDocumentProperties& properties) {
  ure::CPublicationCitationInfo citation;
  citation.SetTitle(publication.GetSymbol());
  citation.SetNumber(0, publication.GetFirstYear());
  // One known part is enough to make the citation dated; both are then handed over, so the other
  // may still be -1.
  const bool dated = properties.GetMonth() != -1 || properties.GetDay() != -1;
  if (dated) {
    citation.SetNumber(1, properties.GetMonth());
    citation.SetNumber(2, properties.GetDay());
  }
  const std::vector<uint32_t> parts =
      dated ? std::vector<uint32_t>{1, 3} : std::vector<uint32_t>{1};
  CPublicationCitationFormatter formatter(parts, CDocumentDescriptionFormat(0, 0, 0, 0, 0, 0));
  fenk::CFENKString text;
  formatter.Format(text, citation, *publication.GetReferenceFormatInfo());
  return text;
}

fenk::CFENKString CLocationSupplier::GetCitedLocationText(ure::IPublication& publication,
                                                          uint32_t document) {
  const ure::CResearchDocumentProperties properties = publication.GetDocumentProperties(document);
  return CitationOf(publication, properties) + m_citationSeparator + LocationOf(properties);
}

// Measures samples built from the publication's largest numbers instead of going through its
// documents. The result is a string length, not pixels, and is 0 when the location info has none
// of the pairs.
uint32_t CLocationSupplier::GetPublicationLocationWidth(ure::IPublication& publication) {
  const ure::CPublicationLocationInfo& info = publication.GetLocationInfo();
  constexpr uint32_t kRange = ure::CPublicationLocationInfo::kFirstLocationRange;
  size_t width = 0;
  uint32_t first = 0;
  uint32_t last = 0;
  if (info.GetPair(kRange + 1, first, last)) {
    // The last number stands on both sides, as no range is longer than that: with a last page of
    // 192 and a separator of one character the sample has 3 + 1 + 3 = 7.
    width = std::max(width, (Number(last) + m_rangeSeparator + Number(last)).size());
  }
  if (info.GetPair(kRange, first, last)) width = std::max(width, Number(last).size());
  uint32_t verseFirst = 0;
  uint32_t verseLast = 0;
  // Both pairs are needed, one for the chapters and one for the verses. Chapters 1 to 150 and a
  // first verse of 1 give "1:1-150:6", 9 characters with separators of one character each.
  if (publication.HasChapterTable() && info.GetPair(kRange + 2, first, last) &&
      info.GetPair(kRange + 3, verseFirst, verseLast)) {
    const fenk::CFENKString sample = Number(first) + m_chapterVerseSeparator + Number(verseFirst) +
                                     m_rangeSeparator + Number(last) + m_chapterVerseSeparator +
                                     Number(kSampleVerse);
    width = std::max(width, sample.size());
  }
  return static_cast<uint32_t>(width);
}

// Returns the longest text length over the document rows. The citation is counted in once a row
// that is not a document, or a second publication, has come up in the walk.
uint32_t CLocationSupplier::GetLocationWidth(ure::ILibraryView& view,
                                             const std::vector<int32_t>& rows) {
  bool mixed = false;
  bool several = false;
  bool anyLocation = false;
  bool seenPublication = false;
  int32_t current = -1;
  sgutil::TMngPointer<ure::IPublication> publication;
  size_t prefix = 0;
  size_t width = 0;
  for (const int32_t row : rows) {
    ure::ILibraryView::CItem item;
    view.GetItem(row, item);
    ure::CDocumentTextReference reference;
    if (!item.IsDocument()) {
      mixed = true;
      continue;
    }
    if (!item.GetDocumentReference(reference)) continue;
    if (!seenPublication || reference.GetPublication() != current) {
      // Set before the publication is loaded, so one that turns out to be unavailable still counts
      // as a further publication.
      if (seenPublication) several = true;
      seenPublication = true;
      current = reference.GetPublication();
      // Zero doubles as "not measured yet": the prefix is built at most once for a run of rows
      // from one publication, as long as it is not empty, and must be cleared when the publication
      // changes.
      prefix = 0;
      publication = sgutil::TMngPointer<ure::IPublication>();
      try {
        if (current >= 0) m_library->GetPublication(publication, static_cast<uint32_t>(current));
      } catch (const ure::CPublicationNotAvailableException&) {
        // An unavailable publication leaves the pointer null, and its rows are passed over below
        // without being loaded again.
        publication = sgutil::TMngPointer<ure::IPublication>();
      }
    }
    if (publication == nullptr) continue;
    const auto document = static_cast<uint32_t>(reference.GetDocument());
    if ((mixed || several) && prefix == 0) {
      prefix = (CitationOf(*publication, publication->GetDocumentProperties(document)) +
                m_citationSeparator)
                   .size();
    }
    const uint32_t own = GetPublicationLocationWidth(*publication);
    if (own != 0) anyLocation = true;
    width = std::max(width, prefix + own);
  }
  if (!mixed && !several && !anyLocation) return 0;
  return static_cast<uint32_t>(width);
}

}  // namespace ureapputil
