/*
 * Reads a range of an indexed document sentence by sentence, splitting each unit into items:
 * paragraph number, question, runs of body text, and links where they stand. Next and Previous
 * move through m_items first and load another unit only when these run out. LoadForward takes the
 * unit's bounds and adds number and question; ExtractLinks then gathers the links that BuildBody
 * places between the runs of text. LoadPrevious picks an earlier start and loads through
 * LoadForward as well. m_unitStart, m_chunkStart and m_nextPosition carry the place between units,
 * with kNone for no place.
 */
#include "ureappframework/accessibility/indexeddocumentspeakableitemiterator.h"

#include <algorithm>
#include <string>

#include "fenkbase/document/document.h"
#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/elqbiblecitationparser.h"
#include "fenkboimp/bible/ibiblecitationparser.h"
#include "sgctls/accessibility/itexttospeechlistener.h"
#include "sgutil/core/exception.h"
#include "ure/records/documentindexcitations.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/accessibility/audiblebiblecitationformatter.h"
#include "ureappframework/accessibility/audiblecitationtextproviders.h"
#include "ureappframework/accessibility/ispeakableitemslistener.h"
#include "ureappframework/accessibility/texttospeechpreprocessors.h"
#include "ureappframework/contexttext/contexttextproviders.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureappframework::accessibility {

namespace indexedreading {

using speakable::kNone;

// Link kinds read in the body: scripture citations and the two kinds of
// footnote.
constexpr int32_t kScriptureLink = 0;
constexpr int32_t kFootnoteLink = 1;
constexpr int32_t kReferenceFootnoteLink = 2;
// ExtractLinks does not keep this kind; LoadForward makes a link of it only to ask the provider
// for a question's text.
constexpr int32_t kQuestionLink = 6;
// A citation's own text longer than this is not parsed: no citation is.
constexpr int64_t kCitationParseCodes = 2048;
// The audible form of the spoken citations: the formatter's plain style.
constexpr int32_t kSpokenCitationStyle = 0;

// Does nothing on purpose, so that m_documentView can be passed to the context providers without
// ending the life of the borrowed document.
void KeepIndexedDocument(void*) {}

int64_t ClampIndexed(int64_t value, int64_t low, int64_t high) {
  return std::max(low, std::min(value, high));
}

std::u16string ParagraphDigits(int64_t value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// The bundle's "%d" filled with the number; the number after the text
// when the text has no placeholder.
std::u16string FormatNumberText(std::u16string format, int64_t number) {
  // "Paragraph %d" with 12 gives "Paragraph 12", "Paragraph" gives the same through the fallback,
  // and an empty text gives "12". Only the first placeholder is filled.
  const size_t at = format.find(u"%d");
  if (at == std::u16string::npos)
    return format.empty() ? ParagraphDigits(number) : format + u" " + ParagraphDigits(number);
  format.replace(at, 2, ParagraphDigits(number));
  return format;
}

// Collects what the citation parser finds.
class CCitationCollector : public fenk::IBibleCitationParserHandler {
 public:
  void AddCitation(bool, int book, int startChapter, int startVerse, int endChapter,
                   int endVerse) override {
    found.push_back({book, startChapter, startVerse, endChapter, endVerse});
  }
  // AddCitation fills this by position, so the order of the fields must stay that of its
  // arguments.
  struct SFound {
    int book, startChapter, startVerse, endChapter, endVerse;
  };
  std::vector<SFound> found;
};

}  // namespace indexedreading

using namespace indexedreading;

CIndexedDocumentSpeakableItemIterator::CIndexedDocumentSpeakableItemIterator(
    fenk::IDocument* document, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    fenk::ITextLinkProvider* links, const ObjectsPointer& citationContext, int64_t rangeStart,
    int64_t rangeEnd, int64_t readingPosition, int64_t emphasisStart, int64_t emphasisEnd,
    IUREIndexedTextToSpeechPreprocessor* rangePreprocessor,
    IFENKTextToSpeechPreprocessor* textPreprocessor, const CReadingOptions& options,
    sgctls::accessibility::ITextToSpeechListener* owner, ISpeakableItemsListener* itemsListener)
    : m_document(document),
      m_documentView(document, &KeepIndexedDocument),
      m_index(index),
      m_linkProvider(links),
      m_citationContext(citationContext),
      m_rangePreprocessor(rangePreprocessor),
      m_textPreprocessor(textPreprocessor),
      m_owner(owner),
      m_itemsListener(itemsListener),
      m_textLength(document->GetTextLength() & ~1u),
      m_emphasisStart(emphasisStart),
      m_emphasisEnd(emphasisEnd),
      m_options(options) {
  // Positions are even and inside the text.
  m_rangeEnd = ClampIndexed(rangeEnd, 0, m_textLength) & ~int64_t{1};
  // Suppose a range start of 13 in a word that begins at 8. It is rounded to 12 and m_rangeStart
  // becomes 8. A reading position of 12 or 13 equals the rounded start, so reading begins at 8;
  // one further on goes to the start of its own word, but not before 8.
  const int64_t givenStart = ClampIndexed(rangeStart, 0, m_rangeEnd) & ~int64_t{1};
  m_rangeStart =
      givenStart < m_rangeEnd ? speakable::WordStartAt(*m_document, givenStart) : givenStart;
  const int64_t reading = ClampIndexed(readingPosition, givenStart, m_rangeEnd) & ~int64_t{1};
  if (reading == givenStart) {
    m_nextPosition = m_rangeStart;
  } else {
    m_nextPosition = reading < m_rangeEnd
                         ? std::max(speakable::WordStartAt(*m_document, reading), m_rangeStart)
                         : reading;
  }
}

CIndexedDocumentSpeakableItemIterator::~CIndexedDocumentSpeakableItemIterator() = default;

// Three things may still come, asked in this order: more items of the loaded unit, more text in
// the range, and the end-of-document item when the range reaches the end of the text.
bool CIndexedDocumentSpeakableItemIterator::HasNext() {
  if (m_current + 1 < static_cast<int64_t>(m_items.size())) return true;
  if (m_nextPosition == kNone) return false;
  if (m_nextPosition < m_rangeEnd) return true;
  return m_rangeEnd == m_textLength;
}

bool CIndexedDocumentSpeakableItemIterator::HasPrevious() {
  if (m_current > 0) return true;
  if (m_unitStart != kNone && m_rangeStart < m_unitStart) return true;
  if (m_nextPosition != kNone && m_nextPosition > m_rangeStart) return true;
  return m_nextPosition == 0;
}

void CIndexedDocumentSpeakableItemIterator::Next() {
  if (m_current + 1 < static_cast<int64_t>(m_items.size())) {
    ++m_current;
    const SSpeakableItem& item = m_items[static_cast<size_t>(m_current)];
    // An item with no place, such as a paragraph number, is spoken without moving what the
    // listener shows.
    if (item.start != kNone && m_itemsListener != nullptr) {
      m_itemsListener->SpeakableItemReached(static_cast<int32_t>(item.start),
                                            static_cast<int32_t>(item.end));
    }
    return;
  }
  if (m_nextPosition == kNone) return;
  if (m_nextPosition < m_rangeEnd) {
    // LoadForward itself reports the new unit and its first item, so nothing is reported here.
    LoadForward(m_nextPosition, m_rangeEnd, true);
    return;
  }
  if (m_rangeEnd == m_textLength) {
    SetSingleItem(u"ACCESSIBILITY_END_OF_DOCUMENT", m_rangeEnd);
    m_nextPosition = kNone;
    // Rewinding from here reads the last sentence.
    m_unitStart = m_rangeEnd;
    // LoadPrevious goes back from the smaller of unit start and chunk start. If this still held
    // the start of the last unit, going back from the announcement would skip that unit.
    m_chunkStart = m_rangeEnd;
  }
}

// Steps back inside the unit first, then to the unit before, then to the beginning-of-document
// item. In a range that starts inside the text there is no such item, and at its first unit the
// call changes nothing.
void CIndexedDocumentSpeakableItemIterator::Previous() {
  if (m_current > 0) {
    --m_current;
    const SSpeakableItem& item = m_items[static_cast<size_t>(m_current)];
    if (item.start != kNone && m_itemsListener != nullptr) {
      m_itemsListener->SpeakableItemReached(static_cast<int32_t>(item.start),
                                            static_cast<int32_t>(item.end));
    }
    return;
  }
  // Before the first unit the reading position stands for the unit's start.
  const int64_t unitStart = m_unitStart != kNone ? m_unitStart : m_nextPosition;
  if (unitStart != kNone && m_rangeStart < unitStart) {
    LoadPrevious();
    return;
  }
  if (m_rangeStart == 0) {
    SetSingleItem(u"ACCESSIBILITY_BEGINNING_OF_DOCUMENT", 0);
    if (m_itemsListener != nullptr) m_itemsListener->SpeakableItemReached(0, 0);
    m_unitStart = kNone;
    m_chunkStart = kNone;
    // Next reads the document from its start again after this announcement. Until then HasPrevious
    // stays true, and another Previous repeats the announcement.
    m_nextPosition = 0;
  }
}

std::u16string CIndexedDocumentSpeakableItemIterator::GetCurrentItem() {
  if (m_current < 0 || m_current >= static_cast<int64_t>(m_items.size())) return {};
  return m_items[static_cast<size_t>(m_current)].text;
}

// Gives kNone both when no item is current and when the current item has no place in the text, so
// a caller cannot tell the two apart by this value.
int64_t CIndexedDocumentSpeakableItemIterator::GetCurrentStart() const {
  if (m_current < 0 || m_current >= static_cast<int64_t>(m_items.size())) return kNone;
  return m_items[static_cast<size_t>(m_current)].start;
}

int64_t CIndexedDocumentSpeakableItemIterator::GetCurrentEnd() const {
  if (m_current < 0 || m_current >= static_cast<int64_t>(m_items.size())) return kNone;
  return m_items[static_cast<size_t>(m_current)].end;
}

// Puts the cursor where reading will go on, which is the start of the item after the current one.
// With items at 0 to 40 and 40 to 44 and the first current, it goes to 40. When no placed item
// follows, it goes to m_nextPosition, or to m_rangeEnd once nothing is left.
void CIndexedDocumentSpeakableItemIterator::MoveCursorToCurrentItem() {
  if (m_itemsListener == nullptr) return;
  const size_t following = static_cast<size_t>(m_current + 1);
  if (following < m_items.size() && m_items[following].start != kNone) {
    m_itemsListener->MoveCursorTo(static_cast<int32_t>(m_items[following].start));
    return;
  }
  m_itemsListener->MoveCursorTo(
      static_cast<int32_t>(m_nextPosition != kNone ? m_nextPosition : m_rangeEnd));
}

// Replaces the unit's items by one announcement of zero length. The position fields are left
// alone, so each caller must set them for the steps that follow.
void CIndexedDocumentSpeakableItemIterator::SetSingleItem(const char16_t* key, int64_t position) {
  m_items.clear();
  m_items.push_back({speakable::BundleText(key), position, position});
  m_current = 0;
}

// --- Units -------------------------------------------------------------

void CIndexedDocumentSpeakableItemIterator::LoadForward(int64_t from, int64_t limit, bool tell) {
  // The unit found may be only part of a sentence, when from lies inside it or limit cuts it
  // short. m_unitStart keeps the start of the sentence and m_chunkStart the place where reading
  // really began; LoadPrevious uses the difference to find a part not yet read.
  const speakable::SUnit unit = speakable::FindUnit(*m_document, from, limit);
  const int64_t unitEnd = unit.end;
  m_unitStart = unit.sentenceStart;
  m_chunkStart = from;
  m_nextPosition = unitEnd;
  // A range that ends inside the text is finished here. Without kNone, m_nextPosition would still
  // name a place although no end-of-document item follows.
  if (unitEnd == m_rangeEnd && m_rangeEnd < m_textLength) m_nextPosition = kNone;
  m_items.clear();
  m_current = 0;
  m_links.clear();
  m_linkCursor = -1;
  m_lastLink = -1;

  // The paragraph number, and leaving the question out of the body, apply only when the unit is a
  // complete sentence.
  const bool whole = from == unit.sentenceStart && unitEnd == unit.sentenceEnd;
  int64_t questionStart = kNone;
  int64_t questionEnd = kNone;
  const bool hasQuestion = FirstQuestion(from, unitEnd, questionStart, questionEnd);
  const bool questionInUnit = hasQuestion && questionStart >= from && questionEnd <= unitEnd;
  // Items are spoken in the order they are added, so the number has to go in before the question,
  // and both before the body.
  if (m_options.paragraphNumbers && whole && questionInUnit)
    AddParagraphNumber(m_unitStart, unitEnd);
  fenk::CFENKString questionText;
  // This is wider than questionInUnit: a question that began before from but ends in this unit
  // also has its text fetched.
  if (hasQuestion && questionEnd > from && questionEnd <= unitEnd) {
    CQuestionTextContextTextProvider provider(
        fenk::CTextLink(static_cast<uint32_t>(questionStart), static_cast<uint32_t>(questionEnd),
                        kQuestionLink, 0),
        m_documentView, m_index);
    // The text is fetched even when questions are not to be spoken, because the start of the body
    // below moves past the question only if this text is not empty.
    questionText = provider.GetText();
    if (m_options.questions) {
      m_items.push_back({Prelude(u"ACCESSIBILITY_QUESTION_PRELUDE") + u", " +
                             m_textPreprocessor->Preprocess(questionText),
                         questionStart, questionEnd});
    }
  }

  // The owner hears nothing of the first unit, nor of units loaded by LoadPrevious, which passes
  // false for tell.
  if (tell && m_started && m_owner != nullptr) {
    m_owner->TextRangeReached(static_cast<int32_t>(m_unitStart), static_cast<int32_t>(unitEnd));
  }
  m_started = true;

  // BuildBody walks m_links through m_linkCursor, so the links must be gathered for this unit
  // before it runs.
  ExtractLinks(from, unitEnd);
  int64_t bodyStart = from;
  // The question is never read as part of the body, whatever the switch.
  if (whole && questionInUnit && !questionText.empty())
    bodyStart = std::max(bodyStart, questionEnd);
  BuildBody(bodyStart, unitEnd);
  // A unit with nothing to say still gets one empty item. Index 0 is then valid for m_current, and
  // LoadPrevious can take the last item without a test.
  if (m_items.empty()) m_items.push_back({std::u16string(), from, unitEnd});
  if (tell && m_itemsListener != nullptr && m_items.front().start != kNone) {
    m_itemsListener->SpeakableItemReached(static_cast<int32_t>(m_items.front().start),
                                          static_cast<int32_t>(m_items.front().end));
  }
}

// Goes back to the unread first part of the current sentence if there is one, otherwise to the
// sentence before. If a sentence runs from 100 to 180 and reading began at 140, m_unitStart is 100
// and m_chunkStart 140: the part from 100, limited to 140, is loaded, and Next then goes on from
// its end. A later step back finds both values equal and goes to the sentence before 100.
void CIndexedDocumentSpeakableItemIterator::LoadPrevious() {
  int64_t unitStart = m_unitStart;
  int64_t chunkStart = m_chunkStart;
  if (unitStart == kNone) {
    // Before the first unit: the sentence that holds the reading position.
    chunkStart = m_nextPosition;
    unitStart = speakable::FindUnit(*m_document, m_nextPosition, m_rangeEnd).sentenceStart;
  }
  // The sentence may begin before the range, but reading back must not leave it.
  const int64_t partStart = std::max(unitStart, m_rangeStart);
  if (chunkStart != kNone && partStart < chunkStart &&
      speakable::HasSpeakableContent(PreprocessRange(partStart, chunkStart))) {
    // Reading began inside the sentence: its first part.
    LoadForward(partStart, chunkStart, false);
  } else {
    const int64_t boundary = std::min(partStart, chunkStart != kNone ? chunkStart : partStart);
    // Nothing of the range lies further back, so the current unit and item stay as they are.
    if (boundary <= m_rangeStart) return;
    LoadForward(speakable::PreviousSentenceStart(*m_document, boundary, m_rangeStart), m_rangeEnd,
                false);
  }
  // LoadForward leaves the first item current. Going back has to arrive at the last one, so that
  // repeated steps pass through the items in reverse order.
  m_current = static_cast<int64_t>(m_items.size()) - 1;
  const SSpeakableItem& item = m_items.back();
  if (item.start != kNone && m_itemsListener != nullptr) {
    m_itemsListener->SpeakableItemReached(static_cast<int32_t>(item.start),
                                          static_cast<int32_t>(item.end));
  }
}

// Finds the first question record that overlaps [start, end) and returns its whole range, which
// may reach beyond the unit on either side. On false the two outputs are not touched, so
// LoadForward sets them to kNone beforehand.
bool CIndexedDocumentSpeakableItemIterator::FirstQuestion(int64_t start, int64_t end,
                                                          int64_t& questionStart,
                                                          int64_t& questionEnd) {
  if (m_index == nullptr || end <= start || !m_index->HasQuestionTexts()) return false;
  std::vector<ure::IDocumentIndex::CElementInfo> questions;
  m_index->GetQuestionTexts(static_cast<int32_t>(start), static_cast<int32_t>(end), questions);
  for (const auto& question : questions) {
    const int64_t s = question.GetWord(1);
    const int64_t length = question.GetWord(2);
    // A record that does not fit the text is no question of it.
    if (s < 0 || length <= 0 || s > m_textLength || length > m_textLength - s) continue;
    // Ranges that only touch do not overlap. For a unit at 100 to 200, a question at 60 to 100 is
    // passed over, while one at 180 to 240 is returned.
    if (s + length <= start || s >= end) continue;
    questionStart = s;
    questionEnd = s + length;
    return true;
  }
  return false;
}

// Adds an item only if numbers are not suppressed, the index has pages and the paragraph carries a
// number. The item has no place in the text, so it is not reported to the items listener.
void CIndexedDocumentSpeakableItemIterator::AddParagraphNumber(int64_t unitStart, int64_t unitEnd) {
  (void)unitEnd;
  if (m_index == nullptr || !m_index->HasParagraphNumbers()) return;
  int32_t first = 0;
  int32_t last = 0;
  bool suppressed = false;
  m_index->GetParagraphNumberRange(first, last, suppressed);
  if (suppressed) return;
  ure::IDocumentIndex::CTextRange paragraph;
  if (!m_index->FindParagraph(paragraph, static_cast<int32_t>(unitStart))) return;
  // Only the sentence that opens the paragraph gets the number; later sentences of the same
  // paragraph start elsewhere and stop here.
  if (paragraph.GetWord(1) != unitStart) return;
  int32_t number = 0;
  if (!paragraph.GetExtra(number) || !m_index->HasPages()) return;
  m_items.push_back(
      {FormatNumberText(speakable::BundleText(u"ACCESSIBILITY_PARAGRAPH_NUMBER"), number) + u" ",
       kNone, kNone});
}

// --- The body and its links -------------------------------------------

void CIndexedDocumentSpeakableItemIterator::ExtractLinks(int64_t start, int64_t end) {
  m_links.clear();
  if (m_linkProvider != nullptr && start < end) {
    m_linkProvider->GetLinksOverlappingRange(static_cast<uint32_t>(start),
                                             static_cast<uint32_t>(end), m_links);
  }
  const bool citations = m_options.bibleCitations;
  const bool marginals = m_options.marginals;
  // Footnotes of both kinds follow one switch, and scripture links follow two. The index is asked
  // whether a link is marginal only when those two switches differ, as otherwise the answer
  // changes nothing. Links of other kinds are dropped, and their text is read as plain body text.
  std::erase_if(m_links, [&](const fenk::CTextLink& link) {
    switch (link.GetKind()) {
      case kFootnoteLink:
      case kReferenceFootnoteLink:
        return !m_options.footnotes;
      case kScriptureLink:
        if (!citations && !marginals) return true;
        if (citations && marginals) return false;
        return IsMarginalReference(link) ? !marginals : !citations;
      default:
        return true;
    }
  });
  // Links come from the index: they are kept at whole codes.
  for (fenk::CTextLink& link : m_links) {
    // Starts are rounded down and ends up, so a link at 13 to 17 becomes 12 to 18 and still covers
    // the codes it touched.
    const uint32_t start = link.GetStart() & ~1u;
    // Adding 1 to 0xFFFFFFFF would wrap to 0, so that end is rounded down instead. The std::max
    // keeps the end from falling before the start.
    const uint32_t linkEnd = std::max(
        start, link.GetEnd() == 0xFFFFFFFF ? link.GetEnd() & ~1u : (link.GetEnd() + 1) & ~1u);
    link = fenk::CTextLink(start, linkEnd, link.GetKind(), link.GetFlag());
  }
  // Sorting follows the rounding, since rounding can make two links equal that were not. BuildBody
  // needs the links in order, and EndOfLinkGroup needs equal ones together.
  speakable::SortLinks(m_links);
  m_lastLink = static_cast<int64_t>(m_links.size()) - 1;
  m_linkCursor = m_links.empty() ? -1 : 0;
}

// The index marks a marginal reference by a non-zero flag on the citation at the link's start.
// Without an index or citation records a link counts as an ordinary citation.
bool CIndexedDocumentSpeakableItemIterator::IsMarginalReference(const fenk::CTextLink& link) {
  if (m_index == nullptr || !m_index->HasBibleCitations()) return false;
  uint8_t flag = 0;
  int32_t start = 0;
  int32_t length = 0;
  return m_index->FindBibleCitationRange(static_cast<int32_t>(link.GetStart()), flag, start,
                                         length) &&
         flag != 0;
}

// A run without speakable content makes no item, so a step does not stop at something the voice
// would pass over in silence.
void CIndexedDocumentSpeakableItemIterator::AddBodyText(const std::u16string& text, int64_t start,
                                                        int64_t end) {
  if (speakable::HasSpeakableContent(text)) m_items.push_back({text, start, end});
}

// Alternates runs of text with link items. In a unit at 0 to 100 with a footnote link at 40 to 42,
// the text to 40 is added, then the footnote, and then the text from 40, so the link's own text is
// read after its item. Each round either returns or moves m_linkCursor on, which ends the loop.
void CIndexedDocumentSpeakableItemIterator::BuildBody(int64_t bodyStart, int64_t end) {
  const bool audible = UsesAudibleCitationForm();
  int64_t position = bodyStart;
  while (position < end) {
    if (m_linkCursor < 0 || m_linkCursor > m_lastLink) {
      // After the last link the text takes the form a unit without links
      // takes, and is kept only when it says something.
      AddBodyText(
          audible ? TextWithAudibleCitations(position, end) : TextWithVersePreludes(position, end),
          position, end);
      return;
    }
    const fenk::CTextLink link = m_links[static_cast<size_t>(m_linkCursor)];
    const int64_t linkStart = link.GetStart();
    const int64_t linkEnd = link.GetEnd();
    // A zero-length link exactly at bodyStart is not skipped, because its start does not lie
    // before it.
    if (linkStart < bodyStart && linkEnd <= bodyStart) {
      // A link in what the body leaves out (an unread question).
      m_linkCursor = static_cast<int64_t>(
          speakable::EndOfLinkGroup(m_links, static_cast<size_t>(m_linkCursor)));
      continue;
    }
    if (position < linkStart) {
      const int64_t runEnd = std::min(linkStart, end);
      AddBodyText(TextWithVersePreludes(position, runEnd), position, runEnd);
      position = runEnd;
    }
    // The body never moves back: a link that began before the reading
    // position leaves it where it is.
    int64_t after = std::max(position, linkStart);
    // The link item already speaks this citation, so its printed text is passed over: for such a
    // link at 40 to 60 the body goes on at 60. A link that runs past the unit is cut at the unit's
    // end.
    if (link.GetKind() == kScriptureLink && m_options.bibleCitations &&
        LinkTextIsItsCitation(link)) {
      after = std::max(after, std::min(linkEnd, end));
    }
    AddLinkItems();
    position = after;
  }
}

// Speaks a group of equal links once, through its first link, and moves the cursor behind the
// whole group. The cursor must point at a link when this is called.
void CIndexedDocumentSpeakableItemIterator::AddLinkItems() {
  const size_t index = static_cast<size_t>(m_linkCursor);
  const fenk::CTextLink& link = m_links[index];
  // Links come from the index: their range is kept inside the text.
  const int64_t start = std::min<int64_t>(link.GetStart(), m_textLength);
  m_items.push_back({LinkItemText(link), start, ClampIndexed(link.GetEnd(), start, m_textLength)});
  m_linkCursor = static_cast<int64_t>(speakable::EndOfLinkGroup(m_links, index));
}

// Chooses the prelude and the context text by the link's kind. If the context cannot be had, it
// stays empty and the prelude is still spoken, so the listener learns that a link stands here.
std::u16string CIndexedDocumentSpeakableItemIterator::LinkItemText(const fenk::CTextLink& link) {
  fenk::CFENKString context;
  const char16_t* prelude = u"ACCESSIBILITY_FOOTNOTE_PRELUDE";
  switch (link.GetKind()) {
    case kScriptureLink:
      if (IsMarginalReference(link)) {
        prelude = u"ACCESSIBILITY_MARGINAL_PRELUDE";
        if (m_citationContext != nullptr && m_index != nullptr) {
          CAudibleMarginalReferenceTextProvider(link, m_index, m_citationContext).GetText(context);
        }
      } else {
        prelude = link.GetStart() == link.GetEnd() ? u"ACCESSIBILITY_MARGINAL_PRELUDE"
                                                   : u"ACCESSIBILITY_BIBLE_CITATION_PRELUDE";
        // Without research objects there is no Bible to read the verses from.
        if (m_citationContext != nullptr && m_index != nullptr) {
          CAudibleBibleCitationTextProvider(link, m_index, m_citationContext,
                                            m_options.verseNumbers)
              .GetText(context);
        }
      }
      break;
    case kFootnoteLink:
      context = CFootnoteContextTextProvider(link, m_documentView, m_index).GetText();
      break;
    // After ExtractLinks only the reference footnote kind is left for this case.
    default:
      prelude = u"ACCESSIBILITY_REFERENCE_FOOTNOTE_PRELUDE";
      context = CReferenceFootnoteContextTextProvider(link, m_documentView, m_index).GetText();
      break;
  }
  return Prelude(prelude) + u", " + m_textPreprocessor->Preprocess(context);
}

std::u16string CIndexedDocumentSpeakableItemIterator::Prelude(const char16_t* key) {
  return speakable::BundleText(key);
}

// Tells whether the printed text says the same as the recorded citation. The text is taken from
// the start of the citation group to the end of the link, so the parser also sees what comes
// before the link in its group. A doubtful case gives false, and the printed text is then read as
// well.
bool CIndexedDocumentSpeakableItemIterator::LinkTextIsItsCitation(const fenk::CTextLink& link) {
  if (m_index == nullptr || !m_index->HasBibleCitations()) return false;
  const int32_t linkStart = static_cast<int32_t>(link.GetStart());
  uint32_t group = 0;
  if (!m_index->FindBibleCitationGroup(linkStart, group)) return false;
  uint8_t flag = 0;
  int32_t groupStart = 0;
  int32_t groupLength = 0;
  m_index->GetBibleCitationGroup(group, flag, groupStart, groupLength);
  const int64_t from = groupStart;
  const int64_t to = link.GetEnd();
  // The index values are checked before they size a buffer: the span must hold the link's start,
  // be longer than nothing and end inside the text. The limit counts codes, so 4096 bytes still
  // pass.
  if (from < 0 || from > linkStart || to <= from || to > m_textLength ||
      (to - from) / 2 > kCitationParseCodes) {
    return false;
  }
  std::vector<ure::CDocumentIndexBibleCitation> recorded;
  m_index->GetBibleCitationsAt(linkStart, recorded);
  if (recorded.empty()) return false;
  if (!m_citationParserTried) {
    // Set before the attempt, so that a language without a parser is tried once and not again for
    // each link.
    m_citationParserTried = true;
    try {
      m_citationParser =
          fenk::CELQBibleCitationParser::Create(speakable::DocumentLanguage(*m_document));
    } catch (const sgutil::CException&) {
      // No citation grammar for the language: no text is taken for its
      // citation, and the citation is spoken twice rather than never.
    }
  }
  if (m_citationParser == nullptr) return false;
  fenk::CFENKString codes(static_cast<size_t>((to - from) / 2), u'\0');
  // ReadText returns how many codes it read; after a short read the unused zeros are cut off
  // before parsing.
  codes.resize(m_document->ReadText(codes.data(), static_cast<uint32_t>(codes.size()),
                                    static_cast<uint32_t>(from)));
  CCitationCollector collector;
  bool failed = false;
  int errorStart = 0;
  int errorEnd = 0;
  int lastEnd = 0;
  try {
    m_citationParser->ParseString(codes, failed, errorStart, errorEnd, lastEnd, &collector);
  } catch (const sgutil::CException&) {
    return false;
  }
  const ure::CDocumentIndexBibleCitation& first = recorded.front();
  // One parsed citation that agrees with the first recorded one in all five numbers is enough. If
  // the parser found none, the result is false.
  return std::any_of(
      collector.found.begin(), collector.found.end(), [&](const CCitationCollector::SFound& c) {
        return c.book == first.GetBook() && c.startChapter == first.GetStartChapter() &&
               c.startVerse == first.GetStartVerse() && c.endChapter == first.GetEndChapter() &&
               c.endVerse == first.GetEndVerse();
      });
}

// Looks once and keeps the answer in m_bibleBook: negative means not yet asked, 0 no, 1 yes. A
// true result also means that m_index is not null, which TextWithVersePreludes relies on when it
// uses the index without a test.
bool CIndexedDocumentSpeakableItemIterator::IsIndexedBibleBook() {
  if (m_bibleBook < 0) {
    int32_t book = 0;
    m_bibleBook = m_index != nullptr && m_index->HasVerses() && m_index->GetChapterCount() > 0 &&
                          m_index->GetDocumentProperty3(book)
                      ? 1
                      : 0;
  }
  return m_bibleBook == 1;
}

// With citation items switched on, BuildBody speaks citations as links. This form serves the other
// case, and leaves Bible books to the verse preludes.
bool CIndexedDocumentSpeakableItemIterator::UsesAudibleCitationForm() {
  return !m_options.bibleCitations && !IsIndexedBibleBook();
}

std::u16string CIndexedDocumentSpeakableItemIterator::PreprocessRange(int64_t start, int64_t end) {
  // Index records may place a range anywhere: it is read at whole codes
  // inside the text.
  start = ClampIndexed(start, 0, m_textLength) & ~int64_t{1};
  end = ClampIndexed(end, start, m_textLength) & ~int64_t{1};
  // PlainText and the verse loop often pass empty pieces; these end here without a call to the
  // preprocessor.
  if (end - start < 2) return {};
  return m_rangePreprocessor->Preprocess(m_index.Get(), *m_document, static_cast<uint32_t>(start),
                                         static_cast<uint32_t>(end));
}

// Wraps the part of the run that falls in the emphasis range in tags. For an emphasis at 80 to
// 120, a run at 0 to 100 marks 80 to 100 and the next run marks 100 to 120, so the tags are closed
// within each run.
std::u16string CIndexedDocumentSpeakableItemIterator::PlainText(int64_t start, int64_t end) {
  const bool emphasis =
      m_emphasisStart != kNone && m_emphasisEnd != kNone && m_emphasisStart < m_emphasisEnd;
  if (!emphasis || m_emphasisEnd <= start || m_emphasisStart >= end)
    return PreprocessRange(start, end);
  const int64_t from = std::max(start, m_emphasisStart);
  const int64_t to = std::min(end, m_emphasisEnd);
  return PreprocessRange(start, from) + u"<tts:emph>" + PreprocessRange(from, to) + u"</tts:emph>" +
         PreprocessRange(to, end);
}

std::u16string CIndexedDocumentSpeakableItemIterator::TextWithVersePreludes(int64_t start,
                                                                            int64_t end) {
  if (!IsIndexedBibleBook() || end <= start) return PlainText(start, end);
  const std::u16string chapterPrelude =
      u" " + speakable::BundleText(u"ACCESSIBILITY_CHAPTER_PRELUDE") + u" ";
  if (m_options.verseNumbers) {
    // A verse that begins the run is announced; its printed number is read.
    bool exact = false;
    ure::IDocumentIndex::CVerseInfo verse;
    std::u16string prelude;
    if (m_index->FindVerse(static_cast<int32_t>(start), false, exact, verse) && exact &&
        verse.GetTextStart() == start) {
      // The verse with index 0 gets the chapter prelude when chapter numbers are on; otherwise it
      // is announced like any other verse.
      prelude = verse.GetIndex() == 0 && m_options.chapterNumbers
                    ? chapterPrelude
                    : u" " + speakable::BundleText(u"ACCESSIBILITY_VERSE_PRELUDE") + u" ";
    }
    return prelude + PlainText(start, end);
  }
  // Verse numbers off: each verse's printed number is skipped, except the
  // first verse of a chapter, whose number (the chapter's) is spoken after
  // the chapter prelude when chapter numbers are on.
  std::u16string text;
  // For a verse at 200 to 260 whose printed number takes 200 to 204, only 204 to 260 is read. If
  // it opens a chapter and chapter numbers are on, the chapter prelude and the text at 200 to 204
  // come first.
  int64_t position = start;
  while (position < end) {
    bool exact = false;
    ure::IDocumentIndex::CVerseInfo verse;
    if (!m_index->FindVerse(static_cast<int32_t>(position), false, exact, verse)) break;
    const int64_t verseStart = verse.GetTextStart();
    const int64_t verseEnd = verseStart + std::max(verse.GetTextLength(), 0);
    // A record that does not reach past the position moves nothing on.
    if (verseEnd <= verseStart || verseEnd <= position || verseStart >= end) break;
    if (verseStart > position) {
      text += PlainText(position, verseStart);
      position = verseStart;
    }
    const int64_t numberStart = verse.GetSecondStart();
    const int64_t numberEnd = numberStart + std::max(verse.GetSecondLength(), 0);
    const int64_t stop = std::min(verseEnd, end);
    // The number is left out only when it lies wholly in the piece being read. If reading begins
    // behind it, at 210 in that verse, the piece is read as it stands.
    if (numberEnd > numberStart && numberStart >= position && numberEnd <= stop) {
      text += PlainText(position, numberStart);
      if (verse.GetIndex() == 0 && m_options.chapterNumbers) {
        text += chapterPrelude + PlainText(numberStart, numberEnd);
      }
      text += PlainText(numberEnd, stop);
    } else {
      text += PlainText(position, stop);
    }
    position = stop;
  }
  // The loop also ends early when no usable verse record is found; the text not yet covered is
  // then read without changes.
  if (position < end) text += PlainText(position, end);
  return text;
}

// Replaces each group of citations in the run by its spoken form and reads the text between the
// groups as it stands. If no formatter could be made or no further group is found, the loop stops
// and the rest is read plainly.
std::u16string CIndexedDocumentSpeakableItemIterator::TextWithAudibleCitations(int64_t start,
                                                                               int64_t end) {
  if (m_index == nullptr || !m_index->HasBibleCitations()) return PlainText(start, end);
  if (!m_citationFormatterTried) {
    m_citationFormatterTried = true;
    try {
      m_citationFormatter = std::make_unique<CAudibleBibleCitationFormatter>(
          speakable::DocumentLanguage(*m_document), kSpokenCitationStyle, false, false);
    } catch (const sgutil::CException&) {
      // No spoken book names: citations are read as they are printed.
    }
  }
  std::u16string text;
  int64_t position = start;
  while (position < end) {
    uint32_t group = 0;
    if (m_citationFormatter == nullptr ||
        !m_index->FindBibleCitationGroup(static_cast<int32_t>(position), group)) {
      break;
    }
    uint8_t notRead = 0;
    int32_t groupStart = 0;
    int32_t groupLength = 0;
    m_index->GetBibleCitationGroup(group, notRead, groupStart, groupLength);
    const int64_t blockStart = std::max<int64_t>(groupStart, position);
    const int64_t blockEnd = int64_t{groupStart} + std::max(groupLength, 0);
    if (blockStart >= end || blockEnd <= position) break;
    text += PlainText(position, blockStart);
    // A group with a non-zero flag adds nothing, and its printed text is passed over as well,
    // because position moves behind it in either case.
    if (notRead == 0) {
      std::vector<ure::CDocumentIndexBibleCitation> citations;
      m_index->GetBibleCitationsOfGroup(group, citations);
      std::vector<fenk::CBibleCitation> spoken;
      for (const auto& citation : citations) {
        const int64_t at = citation.GetSecondValue();
        const int64_t length = std::max(citation.GetFirstValue(), 0);
        // Only citations that overlap the run are spoken, as a group may extend beyond it. One
        // without length counts as one code: with a start of 100, such a citation at 98 is left
        // out and one at 100 is kept.
        if (at < end && at + std::max<int64_t>(length, 2) > start) spoken.push_back(citation);
      }
      fenk::CFENKString formatted;
      if (!spoken.empty()) m_citationFormatter->FormatCollection(formatted, spoken);
      text += m_textPreprocessor->Preprocess(formatted);
    }
    // Moves at least one code beyond the block's start, so that a group without length cannot hold
    // the loop in place: one at 40 moves the position to 42.
    position = std::min(std::max(blockEnd, blockStart + 2), end);
  }
  if (position < end) text += PlainText(position, end);
  return text;
}

}  // namespace ureappframework::accessibility
