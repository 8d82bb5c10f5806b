#pragma once
// A Bible book for the link tests: chapters of verses, each chapter
// opening with its number text (the number and a style code 0xFA81), each
// verse with its number text (one code) followed by two letters. The index
// answers the chapter and verse tables as the library's index does:
// chapters with their number text as third range, verses with theirs as
// second range, and names the book it holds (John unless told). The verse citations name, per
// (chapter, verse), the publications that cite it (verse 0: the chapter), and count questions.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "librarystubs.h"
#include "printfixture/printfixture.h"
#include "ureappframework/browser/textlinkproviders.h"

namespace ureappframework::bible_fixture {

struct SBook {
  int32_t number = 43;
  std::u16string codes;
  std::vector<ure::IDocumentIndex::CChapterInfo> chapters;
  std::vector<std::vector<ure::IDocumentIndex::CVerseInfo>> verses;
};

inline SBook MakeBook(int32_t chapterCount, int32_t verseCount) {
  SBook book;
  for (int32_t c = 0; c < chapterCount; ++c) {
    const int32_t chapterStart = static_cast<int32_t>(2 * book.codes.size());
    book.codes += static_cast<char16_t>(u'0' + (c + 1) % 10);
    book.codes += u'\xFA81';
    std::vector<ure::IDocumentIndex::CVerseInfo> verses;
    for (int32_t v = 0; v < verseCount; ++v) {
      const int32_t verseStart = static_cast<int32_t>(2 * book.codes.size());
      book.codes += static_cast<char16_t>(u'0' + (v + 1) % 10);
      book.codes += u"ab";
      verses.emplace_back(v, v + 1, 0, verseStart, 6, verseStart, 2);
    }
    const int32_t chapterLength = static_cast<int32_t>(2 * book.codes.size()) - chapterStart;
    book.chapters.emplace_back(c, c + 1, 0, verseCount, chapterStart, chapterLength, 0, 0,
                               chapterStart, 4);
    book.verses.push_back(verses);
  }
  return book;
}

class CBookIndex : public stubs::CStubDocumentIndex {
 public:
  explicit CBookIndex(const SBook& book) : m_book(book) {}
  bool HasDivisionOfKind6() override { return false; }
  bool HasChapters() override { return true; }
  bool HasVerses() override { return true; }
  bool GetDocumentProperty3(int32_t& book) override {
    book = m_book.number;
    return true;
  }
  uint32_t GetChapterCount() override { return static_cast<uint32_t>(m_book.chapters.size()); }
  void GetChapter(CChapterInfo& chapter, uint32_t index) override {
    chapter = m_book.chapters.at(index);
  }
  void GetVerse(CVerseInfo& verse, const CChapterInfo& chapter, uint32_t index) override {
    verse = m_book.verses.at(static_cast<size_t>(chapter.GetIndex())).at(index);
  }
  bool FindChapter(int32_t position, bool, bool& exact, CChapterInfo& chapter) override {
    for (const CChapterInfo& each : m_book.chapters) {
      if (position < each.GetTextStart() + each.GetTextLength()) {
        exact = position >= each.GetTextStart();
        chapter = each;
        return true;
      }
    }
    return false;
  }
  bool FindVerse(int32_t position, bool, bool& exact, CVerseInfo& verse) override {
    for (const auto& verses : m_book.verses) {
      for (const CVerseInfo& each : verses) {
        if (position >= each.GetTextStart() &&
            position < each.GetTextStart() + each.GetTextLength()) {
          exact = true;
          verse = each;
          return true;
        }
      }
    }
    return false;
  }
  // No other links in the book.
  bool HasBibleCitations() override { return false; }
  bool HasPublicationCitations() override { return false; }
  bool HasFootnotes() override { return false; }
  bool HasReferenceFootnotes() override { return false; }
  bool HasQuestionTexts() override { return false; }
  bool HasRangeLinks() override { return false; }
  bool HasTextCitations() override { return false; }
  bool HasGeneralLinks() override { return false; }

 private:
  SBook m_book;
};

class CFakeVerseCitations : public IVerseCitations {
 public:
  bool HasCitingDocuments(int32_t book, int32_t chapter, int32_t verse) override {
    ++questions;
    asked.emplace_back(chapter, verse);
    lastBook = book;
    return citeAll || cited.count({chapter, verse}) != 0;
  }
  void FindCitingDocuments(int32_t, int32_t chapter, int32_t verse,
                           std::vector<SCitingDocument>& documents) override {
    const auto found = cited.find({chapter, verse});
    if (found == cited.end()) return;
    for (const SCitingDocument& document : found->second) documents.push_back(document);
  }
  bool citeAll = false;
  std::map<std::pair<int32_t, int32_t>, std::vector<SCitingDocument>> cited;
  int questions = 0;
  std::vector<std::pair<int32_t, int32_t>> asked;
  int32_t lastBook = 0;
};

}  // namespace ureappframework::bible_fixture
