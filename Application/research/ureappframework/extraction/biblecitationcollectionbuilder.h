#pragma once
// TBibleCitationCollectionBuilder: the parser handler that appends each
// citation the parser reports to a collection, in the order reported. The
// collection is not owned and must outlive the builder.

#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/ibiblecitationparser.h"

namespace fenk {

template <class Collection>
class TBibleCitationCollectionBuilder : public IBibleCitationParserHandler {
 public:
  explicit TBibleCitationCollectionBuilder(Collection& collection) : m_collection(&collection) {}

  void AddCitation(bool isRange, int book, int chapter, int verse, int endChapter,
                   int endVerse) override {
    OnCitation(isRange, book, chapter, verse, endChapter, endVerse);
  }

  // A range over chapter:verse to endChapter:endVerse, else the single
  // verse chapter:verse.
  virtual void OnCitation(bool isRange, int book, int chapter, int verse, int endChapter,
                          int endVerse) {
    auto& citations = m_collection->GetCitations();
    if (isRange) {
      citations.emplace_back(Byte(book), Byte(chapter), Byte(verse), Byte(endChapter),
                             Byte(endVerse));
    } else {
      citations.emplace_back(Byte(book), Byte(chapter), Byte(verse));
    }
  }

 private:
  static uint8_t Byte(int value) { return static_cast<uint8_t>(value); }

  Collection* m_collection;
};

}  // namespace fenk
