#pragma once
// CIndexedDocumentSpeakableItemIterator: reads a range of a publication
// document that has a document index, one unit (a sentence, or the rest of
// it from the reading position) at a time. A unit becomes a short list of
// items: a spoken paragraph number, a spoken question with its prelude,
// then the body: the text in runs, each followed by the spoken footnote or
// scripture citation whose link ends it. The seven reading switches decide
// what is read. While it is read it tells the items listener which range
// is spoken and where the cursor should rest, and the owner listener the
// range of every unit after the first.
//
// The document, link provider, preprocessors and listeners are borrowed
// and must outlive the iterator. Document text and index records are
// outside data: positions are kept inside the text, every unit ends beyond
// where it began, and a walk forward or back ends after at most one unit
// per code. Index exceptions for data that is not indexed pass to the
// caller. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fenkbrowser/model/textlink.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/accessibility/itexttospeechitemiterator.h"
#include "ureappframework/accessibility/speakableitems.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace fenk {
class IDocument;
class IBibleCitationParser;
}  // namespace fenk
namespace ure {
class IDocumentIndex;
}
namespace sgctls::accessibility {
class ITextToSpeechListener;
}

namespace ureappframework::accessibility {

class ISpeakableItemsListener;
class IUREIndexedTextToSpeechPreprocessor;
class IFENKTextToSpeechPreprocessor;
class CAudibleBibleCitationFormatter;

class CIndexedDocumentSpeakableItemIterator : public ITextToSpeechItemIterator {
 public:
  // The seven reading switches.
  struct CReadingOptions {
    CReadingOptions() = default;
    CReadingOptions(bool paragraphNumbers, bool chapterNumbers, bool verseNumbers, bool footnotes,
                    bool questions, bool bibleCitations, bool marginals)
        : paragraphNumbers(paragraphNumbers),
          chapterNumbers(chapterNumbers),
          verseNumbers(verseNumbers),
          footnotes(footnotes),
          questions(questions),
          bibleCitations(bibleCitations),
          marginals(marginals) {}
    bool paragraphNumbers = false;
    bool chapterNumbers = false;
    bool verseNumbers = false;
    bool footnotes = false;
    bool questions = false;
    bool bibleCitations = false;
    bool marginals = false;
  };

  using ObjectsPointer = sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>;

  // Positions are byte positions; the range is cut to the text, the range
  // start moved back to the start of its word, and reading starts at the
  // start of the word that holds the reading position. Emphasis start and
  // end -1: no emphasis.
  CIndexedDocumentSpeakableItemIterator(
      fenk::IDocument* document, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
      fenk::ITextLinkProvider* links, const ObjectsPointer& citationContext, int64_t rangeStart,
      int64_t rangeEnd, int64_t readingPosition, int64_t emphasisStart, int64_t emphasisEnd,
      IUREIndexedTextToSpeechPreprocessor* rangePreprocessor,
      IFENKTextToSpeechPreprocessor* textPreprocessor, const CReadingOptions& options,
      sgctls::accessibility::ITextToSpeechListener* owner, ISpeakableItemsListener* itemsListener);
  ~CIndexedDocumentSpeakableItemIterator() override;
  CIndexedDocumentSpeakableItemIterator(const CIndexedDocumentSpeakableItemIterator&) = delete;
  CIndexedDocumentSpeakableItemIterator& operator=(const CIndexedDocumentSpeakableItemIterator&) =
      delete;

  bool HasNext() override;
  bool HasPrevious() override;
  void Next() override;
  void Previous() override;
  std::u16string GetCurrentItem() override;
  void MoveCursorToCurrentItem() override;

  // The current item's range; -1 and -1 before the first item and for an
  // item with no place.
  int64_t GetCurrentStart() const;
  int64_t GetCurrentEnd() const;

 private:
  // Loads the unit from `from` up to `limit`; the listeners are told only
  // when `tell` is set.
  void LoadForward(int64_t from, int64_t limit, bool tell);
  void LoadPrevious();
  void SetSingleItem(const char16_t* key, int64_t position);
  // The first question of [start, end) as its range; false without one.
  bool FirstQuestion(int64_t start, int64_t end, int64_t& questionStart, int64_t& questionEnd);
  void AddParagraphNumber(int64_t unitStart, int64_t unitEnd);

  // --- The body and its links ---
  void ExtractLinks(int64_t start, int64_t end);
  void BuildBody(int64_t bodyStart, int64_t end);
  // Appends the item of the link group at the cursor and moves past it.
  void AddLinkItems();
  bool IsMarginalReference(const fenk::CTextLink& link);
  // Whether the citation link's own text is the citation the index records
  // at it, so that it is spoken only by the link's item.
  bool LinkTextIsItsCitation(const fenk::CTextLink& link);
  void AddBodyText(const std::u16string& text, int64_t start, int64_t end);
  bool UsesAudibleCitationForm();
  bool IsIndexedBibleBook();
  std::u16string PlainText(int64_t start, int64_t end);
  std::u16string PreprocessRange(int64_t start, int64_t end);
  std::u16string TextWithVersePreludes(int64_t start, int64_t end);
  std::u16string TextWithAudibleCitations(int64_t start, int64_t end);
  std::u16string LinkItemText(const fenk::CTextLink& link);
  std::u16string Prelude(const char16_t* key);

  fenk::IDocument* m_document;
  sgutil::TMngPointer<fenk::IDocument> m_documentView;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  fenk::ITextLinkProvider* m_linkProvider;
  ObjectsPointer m_citationContext;
  IUREIndexedTextToSpeechPreprocessor* m_rangePreprocessor;
  IFENKTextToSpeechPreprocessor* m_textPreprocessor;
  sgctls::accessibility::ITextToSpeechListener* m_owner;
  ISpeakableItemsListener* m_itemsListener;
  int64_t m_textLength;
  int64_t m_rangeStart;
  int64_t m_rangeEnd;
  int64_t m_emphasisStart;
  int64_t m_emphasisEnd;
  CReadingOptions m_options;
  int64_t m_chunkStart = speakable::kNone;
  int64_t m_unitStart = speakable::kNone;
  int64_t m_nextPosition;
  std::vector<SSpeakableItem> m_items;
  int64_t m_current = -1;
  bool m_started = false;
  std::vector<fenk::CTextLink> m_links;
  int64_t m_linkCursor = -1;
  int64_t m_lastLink = -1;
  // Answers of the index that do not change, asked once.
  int m_bibleBook = -1;  // -1 not asked, 0 no, 1 yes
  std::unique_ptr<CAudibleBibleCitationFormatter> m_citationFormatter;
  bool m_citationFormatterTried = false;
  sgutil::TMngPointer<fenk::IBibleCitationParser> m_citationParser;
  bool m_citationParserTried = false;
};

}  // namespace ureappframework::accessibility
