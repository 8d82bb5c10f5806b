/*
 * Turns document text, links and single characters into texts for a voice. The sentence reader
 * keeps one item at a time: Load finds the unit around a position, stores its bounds and the
 * preprocessed text, and Next and Previous only choose where Load begins or put an announcement in
 * its place. The link reader gathers and sorts its links when constructed, then ReadGroup builds
 * the text for one group of equal links. The character reader does all its work in the
 * constructor, so its document is not read again later.
 */
#include "ureappframework/accessibility/documentspeakableitemiterators.h"

#include <algorithm>

#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgctls/accessibility/itexttospeechlistener.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/accessibility/audiblecitationtextproviders.h"
#include "ureappframework/accessibility/ispeakableitemslistener.h"
#include "ureappframework/accessibility/texttospeechpreprocessors.h"
#include "ureappframework/contexttext/contexttextproviders.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureappframework::accessibility {

namespace documentreading {

using speakable::kNone;

constexpr int32_t kOtherLink = 7;
constexpr char16_t kMiddleDot = 2299;
constexpr char16_t kFootnoteMark = 0xFB65;
constexpr char16_t kMarginalMark = 0xFB66;

// Does nothing on purpose: it is handed over with the borrowed document when m_documentView is
// made, so that letting go of that pointer leaves the document alive.
void KeepBorrowedDocument(void*) {}

// The lower bound wins when the bounds cross, since it is applied last: with low 5 and high 3 the
// result is 5.
int64_t ClampPosition(int64_t value, int64_t low, int64_t high) {
  return std::max(low, std::min(value, high));
}

}  // namespace documentreading

using namespace documentreading;

// --- CFENKDocumentSpeakableItemIterator ---------------------------------

CFENKDocumentSpeakableItemIterator::CFENKDocumentSpeakableItemIterator(
    fenk::IDocument* document, int64_t rangeStart, int64_t rangeEnd, int64_t readingPosition,
    IFENKDocumentTextToSpeechPreprocessor* preprocessor,
    sgctls::accessibility::ITextToSpeechListener* owner)
    : m_document(document),
      m_preprocessor(preprocessor),
      m_owner(owner),
      m_textLength(document->GetTextLength() & ~1u) {
  // Positions count bytes and a code takes two, so odd values are rounded down. The end is settled
  // first because the start is limited by it: with a text length of 101, m_textLength is 100, a
  // range end of 250 becomes 100 and a range start of 37 becomes 36.
  m_rangeEnd = ClampPosition(rangeEnd, 0, m_textLength) & ~int64_t{1};
  const int64_t givenStart = ClampPosition(rangeStart, 0, m_rangeEnd) & ~int64_t{1};
  m_rangeStart =
      givenStart < m_rangeEnd ? speakable::WordStartAt(*m_document, givenStart) : givenStart;
  // The reading position is held against the rounded given start, not m_rangeStart, which may
  // already have moved to the start of a word. A reader who begins at the given start thus begins
  // at m_rangeStart, and the std::max below keeps other positions from falling before it.
  const int64_t reading = ClampPosition(readingPosition, givenStart, m_rangeEnd) & ~int64_t{1};
  if (reading == givenStart) {
    m_nextPosition = m_rangeStart;
  } else {
    m_nextPosition = reading < m_rangeEnd
                         ? std::max(speakable::WordStartAt(*m_document, reading), m_rangeStart)
                         : reading;
  }
}

// When m_nextPosition stands at the end of a range that reaches the end of the text, the closing
// announcement is still to come, so an empty document has one item too. Next sets kNone after it.
bool CFENKDocumentSpeakableItemIterator::HasNext() {
  if (m_nextPosition == kNone) return false;
  return m_nextPosition < m_rangeEnd || m_rangeEnd == m_textLength;
}

bool CFENKDocumentSpeakableItemIterator::HasPrevious() {
  if (m_unitStart != kNone && m_rangeStart < m_unitStart) return true;
  if (m_nextPosition != kNone && m_nextPosition > m_rangeStart) return true;
  return m_nextPosition == 0;
}

// Loads the unit around from and makes it the only item. The text begins at from, while
// m_unitStart takes the start of the whole sentence, which lies earlier when reading begins in
// mid-sentence. Previous relies on that start to find the sentence before.
void CFENKDocumentSpeakableItemIterator::Load(int64_t from) {
  const speakable::SUnit unit = speakable::FindUnit(*m_document, from, m_rangeEnd);
  m_unitStart = unit.sentenceStart;
  m_nextPosition = unit.end;
  if (unit.end == m_rangeEnd && m_rangeEnd < m_textLength) m_nextPosition = kNone;
  m_items.clear();
  // The first unit loaded is not reported. m_started is set only after this test, so later loads,
  // forward or back, tell the owner the sentence start and the unit's end.
  if (m_started && m_owner != nullptr) {
    m_owner->TextRangeReached(static_cast<int32_t>(unit.sentenceStart),
                              static_cast<int32_t>(unit.end));
  }
  m_started = true;
  m_items.push_back({m_preprocessor->Preprocess(*m_document, static_cast<uint32_t>(from),
                                                static_cast<uint32_t>(unit.end)),
                     from, unit.end});
}

void CFENKDocumentSpeakableItemIterator::Next() {
  if (m_nextPosition == kNone) return;
  if (m_nextPosition < m_rangeEnd) {
    Load(m_nextPosition);
  } else if (m_rangeEnd == m_textLength) {
    m_items.clear();
    m_items.push_back(
        {speakable::BundleText(u"ACCESSIBILITY_END_OF_DOCUMENT"), m_rangeEnd, m_rangeEnd});
    m_nextPosition = kNone;
    // Rewinding from here reads the last sentence.
    m_unitStart = m_rangeEnd;
  }
}

void CFENKDocumentSpeakableItemIterator::Previous() {
  // Before the first unit the reading position stands for the unit's start.
  const int64_t unitStart = m_unitStart != kNone ? m_unitStart : m_nextPosition;
  if (unitStart != kNone && m_rangeStart < unitStart) {
    Load(speakable::PreviousSentenceStart(*m_document, unitStart, m_rangeStart));
  } else if (m_rangeStart == 0) {
    m_items.clear();
    m_items.push_back({speakable::BundleText(u"ACCESSIBILITY_BEGINNING_OF_DOCUMENT"), 0, 0});
    // With a first sentence at 0 to 40, m_nextPosition stays 40 after the announcement: Next reads
    // on from 40, and another Previous takes 40 as the unit's start and looks for the sentence
    // before it.
    m_unitStart = kNone;
    // The next position stays: Next goes on after the sentence that was
    // current. Before any unit it is the reading position.
    if (m_nextPosition == kNone) m_nextPosition = m_rangeEnd;
  }
}

std::u16string CFENKDocumentSpeakableItemIterator::GetCurrentItem() {
  return m_items.empty() ? std::u16string() : m_items.front().text;
}

// --- CIndexedLinksSpeakableItemIterator ---------------------------------

CIndexedLinksSpeakableItemIterator::CIndexedLinksSpeakableItemIterator(
    fenk::IDocument* document, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    fenk::ITextLinkProvider* links, const ObjectsPointer& citationContext, int64_t start,
    int64_t end, IUREIndexedTextToSpeechPreprocessor*,
    IFENKTextToSpeechPreprocessor* textPreprocessor, ISpeakableItemsListener* itemsListener)
    : m_document(document),
      m_documentView(document, &KeepBorrowedDocument),
      m_index(index),
      m_citationContext(citationContext),
      m_textPreprocessor(textPreprocessor),
      m_itemsListener(itemsListener) {
  const int64_t textLength = document->GetTextLength();
  start = ClampPosition(start, 0, textLength);
  end = ClampPosition(end, start, textLength);
  if (links != nullptr && start < end) {
    links->GetLinksOverlappingRange(static_cast<uint32_t>(start), static_cast<uint32_t>(end),
                                    m_links);
  }
  std::erase_if(m_links, [](const fenk::CTextLink& link) { return link.GetKind() == kOtherLink; });
  // Sorting puts equal links side by side. ReadGroup and Previous depend on it, as they find the
  // bounds of a group by looking at neighbouring links.
  speakable::SortLinks(m_links);
}

CIndexedLinksSpeakableItemIterator::CIndexedLinksSpeakableItemIterator(
    fenk::IDocument* document, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const std::vector<fenk::CTextLink>& links, const ObjectsPointer& citationContext,
    IUREIndexedTextToSpeechPreprocessor*, IFENKTextToSpeechPreprocessor* textPreprocessor,
    ISpeakableItemsListener* itemsListener)
    : m_document(document),
      m_documentView(document, &KeepBorrowedDocument),
      m_index(index),
      m_citationContext(citationContext),
      m_textPreprocessor(textPreprocessor),
      m_itemsListener(itemsListener),
      m_links(links) {
  speakable::SortLinks(m_links);
}

CIndexedLinksSpeakableItemIterator::~CIndexedLinksSpeakableItemIterator() = default;

bool CIndexedLinksSpeakableItemIterator::HasNext() { return m_nextIndex < m_links.size(); }

bool CIndexedLinksSpeakableItemIterator::HasPrevious() {
  return !m_links.empty() && m_currentIndex > 0;
}

void CIndexedLinksSpeakableItemIterator::Next() {
  if (m_nextIndex < m_links.size()) ReadGroup(m_nextIndex);
}

// For links A, B, B, C with C current at index 3, the search starts at 2, moves to 1 because both
// B are equal, and stops at A. ReadGroup(1) then reads B once and sets m_nextIndex to 3, so Next
// returns to C.
void CIndexedLinksSpeakableItemIterator::Previous() {
  if (m_currentIndex <= 0) return;
  // Back to the first link of the group before, so that a group of equal
  // links is read once going back too.
  size_t first = static_cast<size_t>(m_currentIndex - 1);
  while (first > 0 && m_links[first - 1] == m_links[first]) --first;
  ReadGroup(first);
}

void CIndexedLinksSpeakableItemIterator::ReadGroup(size_t index) {
  const fenk::CTextLink link = m_links[index];
  m_currentIndex = static_cast<int64_t>(index);
  m_nextIndex = speakable::EndOfLinkGroup(m_links, index);
  if (m_itemsListener != nullptr) {
    // Links come from the index: their range is kept inside the text.
    const int64_t length = m_document->GetTextLength();
    // In a text of length 100 a link at 90 to 140 is reported as 90 to 100, and one at 120 to 140
    // as 100 to 100.
    const int64_t start = std::min<int64_t>(link.GetStart(), length);
    m_itemsListener->SpeakableItemReached(
        static_cast<int32_t>(start),
        static_cast<int32_t>(ClampPosition(link.GetEnd(), start, length)));
  }
  const char16_t* prelude = nullptr;
  fenk::CFENKString context;
  switch (link.GetKind()) {
    case 0:
      prelude = link.GetStart() == link.GetEnd() ? u"ACCESSIBILITY_MARGINAL_PRELUDE"
                                                 : u"ACCESSIBILITY_BIBLE_CITATION_PRELUDE";
      // Without research objects there is no Bible to read the verses from.
      if (m_citationContext != nullptr && m_index != nullptr) {
        CAudibleBibleCitationTextProvider(link, m_index, m_citationContext, false).GetText(context);
      }
      break;
    case 1:
      prelude = u"ACCESSIBILITY_FOOTNOTE_PRELUDE";
      context = CFootnoteContextTextProvider(link, m_documentView, m_index).GetText();
      break;
    case 2:
      prelude = u"ACCESSIBILITY_REFERENCE_FOOTNOTE_PRELUDE";
      context = CReferenceFootnoteContextTextProvider(link, m_documentView, m_index).GetText();
      break;
    case 3:
    case 4:
    case 5:
      prelude = link.GetKind() == 3   ? u"ACCESSIBILITY_PUBLICATION_CITATION_PRELUDE"
                : link.GetKind() == 4 ? u"ACCESSIBILITY_NOT_INCLUDED_CITATION_PRELUDE"
                                      : u"ACCESSIBILITY_INTERNAL_LINK_PRELUDE";
      context =
          CPublicationReferenceContextTextProvider(link, m_index, m_citationContext).GetText();
      break;
    case 6:
      prelude = u"ACCESSIBILITY_QUESTION_PRELUDE";
      context = CQuestionTextContextTextProvider(link, m_documentView, m_index).GetText();
      break;
    default:
      break;
  }
  // A kind without a prelude, such as 7 among given links, becomes a single space followed by the
  // end-of-link announcement, so it still counts as an item.
  m_text = prelude != nullptr
               ? speakable::BundleText(prelude) + u", " + m_textPreprocessor->Preprocess(context)
               : std::u16string(u" ");
  m_text += u" . " + speakable::BundleText(u"ACCESSIBILITY_END_OF_LINK");
}

// --- CFENKCharacterSpeakableItemIterator --------------------------------

CFENKCharacterSpeakableItemIterator::CFENKCharacterSpeakableItemIterator(
    fenk::IDocument* document, const sgutil::TMngPointer<ure::IDocumentIndex>& index, int64_t start,
    int64_t end, IUREIndexedTextToSpeechPreprocessor* rangePreprocessor,
    IFENKTextToSpeechPreprocessor* textPreprocessor) {
  // Nothing lies before the text's first code, nor past its end; positions
  // are taken at whole codes.
  if (end < 2 || end > static_cast<int64_t>(document->GetTextLength())) return;
  // An end of 7 becomes 6, and the code read is the one at 4. If the read fails, the item stays
  // empty.
  end &= ~int64_t{1};
  char16_t code = 0;
  if (document->ReadText(&code, 1, static_cast<uint32_t>(end - 2)) != 1) return;
  // These codes are tested before the index is looked at, so they are spoken as words with or
  // without one, and are not spelled.
  if (fenk::IsBlankCode(code)) {
    m_text = u"space";
  } else if (code == kMiddleDot) {
    m_text = u"middle dot";
  } else if (code == kFootnoteMark) {
    m_text = u"footnote reference";
  } else if (code == kMarginalMark) {
    m_text = u"marginal reference";
  } else if (index == nullptr) {
    m_text =
        u"<tts:spell>" + textPreprocessor->Preprocess(fenk::CFENKString(1, code)) + u"</tts:spell>";
  } else {
    start = ClampPosition(start, 0, end) & ~int64_t{1};
    m_text = u"<tts:spell>" +
             rangePreprocessor->Preprocess(index.Get(), *document, static_cast<uint32_t>(start),
                                           static_cast<uint32_t>(end)) +
             u"</tts:spell>";
  }
}

}  // namespace ureappframework::accessibility
