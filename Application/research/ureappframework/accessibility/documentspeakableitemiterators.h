#pragma once
// Further readers of documents:
// - CFENKDocumentSpeakableItemIterator reads a range of a FENK document
//   without index, one sentence per item;
// - CIndexedLinksSpeakableItemIterator reads links one group at a time (the
//   links of a paragraph, or given links), each as a prelude naming its
//   kind, its context text and an end-of-link announcement;
// - CFENKCharacterSpeakableItemIterator reads the one character before a
//   position.
//
// Documents, providers, preprocessors and listeners are borrowed and must
// outlive the iterators. Document text is outside data: positions are kept
// inside the text and every unit ends beyond where it began. User-interface
// thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "fenkbrowser/model/textlink.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/accessibility/itexttospeechitemiterator.h"
#include "ureappframework/accessibility/speakableitems.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace fenk {
class IDocument;
}
namespace ure {
class IDocumentIndex;
}
namespace sgctls::accessibility {
class ITextToSpeechListener;
}

namespace ureappframework::accessibility {

class ISpeakableItemsListener;
class IFENKDocumentTextToSpeechPreprocessor;
class IUREIndexedTextToSpeechPreprocessor;
class IFENKTextToSpeechPreprocessor;

class CFENKDocumentSpeakableItemIterator : public ITextToSpeechItemIterator {
 public:
  // The range is cut to the text; its start and the reading position move
  // to the starts of their words.
  CFENKDocumentSpeakableItemIterator(fenk::IDocument* document, int64_t rangeStart,
                                     int64_t rangeEnd, int64_t readingPosition,
                                     IFENKDocumentTextToSpeechPreprocessor* preprocessor,
                                     sgctls::accessibility::ITextToSpeechListener* owner);

  // False once the range is read; a range that ends inside the text has no
  // end-of-document item to come.
  bool HasNext() override;
  bool HasPrevious() override;
  void Next() override;
  // At the document's start: the beginning-of-document item; the next
  // Next goes on after the sentence that was current.
  void Previous() override;
  std::u16string GetCurrentItem() override;
  void MoveCursorToCurrentItem() override {}

 private:
  void Load(int64_t from);

  fenk::IDocument* m_document;
  IFENKDocumentTextToSpeechPreprocessor* m_preprocessor;
  sgctls::accessibility::ITextToSpeechListener* m_owner;
  int64_t m_textLength;
  int64_t m_rangeStart;
  int64_t m_rangeEnd;
  int64_t m_unitStart = speakable::kNone;
  int64_t m_nextPosition;
  std::vector<SSpeakableItem> m_items;
  bool m_started = false;
};

class CIndexedLinksSpeakableItemIterator : public ITextToSpeechItemIterator {
 public:
  using ObjectsPointer = sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>;

  // The links of [start, end) from the provider, without those of kind 7.
  CIndexedLinksSpeakableItemIterator(
      fenk::IDocument* document, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
      fenk::ITextLinkProvider* links, const ObjectsPointer& citationContext, int64_t start,
      int64_t end, IUREIndexedTextToSpeechPreprocessor* rangePreprocessor,
      IFENKTextToSpeechPreprocessor* textPreprocessor, ISpeakableItemsListener* itemsListener);
  // The given links, all kinds.
  CIndexedLinksSpeakableItemIterator(fenk::IDocument* document,
                                     const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                                     const std::vector<fenk::CTextLink>& links,
                                     const ObjectsPointer& citationContext,
                                     IUREIndexedTextToSpeechPreprocessor* rangePreprocessor,
                                     IFENKTextToSpeechPreprocessor* textPreprocessor,
                                     ISpeakableItemsListener* itemsListener);
  ~CIndexedLinksSpeakableItemIterator() override;
  CIndexedLinksSpeakableItemIterator(const CIndexedLinksSpeakableItemIterator&) = delete;
  CIndexedLinksSpeakableItemIterator& operator=(const CIndexedLinksSpeakableItemIterator&) = delete;

  bool HasNext() override;
  bool HasPrevious() override;
  void Next() override;
  // The group before the current one, from its first link.
  void Previous() override;
  std::u16string GetCurrentItem() override { return m_text; }
  void MoveCursorToCurrentItem() override {}

 private:
  void ReadGroup(size_t index);

  fenk::IDocument* m_document;
  sgutil::TMngPointer<fenk::IDocument> m_documentView;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  ObjectsPointer m_citationContext;
  IFENKTextToSpeechPreprocessor* m_textPreprocessor;
  ISpeakableItemsListener* m_itemsListener;
  std::vector<fenk::CTextLink> m_links;
  size_t m_nextIndex = 0;
  int64_t m_currentIndex = -1;
  std::u16string m_text;
};

class CFENKCharacterSpeakableItemIterator : public ITextToSpeechItemIterator {
 public:
  // The character before end; an end below 2 or past the text gives an
  // empty item and reads nothing. Without an index the text preprocessor
  // spells the code, with one the range preprocessor spells [start, end).
  CFENKCharacterSpeakableItemIterator(fenk::IDocument* document,
                                      const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                                      int64_t start, int64_t end,
                                      IUREIndexedTextToSpeechPreprocessor* rangePreprocessor,
                                      IFENKTextToSpeechPreprocessor* textPreprocessor);

  bool HasNext() override { return m_current < 0; }
  bool HasPrevious() override { return false; }
  void Next() override { m_current = 0; }
  void Previous() override {}
  std::u16string GetCurrentItem() override { return m_text; }
  void MoveCursorToCurrentItem() override {}

 private:
  int m_current = -1;
  std::u16string m_text;
};

}  // namespace ureappframework::accessibility
