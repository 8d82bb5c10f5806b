#pragma once
// A library of dated texts for the daily-text tests: documents and their
// indexes in the composite-fixture collection (id 1) of the content fakes'
// research objects, a scripted librarian giving each day's texts and each
// document's classification.

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "queryfakes/queryfakes.h"
#include "ureappframework/tests/contentproviderfakes.h"

namespace ureappframework::daily_fakes {

class CDailyLibrary : public content_fakes::CLanguageLibrary {
 public:
  CDailyLibrary(uint16_t language,
                sgutil::TMngPointer<compositefixtures::CMemoryCollection> collection)
      : m_language(language),
        m_collection(std::move(collection)),
        librarian([](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; }) {}

  uint16_t GetLanguage() override { return m_language; }
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  bool IsEntryAvailable(uint32_t entry) override { return entry == 0; }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    m_collection->GetPublication(publication, entry);
  }
  uint32_t GetThemeCount() override { return 0; }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override { return {}; }

 private:
  uint16_t m_language;
  sgutil::TMngPointer<compositefixtures::CMemoryCollection> m_collection;

 public:
  queryfakes::CScriptedLibrarian librarian;
};

// The research objects over a daily library in the language.
class CDailyObjects : public content_fakes::CObjects {
 public:
  explicit CDailyObjects(uint16_t language) : m_language(language) {
    daily.Reset(new CDailyLibrary(language, collection));
    library = daily.DynamicCast<ure::ILibrary>();
  }

  // Document `number` of publication 0 with the id (-1: an index without
  // id) holding the codes and, as dated texts, the (start, length) ranges.
  void AddDocument(uint32_t number, int32_t id, const std::u16string& codes,
                   std::vector<std::pair<int32_t, int32_t>> texts) {
    compositefixtures::SIndexData data;
    data.documentId = id;
    data.datedTexts = std::move(texts);
    AddDocument(
        number, id, codes,
        sgutil::TMngPointer<ure::IDocumentIndex>(new compositefixtures::CMemoryIndex(data)));
  }
  // The same with an index of the test's own.
  void AddDocument(uint32_t number, int32_t id, const std::u16string& codes,
                   const sgutil::TMngPointer<ure::IDocumentIndex>& index) {
    sgutil::TMngPointer<fenk::IDocument> document(
        new compositefixtures::CMemoryDocument(codes, 0, m_language));
    collection->Add(m_language, static_cast<uint32_t>(id < 0 ? 900000 + number : id), number,
                    document, index);
    documents[static_cast<int32_t>(number)] = {document, index};
  }
  // A text of the day: the document's text starting at `start`, of the
  // classification.
  void AddText(const std::tm& day, int32_t document, int32_t start, uint32_t classification) {
    daily->librarian
        .datedTexts[{static_cast<uint16_t>(day.tm_year + 1900),
                     static_cast<uint16_t>(day.tm_mon + 1), static_cast<uint16_t>(day.tm_mday)}]
        .emplace_back(document, 0, start);
    daily->librarian.classifications[document] = classification;
  }

  sgutil::TMngPointer<CDailyLibrary> daily;

 private:
  uint16_t m_language;
};

inline std::tm Day(int year, int month, int day, int weekday) {
  std::tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_wday = weekday;
  return date;
}

}  // namespace ureappframework::daily_fakes
