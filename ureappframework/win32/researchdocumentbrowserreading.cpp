// Reading aloud in the research document browser: which iterator, which
// preprocessors and which positions each reading command uses, and how the
// view follows the reading.

#include <algorithm>

#include "fenkbase/document/document.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/accessibility/chainedtexttospeechitemiterator.h"
#include "ureappframework/accessibility/documentspeakableitemiterators.h"
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"
#include "ureappframework/win32/researchdocumentbrowser.h"

namespace ureappframework {

namespace browserreading {

// Also the language assumed when there is no document or it has no properties.
constexpr uint16_t kEnglish = 0;
// Scrolling modes of the view: the item's end shown near the middle.
constexpr int32_t kFollowReadingMode = 3;
constexpr int32_t kShowSelectionMode = 2;

}  // namespace browserreading

// The three preprocessors are set together, so the indexed one alone tells whether they exist. The
// iterators receive raw pointers to them while the browser keeps ownership.
void CResearchDocumentBrowser::MakeReadingPreprocessors() {
  // Made once, for the first document read: a later document in another
  // language keeps them.
  if (m_readingPreprocessors.indexed != nullptr) return;
  const fenk::IDocumentProperties* properties = m_document != nullptr ? m_document->GetProperties() : nullptr;
  const uint16_t language = properties != nullptr ? properties->GetLanguage() : browserreading::kEnglish;
  if (language == browserreading::kEnglish) {
    m_readingPreprocessors.indexed = std::make_unique<accessibility::CEnglishIndexedTextToSpeechPreprocessor>(true, true);
    m_readingPreprocessors.document = std::make_unique<accessibility::CEnglishDocumentTextToSpeechPreprocessor>(true);
    m_readingPreprocessors.text = std::make_unique<accessibility::CEnglishTextToSpeechPreprocessor>(false);
  } else {
    m_readingPreprocessors.indexed =
        std::make_unique<accessibility::CLanguageNeutralIndexedTextToSpeechPreprocessor>(language);
    m_readingPreprocessors.document =
        std::make_unique<accessibility::CLanguageNeutralDocumentTextToSpeechPreprocessor>(language, true);
    m_readingPreprocessors.text = std::make_unique<accessibility::CLanguageNeutralTextToSpeechPreprocessor>(language);
  }
}

// Needs a document; ReadRange and RewindToPreviousItem check for one before they call. Without an
// index it falls back to an iterator over the plain document, which knows neither links nor
// research objects. The reading position is separate from the start, so an iterator can begin in
// the middle of its range and still have items before it.
sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator> CResearchDocumentBrowser::MakeDocumentIterator(
    int32_t start, int32_t end, int32_t readingPosition, const ReadingOptions& options) {
  MakeReadingPreprocessors();
  using IteratorPointer = sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator>;
  if (m_index == nullptr) {
    return IteratorPointer(new accessibility::CFENKDocumentSpeakableItemIterator(
        m_document.Get(), start, end, readingPosition, m_readingPreprocessors.document.get(), this));
  }
  fenk::ITextLinkProvider* links = GetModel() != nullptr ? GetModel()->GetTextLinkProvider() : nullptr;
  return IteratorPointer(new accessibility::CIndexedDocumentSpeakableItemIterator(
      m_document.Get(), m_index, links, m_researchObjects, start, end, readingPosition, -1, -1,
      m_readingPreprocessors.indexed.get(), m_readingPreprocessors.text.get(), options, this, this));
}

// Text before m_rangeStart is not read: with a range start of 500 and a caret at 200, reading
// begins at 500. The same value serves as start and reading position, so the iterator has nothing
// before the place where reading began.
void CResearchDocumentBrowser::ReadRange(int32_t start, int32_t end, const std::u16string& prelude,
                                         const ReadingOptions& options) {
  if (m_document == nullptr) return;
  sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator> iterator =
      MakeDocumentIterator(std::max(start, m_rangeStart), end, std::max(start, m_rangeStart), options);
  // The chained iterator is built while the variable still holds the document's iterator, and only
  // then replaces it, so the prelude is spoken first and the document after it.
  if (!prelude.empty()) {
    iterator.Reset(new accessibility::CChainedTextToSpeechItemIterator(
        sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator>(
            new accessibility::CPlainTextSpeakableItemIterator(prelude)),
        iterator));
  }
  m_reader.Read(iterator);
}

void CResearchDocumentBrowser::ReadFromCursor(const ReadingOptions& options) {
  if (m_document == nullptr || GetView() == nullptr) return;
  // Set before reading starts, because SpeakableItemReached uses it to choose between moving the
  // caret and changing the selection.
  m_readingSelection = false;
  ReadRange(GetView()->GetSelectionCaret(), static_cast<int32_t>(m_document->GetTextLength()), {}, options);
}

void CResearchDocumentBrowser::ReadSelection(const ReadingOptions& options) {
  if (m_document == nullptr || GetView() == nullptr) return;
  m_readingSelection = true;
  fenk::IBrowserView* view = GetView();
  int32_t anchor = 0;
  int32_t caret = 0;
  view->GetSelection(anchor, caret);
  // A selection made backwards, say anchor 900 and caret 400, is turned into 400 and 900 in the
  // view as well. SpeakableItemReached keeps the view's caret as the fixed end of the highlight,
  // so the caret has to be at the later end.
  if (caret < anchor) {
    std::swap(anchor, caret);
    view->SetSelection(anchor, caret, true, false);
    view->ShowPosition(anchor, browserreading::kShowSelectionMode);
  }
  ReadRange(anchor, caret, {}, options);
}

// Reads the links from the given position to the end of its paragraph; links earlier in the
// paragraph are left out.
void CResearchDocumentBrowser::ReadLinksInParagraph(int32_t position) {
  if (m_document == nullptr || position < 0) return;
  m_readingSelection = false;
  // This command does not go through MakeDocumentIterator, so it has to make the preprocessors
  // itself before passing them on.
  MakeReadingPreprocessors();
  const int32_t end = static_cast<int32_t>(m_document->GetParagraphEnd(static_cast<uint32_t>(position)));
  fenk::ITextLinkProvider* links = GetModel() != nullptr ? GetModel()->GetTextLinkProvider() : nullptr;
  m_reader.Read(sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator>(
      new accessibility::CIndexedLinksSpeakableItemIterator(
          m_document.Get(), m_index, links, m_researchObjects, position, end, m_readingPreprocessors.indexed.get(),
          m_readingPreprocessors.text.get(), this)));
}

void CResearchDocumentBrowser::SkipToNextItem(const ReadingOptions& options) {
  if (m_reader.HasNextItem()) {
    m_reader.SkipToNextItem();
  } else {
    // With nothing left to skip to, reading starts afresh at the caret.
    ReadFromCursor(options);
  }
}

void CResearchDocumentBrowser::RewindToPreviousItem(const ReadingOptions& options) {
  if (m_reader.HasPreviousItem()) {
    m_reader.RewindToPreviousItem();
    return;
  }
  if (m_document == nullptr || GetView() == nullptr) return;
  // An iterator from ReadRange begins at its own start and cannot go back beyond it. This one
  // covers the browser's whole range with the caret as reading position, so the items before the
  // caret can be reached.
  const sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator> iterator =
      MakeDocumentIterator(m_rangeStart, m_rangeEnd, GetView()->GetSelectionCaret(), options);
  if (iterator->HasPrevious()) {
    m_reader.RewindToPreviousItemOf(iterator);
  } else {
    // Nothing precedes the caret, so the item that follows is read instead.
    m_reader.ReadNextItemOf(*iterator);
  }
}

void CResearchDocumentBrowser::StopReading() { m_reader.Stop(); }

// The iterators get this browser as an argument so that the view can follow the reading. Outside a
// selection the caret moves to the item's start, so a later ReadFromCursor begins again with the
// item last reached.
void CResearchDocumentBrowser::SpeakableItemReached(int32_t start, int32_t end) {
  fenk::IBrowserView* view = GetView();
  if (view == nullptr || m_document == nullptr) return;
  const int32_t length = static_cast<int32_t>(m_document->GetTextLength());
  start = std::clamp(start, 0, length);
  // The clamped start is the lower bound, which keeps the range from turning round: with a length
  // of 1000, 1200 to 900 becomes 1000 to 1000.
  end = std::clamp(end, start, length);
  if (m_readingSelection) {
    // The highlight grows through the selection as it is read.
    view->SetSelection(start, view->GetSelectionCaret(), false, false);
    return;
  }
  view->ShowPosition(end, browserreading::kFollowReadingMode);
  view->SetSelection(start, start, true, false);
}

// Treated as an empty item. While a selection is being read this moves the anchor and leaves the
// caret where it is.
void CResearchDocumentBrowser::MoveCursorTo(int32_t position) { SpeakableItemReached(position, position); }

}  // namespace ureappframework
