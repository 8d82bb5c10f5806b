/*
 * Builds the event that tells other windows which place of a document to show, from a selection or
 * from a text reference. Both entry points reduce their input to an SPlace and pass it to Build,
 * which gathers chapter, verse, paragraph, sentence and description on a scratch event.
 * MapParagraphs then asks the library's resolver for the matching target document, and the real
 * event is created and filled when that succeeds; otherwise the result is empty. Paragraphs are
 * 0-based in the index and in the event but 1-based in citations, so the conversions sit on both
 * sides of the resolver.
 */
#include "ureappshare/synchronizationeventbuilders.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "fenkbase/document/document.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkbrowser/sentences/sentencefinder.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/ipublicationcard.h"
#include "ure/publication/ipublication.h"
#include "ure/publication/publicationreferenceformatinfo.h"
#include "ure/references/isynchronizereferenceresolver.h"
#include "ure/references/publicationcitationbuilder.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/citations/publicationcitationformatter.h"
#include "ureapputil/descriptions/documentdescriptionformat.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappshare {

namespace builderdetail {

using Event = ureapputil::CSynchronizationEvent;
using Index = ure::IDocumentIndex;

// Slots of a citation's numbers that hold its first and last paragraph, 1-based. MapParagraphs
// takes -1 in them as not given.
constexpr uint32_t kStartParagraphNumber = 8;
constexpr uint32_t kEndParagraphNumber = 9;

// The end of a range that the index gives by start and length. The index
// comes from a file: an end beyond the positions a text can have (a damaged
// index) is taken as the last of them rather than wrapping round.
int32_t RangeEnd(int32_t start, int32_t length) {
  // The sum is made in 64 bits: start 2147483000 with length 1000 gives 2147483647 instead of a
  // negative end.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{start} + length, INT32_MIN, INT32_MAX));
}

// The index describes a Bible book when it holds chapters and verses.
bool IsBibleBook(Index& index) {
  // The count above 0 is also a precondition of FillBiblePart, which reads the chapter at count -
  // 1.
  return index.HasChapters() && index.HasVerses() && index.GetChapterCount() > 0;
}

// The 0-based paragraph that holds the position; -1 without paragraphs.
int32_t ParagraphAt(Index& index, int32_t position) {
  // Callers must test for -1 before they calculate with the result, as FillBiblePart does.
  if (!index.HasParagraphs()) return -1;
  Index::CTextRange paragraph;
  if (!index.FindParagraph(paragraph, position)) return -1;
  return paragraph.GetWord(0);
}

// Result of one lookup. beforeFirstVerse is set together with a chapter and takes precedence over
// the verse, which may then be a record that lies after the position.
struct SChapterAndVerse {
  std::optional<Index::CChapterInfo> chapter;
  std::optional<Index::CVerseInfo> verse;
  bool beforeFirstVerse = false;
};

// The chapter and verse at the position; exact asks for records that hold
// it, otherwise the next ones after it count too.
SChapterAndVerse ChapterAndVerseAt(Index& index, int32_t position, bool exactOnly) {
  // With exactOnly, a position between two records finds nothing; without it, the record that
  // follows is accepted. Chapter and verse are looked up independently, so one can be present
  // without the other.
  SChapterAndVerse found;
  bool exact = false;
  Index::CChapterInfo chapter;
  if (index.FindChapter(position, false, exact, chapter) && (exact || !exactOnly)) {
    found.chapter = chapter;
    found.beforeFirstVerse = chapter.Contains(position);
  }
  Index::CVerseInfo verse;
  // Reset so that the verse's test does not depend on the answer for the chapter.
  exact = false;
  if (index.FindVerse(position, false, exact, verse) && (exact || !exactOnly)) found.verse = verse;
  return found;
}

// The span of a verse from the start of its first text range to the end of
// its last.
std::pair<int32_t, int32_t> VerseSpan(const Index::CVerseInfo& verse) {
  // A verse may have two ranges in either order: 100 with length 40 and 90 with length 5 give the
  // span 90 to 140. An empty second range is skipped, since its start would otherwise drag the
  // span along.
  int32_t start = verse.GetTextStart();
  int32_t end = RangeEnd(verse.GetTextStart(), verse.GetTextLength());
  if (verse.GetSecondLength() > 0) {
    start = std::min(start, verse.GetSecondStart());
    end = std::max(end, RangeEnd(verse.GetSecondStart(), verse.GetSecondLength()));
  }
  return {start, end};
}

// Chapter and verse of the two ends. For a caret, the highlight becomes the
// verse or the chapter's part before its first verse.
void FillBiblePart(Event& event, Index& index, int32_t start, int32_t end, bool exactOnly,
                   bool withChapterParagraphs, int32_t& highlightStart, int32_t& highlightEnd) {
  // highlightStart and highlightEnd come in holding the place's own range and are changed for a
  // caret alone; a real selection keeps the range the user made.
  int32_t book = 0;
  if (index.GetDocumentProperty3(book)) event.SetValue6(book);
  const SChapterAndVerse first = ChapterAndVerseAt(index, start, exactOnly);
  if (first.chapter) {
    const Index::CChapterInfo& chapter = *first.chapter;
    event.SetChapter(chapter.GetNumber());
    // Both numbers are differences of paragraph indexes. If the chapter starts in paragraph 12,
    // the position is in 15 and the chapter's end falls in 30, the place in the chapter is 3 and
    // the chapter's paragraphs are 18. A lookup that gave -1 would distort the difference, so the
    // field is then left alone.
    if (withChapterParagraphs) {
      const int32_t chapterStart = ParagraphAt(index, chapter.GetTextStart());
      const int32_t here = ParagraphAt(index, start);
      const int32_t chapterEnd =
          ParagraphAt(index, RangeEnd(chapter.GetTextStart(), chapter.GetTextLength()));
      if (chapterStart >= 0 && here >= 0) event.SetParagraphInChapter(here - chapterStart);
      if (chapterStart >= 0 && chapterEnd >= 0)
        event.SetChapterParagraphs(chapterEnd - chapterStart);
    }
    // Verse 0 stands for the part of a chapter before its first verse. This test comes first
    // because a verse found here need not hold the position.
    if (first.beforeFirstVerse) {
      event.SetVerse(0);
      if (start == end) {
        highlightStart = chapter.GetLeadTextStart();
        highlightEnd = RangeEnd(chapter.GetLeadTextStart(), chapter.GetLeadTextLength());
      }
    } else if (first.verse) {
      event.SetVerse(first.verse->GetNumber());
      if (start == end) std::tie(highlightStart, highlightEnd) = VerseSpan(*first.verse);
    }
  }
  // The end gets its own lookup, because a selection can run into another verse or chapter. For a
  // caret it repeats the one above with the same result.
  const SChapterAndVerse last = ChapterAndVerseAt(index, end, exactOnly);
  if (last.chapter) {
    event.SetLastChapter(last.chapter->GetNumber());
    if (last.beforeFirstVerse) {
      event.SetLastVerse(0);
    } else if (last.verse) {
      event.SetLastVerse(last.verse->GetNumber());
    }
  } else if (end > index.GetMainTextEnd()) {
    // The range ends behind the main text and in no chapter, so it is taken to reach the book's
    // last verse. Chapters are indexed from 0 but numbered from 1: with 28 chapters, record 27 is
    // read and chapter 28 is stored.
    const uint32_t count = index.GetChapterCount();
    Index::CChapterInfo lastChapter;
    index.GetChapter(lastChapter, count - 1);
    event.SetLastChapter(static_cast<int32_t>(count));
    event.SetLastVerse(lastChapter.GetVerseCount());
  }
}

// A target range as the resolver numbers it: 1-based, with -1 for an end that is not known. exact
// stays true while the resolver reports the number as mapped for each paragraph looked up.
struct SMappedRange {
  int32_t first = -1;
  int32_t last = -1;
  bool exact = true;
};

// Resolves one source paragraph (1-based; -1 leaves the paragraph unset).
bool ResolveParagraph(ure::ISynchronizeReferenceResolver& resolver, int32_t sourceDocument,
                      int32_t paragraph, ure::CSynchronizedCitation& result) {
  // The request names one document and at most one paragraph. A result with an empty number list
  // counts as a failure, so that callers may take its front element.
  ure::CPublicationCitationInfo request;
  request.GetNumberList().assign(1, static_cast<uint32_t>(sourceDocument));
  if (paragraph >= 0) request.SetNumber(kStartParagraphNumber, paragraph);
  return resolver.Resolve(request, result) && result.IsFound() &&
         !result.GetCitation().GetNumberList().empty();
}

// The target document and paragraph range (1-based) of the source
// paragraphs; empty when the first cannot be mapped. Further paragraphs
// extend the range while each maps to the next paragraph of the same
// target document.
std::optional<std::pair<int32_t, SMappedRange>> MapParagraphs(ure::ILibrary& library,
                                                              int32_t sourceDocument,
                                                              int32_t firstParagraph,
                                                              int32_t lastParagraph) {
  ure::ILibrarian* librarian = library.GetLibrarian();
  if (librarian == nullptr) return std::nullopt;
  const sgutil::TMngPointer<ure::ISynchronizeReferenceResolver> resolver =
      librarian->CreateSynchronizeReferenceResolver();
  if (resolver.Get() == nullptr) return std::nullopt;
  // The first paragraph decides the target document. The index's 0-based paragraph is raised by
  // one for the resolver; a negative one stays -1, which asks for the document as a whole.
  ure::CSynchronizedCitation result;
  if (!ResolveParagraph(*resolver, sourceDocument, firstParagraph < 0 ? -1 : firstParagraph + 1,
                        result)) {
    return std::nullopt;
  }
  const int32_t target = static_cast<int32_t>(result.GetCitation().GetNumberList().front());
  SMappedRange range;
  range.first = result.GetCitation().GetNumber(kStartParagraphNumber);
  range.last = result.GetCitation().GetNumber(kEndParagraphNumber);
  range.exact = result.IsNumberMapped();
  // A lastParagraph of -1, which Build passes when just the start is to be mapped, skips the
  // extension.
  if (firstParagraph >= 0 && lastParagraph > firstParagraph) {
    for (int32_t paragraph = firstParagraph + 1; paragraph <= lastParagraph; ++paragraph) {
      // Suppose source paragraphs 5, 6 and 7 map to 10, 11 and 13 of one target. 11 follows 10 and
      // becomes the end; 13 does not follow 11, so the range stays 10 to 11. Such a jump does not
      // end the loop, whereas a failed lookup or another target document does.
      ure::CSynchronizedCitation next;
      if (!ResolveParagraph(*resolver, sourceDocument, paragraph + 1, next) ||
          static_cast<int32_t>(next.GetCitation().GetNumberList().front()) != target) {
        break;
      }
      const int32_t nextFirst = next.GetCitation().GetNumber(kStartParagraphNumber);
      // A range without a stored end consists of its first paragraph, so that one is the end to
      // continue from.
      const int32_t rangeEnd = range.last != -1 ? range.last : range.first;
      if (range.first != -1 && nextFirst != -1 && nextFirst == rangeEnd + 1) {
        range.last = nextFirst;
        // One source paragraph may map to several target paragraphs; the range then grows to the
        // last of them.
        const int32_t nextLast = next.GetCitation().GetNumber(kEndParagraphNumber);
        if (nextLast != -1) range.last = nextLast;
      }
      // Paragraphs that did not extend the range count here too, so one that is not mapped by
      // number makes the whole range inexact.
      range.exact = range.exact && next.IsNumberMapped();
    }
  }
  return std::make_pair(target, range);
}

// Turns an unavailable publication into an empty pointer, so that the event can still be built
// without it. Other exceptions pass through to the caller.
sgutil::TMngPointer<ure::IPublication> AvailablePublication(ure::ILibrary& library, int32_t entry) {
  sgutil::TMngPointer<ure::IPublication> publication;
  if (entry < 0) return publication;
  try {
    library.GetPublication(publication, static_cast<uint32_t>(entry));
  } catch (const ure::CPublicationNotAvailableException&) {
    publication = {};
  }
  return publication;
}

// The index's date, properties and the page and paragraph record at the
// start of the range to highlight, and the publication's key from its card.
void FillPublicationPart(Event& event, Index& index, ure::ILibrary& library, int32_t entry,
                         int32_t highlightStart) {
  // Without a catalog card nothing at all is filled, not even the values that come from the index.
  ure::ICardCatalog* catalog = library.GetCardCatalog();
  uint32_t card = 0;
  if (catalog == nullptr || entry < 0 || !catalog->FindCard(static_cast<uint32_t>(entry), card)) {
    return;
  }
  if (ure::IPublicationCard* publicationCard = catalog->GetCard(card)) {
    event.SetPublicationKey(publicationCard->GetInfoString4());
  }
  int32_t year = 0, month = 0, day = 0;
  // A part of the date that is 0 is unknown and its field is left unset. The card's year is the
  // fallback when the index has no date at all, not when just its year is missing.
  if (index.GetDocumentDate(year, month, day)) {
    if (year != 0) event.SetYear(year);
    if (month != 0) event.SetMonth(month);
    if (day != 0) event.SetDay(day);
  } else {
    event.SetYear(static_cast<int32_t>(catalog->GetYear(card)));
  }
  int32_t value = 0;
  if (index.GetDocumentProperty7(value)) event.SetDocumentProperty7(value);
  if (index.GetDocumentProperty8(value)) event.SetDocumentProperty8(value);
  if (index.GetDocumentProperty3(value)) event.SetDocumentProperty3(value);
  // What follows needs a position in the text; the fields above describe the document as a whole.
  if (highlightStart == -1) return;
  Index::CTextRange paragraph;
  const bool hasParagraph = index.HasParagraphs() && index.FindParagraph(paragraph, highlightStart);
  int32_t extra = 0;
  if (hasParagraph && paragraph.GetExtra(extra)) event.SetParagraphExtra(extra);
  if (!index.HasPages()) return;
  Index::CTextRange page;
  if (!index.FindPage(highlightStart, page, true)) return;
  event.SetPageNumber(page.GetWord(1));
  Index::CTextRange paragraphPage;
  uint32_t place = 0;
  // The paragraph's place is used when it was counted on the page where the highlight starts; on
  // another page it would not fit the page number just stored. The place is 0-based and stored
  // 1-based, and the bound keeps the + 1 from overflowing.
  if (hasParagraph && index.FindParagraphPage(paragraph, paragraphPage, place) &&
      paragraphPage.GetWord(1) == page.GetWord(1) && place < INT32_MAX) {
    event.SetParagraphInPage(static_cast<int32_t>(place) + 1);
  }
}

// One list, made on first use and shared by both ways of describing a place, so their descriptions
// ask for the same parts. FormatSynchronizationCitation extends a copy of it.
const std::vector<uint32_t>& DescriptionParts() {
  static const std::vector<uint32_t> parts{1, 3, 4, 5, 7, 8, 9, 10, 11};
  return parts;
}

// The description of a document the librarian does not know, from its
// index: in the publication's own style for a Bible book of a given
// publication, else in the style the clues of the document's language give.
fenk::CFENKString DescribeFromIndex(Index& index, int32_t start, int32_t length, bool bibleBook,
                                    const sgutil::TMngPointer<ure::IPublication>& publication,
                                    uint16_t language) {
  ureapputil::CPublicationCitationFormatter formatter(
      DescriptionParts(), ureapputil::CDocumentDescriptionFormat(0, 1, 0, 1, 0, 0));
  // The formatter names the fields it will use and the builder is made from exactly these, so the
  // formatter has to exist first.
  std::vector<int> requested;
  formatter.GetRequestedFields(requested);
  ure::CPublicationCitationBuilder builder(
      std::vector<uint32_t>(requested.begin(), requested.end()));
  ure::CPublicationCitationInfo citation;
  builder.BuildFromDocumentIndex(index, start, length, citation);
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> formatInfo;
  if (bibleBook && publication.Get() != nullptr) formatInfo = publication->GetReferenceFormatInfo();
  // Also reached when the publication has no format info of its own, so Format below has one to
  // work with in either case.
  if (formatInfo.Get() == nullptr) {
    formatInfo = sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo>(
        new ure::CPublicationReferenceFormatInfo(
            sgutil::TMngPointer<fenk::IPubCluesInfo>(new fenk::CPubCluesInfo(language)), language,
            0));
  }
  fenk::CFENKString text;
  formatter.Format(text, citation, *formatInfo);
  return text;
}

// What both builders share once the ends are known.
struct SPlace {
  // The entry points supply start no greater than end.
  int32_t sourceDocument;
  int32_t start;
  int32_t end;
  // The two ends as the user made them: after a backward drag the selection's start is greater
  // than its end.
  int32_t selectionStart;
  int32_t selectionEnd;
  bool bible;
  // True accepts only chapters and verses that hold the position; false also accepts the next ones
  // after it.
  bool exactBibleLookup;
  // Decides whether the source paragraphs after the first are mapped and the event gets a last
  // paragraph and sentence. It also switches on the paragraph counts within the chapter.
  bool wholeRangeMapped;
};

sgutil::TMngPointer<Event> Build(const SPlace& place, fenk::IDocument& document, Index& index,
                                 ure::ILibrary& library,
                                 const sgutil::TMngPointer<ure::IPublication>& givenPublication,
                                 const ure::CPublicationCitationInfo& citationTemplate,
                                 const std::optional<ure::CDocumentTextReference>& givenReference,
                                 platform::WindowHandle sender, bool automatic,
                                 const FSentenceStart& sentenceStart, int32_t& highlightStart,
                                 int32_t& highlightEnd) {
  // Filled on a scratch event first: nothing is made for a place that
  // cannot be mapped.
  Event fields{sgutil::TMngPointer<ureapputil::ISynchronizable>()};
  // The given range is the default highlight; FillBiblePart may widen a caret to its verse. The
  // final start is used again when the page is looked up.
  highlightStart = place.start;
  highlightEnd = place.end;
  if (place.bible) {
    FillBiblePart(fields, index, place.start, place.end, place.exactBibleLookup,
                  place.wholeRangeMapped, highlightStart, highlightEnd);
  }

  fields.SetValue20(place.sourceDocument);
  // -1 means that there is no position, so paragraph and sentence are left unset.
  if (place.start != -1) {
    fields.SetSourceFirstParagraph(ParagraphAt(index, place.start));
    fields.SetValue22(sentenceStart(document, place.start));
  }
  if (place.end != -1) {
    fields.SetSourceLastParagraph(ParagraphAt(index, place.end));
    // For a caret both ends lie in the same sentence, so the start's result is reused instead of
    // searching again.
    fields.SetSourceLastSentence(place.start < place.end ? sentenceStart(document, place.end)
                                                         : fields.GetValue22());
  }
  fields.SetSelectionStart(place.selectionStart);
  fields.SetSelectionEnd(place.selectionEnd);

  // The description, from the document's place in the library.
  ure::CDocumentReference documentReference;
  bool found = false;
  // A given reference already names the document's place in the library, so the librarian is not
  // asked.
  if (givenReference) {
    documentReference = *givenReference;
    found = true;
  } else if (ure::ILibrarian* librarian = library.GetLibrarian();
             librarian != nullptr && place.sourceDocument >= 0) {
    found = librarian->GetDocumentReference(static_cast<uint32_t>(place.sourceDocument),
                                            documentReference);
  }
  if (found) {
    const ure::CDocumentTextReference textReference =
        givenReference
            ? *givenReference
            : ure::CDocumentTextReference(documentReference, place.start, place.end - place.start);
    const sgutil::TMngPointer<ure::IPublication> publication =
        AvailablePublication(library, documentReference.GetPublication());
    // A given reference is described even when its publication is unavailable. A place found
    // through the librarian then gets no description.
    if (publication.Get() != nullptr || givenReference) {
      fenk::CFENKString description;
      FormatSynchronizationCitation(description, library, publication, textReference,
                                    citationTemplate);
      fields.SetDescription(description);
    }
  }
  // The properties must be read before the description from the index below, which takes its
  // language from the scratch event.
  if (const fenk::IDocumentProperties* properties = document.GetProperties()) {
    fields.SetLanguage(properties->GetLanguage());
    fields.SetTitle(properties->GetTitle());
  }
  if (!found) {
    fields.SetDescription(DescribeFromIndex(index, place.start, place.end - place.start,
                                            IsBibleBook(index), givenPublication,
                                            static_cast<uint16_t>(fields.GetLanguage())));
  }

  // The paragraphs were stored on the scratch event above. Passing -1 as the last one limits the
  // mapping to the first paragraph.
  const std::optional<std::pair<int32_t, SMappedRange>> mapped =
      MapParagraphs(library, place.sourceDocument, fields.GetSourceFirstParagraph(),
                    place.wholeRangeMapped ? fields.GetSourceLastParagraph() : -1);
  // highlightStart and highlightEnd may already have changed here, so they mean nothing to a
  // caller that gets an empty result.
  if (!mapped) return {};

  sgutil::TMngPointer<Event> event(new Event(sgutil::TMngPointer<ureapputil::ISynchronizable>(
      new CWin32MessagePostingSynchronizable(sender))));
  // From here on the target document and its paragraphs are stored; the source's own numbers
  // follow in the copied fields.
  event->SetValue1(mapped->first);
  const SMappedRange& range = mapped->second;
  // Back from 1-based to 0-based: target paragraph 10 becomes 9. -1 is kept apart, since
  // subtracting would turn it into -2.
  event->SetFirstParagraph(range.first != -1 ? range.first - 1 : -1);
  const bool withLast = place.wholeRangeMapped && range.last != -1;
  event->SetLastParagraph(withLast ? range.last - 1 : -1);
  // Sentence positions were measured in the source text. They are handed on as target positions
  // when all paragraphs looked up were mapped by number, otherwise the event carries paragraphs
  // alone.
  event->SetFirstSentence(range.exact ? fields.GetValue22() : -1);
  event->SetLastSentence(withLast && range.exact ? fields.GetSourceLastSentence() : -1);
  // Copies the scratch event's number fields. A number newly set on the scratch event must be
  // added here too, or it is lost.
  for (auto [get, set] : {std::pair{&Event::GetValue6, &Event::SetValue6},
                          {&Event::GetChapter, &Event::SetChapter},
                          {&Event::GetVerse, &Event::SetVerse},
                          {&Event::GetLastChapter, &Event::SetLastChapter},
                          {&Event::GetLastVerse, &Event::SetLastVerse},
                          {&Event::GetParagraphInChapter, &Event::SetParagraphInChapter},
                          {&Event::GetChapterParagraphs, &Event::SetChapterParagraphs},
                          {&Event::GetLanguage, &Event::SetLanguage},
                          {&Event::GetValue20, &Event::SetValue20},
                          {&Event::GetSourceFirstParagraph, &Event::SetSourceFirstParagraph},
                          {&Event::GetValue22, &Event::SetValue22},
                          {&Event::GetSourceLastParagraph, &Event::SetSourceLastParagraph},
                          {&Event::GetSourceLastSentence, &Event::SetSourceLastSentence},
                          {&Event::GetSelectionStart, &Event::SetSelectionStart},
                          {&Event::GetSelectionEnd, &Event::SetSelectionEnd}}) {
    ((*event).*set)((fields.*get)());
  }
  event->SetDescription(fields.GetDescription());
  event->SetTitle(fields.GetTitle());
  event->SetLibraryName(library.GetInformationTitle());
  // Writes straight to the real event and needs the document reference, which is set when found is
  // true.
  if (found) {
    FillPublicationPart(*event, index, library, documentReference.GetPublication(), highlightStart);
  }
  event->SetAutomatic(automatic);
  return event;
}

}  // namespace builderdetail

using namespace builderdetail;

// Finds the sentence by its index, then asks for its extent from the start of the paragraph that
// holds the position. Gives -1 when there is no sentence or when its start does not fit a signed
// position.
int32_t GetSentenceStart(fenk::IDocument& document, int32_t position) {
  const int32_t sentence = fenk::FindSentenceIndex(document, position);
  if (sentence < 0) return -1;
  uint32_t length = 0;
  const uint32_t paragraphStart = document.GetParagraphStart(static_cast<uint32_t>(position));
  const uint32_t start = fenk::GetSentenceExtent(
      document, static_cast<int32_t>(std::min<uint32_t>(paragraphStart, 0x7FFFFFFF)), sentence,
      false, length);
  return start == 0xFFFFFFFFu || start > 0x7FFFFFFFu ? -1 : static_cast<int32_t>(start);
}

sgutil::TMngPointer<Event> CreateSynchronizationEventForSelection(
    int32_t sourceDocumentId, fenk::IDocument& document, Index& index, ure::ILibrary& library,
    const sgutil::TMngPointer<ure::IPublication>& publication,
    const ure::CPublicationCitationInfo& citationTemplate, int32_t selectionStart,
    int32_t selectionEnd, platform::WindowHandle sender, bool automatic, int32_t& highlightStart,
    int32_t& highlightEnd, const FSentenceStart& sentenceStart) {
  // A drag from 500 back to 420 gives start 420 and end 500, while the place still records 500 and
  // 420 as the selection.
  const int32_t start = std::min(selectionStart, selectionEnd);
  const int32_t end = std::max(selectionStart, selectionEnd);
  // Chapter and verse are looked up when the selection starts within the main text. Its end may
  // lie behind that text, a case FillBiblePart handles.
  const SPlace place{sourceDocumentId,
                     start,
                     end,
                     selectionStart,
                     selectionEnd,
                     IsBibleBook(index) && start <= index.GetMainTextEnd(),
                     true,
                     true};
  // Build changes its highlight arguments even when it fails. Working on local copies leaves the
  // caller's values untouched unless an event was made.
  int32_t markStart = -1;
  int32_t markEnd = -1;
  sgutil::TMngPointer<Event> event =
      Build(place, document, index, library, publication, citationTemplate, std::nullopt, sender,
            automatic, sentenceStart, markStart, markEnd);
  if (event.Get() != nullptr) {
    highlightStart = markStart;
    highlightEnd = markEnd;
  }
  return event;
}

// For callers that do not need the highlight. The two extra arguments select the other overload,
// whose sentenceStart takes its declared default.
sgutil::TMngPointer<Event> CreateSynchronizationEventForSelection(
    int32_t sourceDocumentId, fenk::IDocument& document, Index& index, ure::ILibrary& library,
    const sgutil::TMngPointer<ure::IPublication>& publication,
    const ure::CPublicationCitationInfo& citationTemplate, int32_t selectionStart,
    int32_t selectionEnd, platform::WindowHandle sender, bool automatic) {
  int32_t highlightStart = -1;
  int32_t highlightEnd = -1;
  return CreateSynchronizationEventForSelection(
      sourceDocumentId, document, index, library, publication, citationTemplate, selectionStart,
      selectionEnd, sender, automatic, highlightStart, highlightEnd);
}

// Unlike a selection, a reference maps its first paragraph alone and accepts the next chapter or
// verse when none holds the position.
sgutil::TMngPointer<Event> CreateSynchronizationEventForTextReference(
    const ure::CDocumentTextReference& reference, fenk::IDocument& document, Index& index,
    ure::ILibrary& library, const ure::CPublicationCitationInfo& citationTemplate,
    platform::WindowHandle sender, bool automatic, const FSentenceStart& sentenceStart) {
  // Stays -1 when the index supplies no id; the description does not depend on it, because the
  // reference is given.
  int32_t sourceDocument = -1;
  index.GetDocumentID(sourceDocument);
  // A code takes two positions and the end is that of the last code: start 100 with length 10
  // gives 108. A length that would overflow gives the start as well.
  const int32_t start = reference.GetTextStart();
  const int32_t length = reference.GetTextLength();
  // A length below one code (1, or a negative one) would end the range
  // before its start.
  const int32_t end = length >= 2 && start <= INT32_MAX - (length - 2) ? start + length - 2 : start;
  // Both division lookups write into this variable, and each result is tested before the next
  // lookup. A start at or behind either division is not treated as chapter and verse text.
  int32_t excluded = -1;
  const bool inExcludedRegion =
      (index.GetDivisionOfKind5Start(excluded) && excluded >= 0 && start >= excluded) ||
      (index.GetDivisionOfKind6Start(excluded) && excluded >= 0 && start >= excluded);
  const SPlace place{sourceDocument, start, end,
                     start,          end,   IsBibleBook(index) && !inExcludedRegion,
                     false,          false};
  // Needed by Build, which looks up the page from the start, but not passed on to the caller.
  int32_t highlightStart = -1;
  int32_t highlightEnd = -1;
  // The publication can stay empty: it is used when a document is described from its index, which
  // does not happen with a reference given.
  return Build(place, document, index, library, {}, citationTemplate,
               ure::CDocumentTextReference(reference), sender, automatic, sentenceStart,
               highlightStart, highlightEnd);
}

fenk::CFENKString& FormatSynchronizationCitation(
    fenk::CFENKString& text, ure::ILibrary& library,
    const sgutil::TMngPointer<ure::IPublication>& publication,
    const ure::CDocumentTextReference& reference, const ure::CPublicationCitationInfo& citation) {
  // A copy, because part 6 may be added and the shared list must stay as it is.
  std::vector<uint32_t> parts = DescriptionParts();
  if (publication.Get() != nullptr && reference.GetDocument() >= 0 &&
      publication->HasDocumentIndex(static_cast<uint32_t>(reference.GetDocument()))) {
    const sgutil::TMngPointer<Index> index =
        publication->GetDocumentIndex(static_cast<uint32_t>(reference.GetDocument()));
    int32_t value = 0;
    int32_t firstPage = 0;
    int32_t lastPage = 0;
    // Part 6 is asked for when the index has neither property 3 nor a page range; one of them is
    // enough to leave it out.
    if (index.Get() != nullptr && !index->GetDocumentProperty3(value) &&
        !index->GetDocumentPageRange(firstPage, lastPage)) {
      parts.push_back(6);
    }
  }
  ureapputil::CPublicationCitationFormatter formatter(
      parts, ureapputil::CDocumentDescriptionFormat(0, 1, 0, 1, 0, 0));
  // The reference is added to a copy, so the caller's template can be used again without
  // collecting references from earlier calls.
  ure::CPublicationCitationInfo withReference = citation;
  withReference.GetTextReferences().push_back(reference);
  // Cleared first, so that without a librarian the caller gets an empty text and not its old
  // contents.
  text.clear();
  if (ure::ILibrarian* librarian = library.GetLibrarian()) {
    std::u16string formatted;
    librarian->FormatCitation(formatted, withReference, formatter, true, nullptr);
    text = formatted;
  }
  return text;
}

}  // namespace ureappshare
