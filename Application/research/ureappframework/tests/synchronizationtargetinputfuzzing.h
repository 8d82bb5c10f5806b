#pragma once
// The body of the synchronization target input fuzz target
// (testing/fuzz/synchronizationtargetinput_fuzz.cpp), shared with the test that
// replays generated inputs through it, and its fixture: John 3:16 in a
// Bible book document, a document of this library (id 700) of three
// paragraphs with three index references, the library's synchronization
// rules (document 900 of other libraries is 700 here, 901 has no place
// here), its publication of key "w" whose citations name as many passages
// of document 700 as their first page (at most three), and the library's
// multimedia items. Events of any values (small ones near the fixture's,
// sometimes anything) must give an input only for a place the fixture
// holds: a mark at most, inside the text, an extract only of two or three
// passages, and a multimedia input only for a picture or page the data
// holds. A fault ends the process.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "librarystubs.h"
#include "lookupmenufakes.h"
#include "queryfakes/queryfakes.h"
#include "ure/references/isynchronizereferenceresolver.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/synchronization/synchronizationtargetinput.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace sync_target_fuzzing {

// John 3:16 lies at [100, 140) of book document 4; a chapter at its verse 1.
class CPassageBible : public compositefixtures::CFakeBibleWalk {
 public:
  bool GetCitationRange(const fenk::CBibleCitation& citation, uint32_t& document, int32_t& start,
                        int32_t& end) override {
    if (citation.GetBook() != 43) return false;
    document = 4;
    start = citation.GetStartVerse() == 16 ? 100 : 20;
    end = start + 40;
    return true;
  }
};

class CParagraphIndex : public stubs::CStubDocumentIndex {
 public:
  bool HasParagraphs() override { return paragraphs != 0; }
  uint32_t GetParagraphCount() override { return paragraphs; }
  void GetParagraph(CTextRange& paragraph, uint32_t k) override {
    paragraph = CTextRange(static_cast<int32_t>(k), static_cast<int32_t>(k) * 20, 20, 0);
  }
  // Reference n of 0 to 2 is [20 n, 20 n + 10).
  bool HasIndexReferences() override { return true; }
  bool FindIndexReferenceByNumber(int32_t number, CTextRange& reference) override {
    if (number < 0 || number > 2) return false;
    reference = CTextRange(number, 0, number * 20, 10);
    return true;
  }
  uint32_t paragraphs = 3;
};

// Document 900 of the other libraries is document 700 here, paragraph for
// paragraph; document 901 has no place here; no rule names the others.
class CRules : public ure::ISynchronizeReferenceResolver {
 public:
  bool Resolve(const ure::CPublicationCitationInfo&, ure::CSynchronizedCitation&) override {
    return false;
  }
  bool ResolveReverse(const ure::CPublicationCitationInfo& source,
                      ure::CSynchronizedCitation& target) override {
    if (source.GetNumberList().empty()) return false;
    const uint32_t key = source.GetNumberList().front();
    if (key != 900 && key != 901) return false;
    ure::CPublicationCitationInfo place;
    place.GetNumberList().assign(1, 700);
    place.SetNumber(8, source.GetNumber(8));
    target = place;
    target.SetFound(key == 900);
    target.SetNumberMapped(true);
    return true;
  }
};

// The publication of key "w" has the symbol "W", card 3.
class CKeyCatalog : public stubs::CStubCardCatalog {
 public:
  bool FindCardByKey(const fenk::CFENKString& key, uint32_t, uint32_t& card, uint32_t) override {
    if (key != u"w") return false;
    card = 3;
    return true;
  }
  fenk::CFENKString& GetSymbol(fenk::CFENKString& symbol, uint32_t card) override {
    symbol = card == 3 ? u"W" : u"";
    return symbol;
  }
};

// The library's own Bible (entry 3): John 3:16 in its book document 4.
class CLibraryBible : public CPassageBible {};

class CIdLibrary : public ureappframework::content_fakes::CLanguageLibrary {
 public:
  CIdLibrary() {
    librarian.documents[700] = ure::CDocumentReference(7, 0, 1);
    librarian.resolver.Reset(new CRules);
    // A citation of "W" names as many passages of document 700 as its
    // first page says, three at most.
    librarian.resolve = [this](const ure::CPublicationCitationInfo& citation,
                               std::vector<ure::CDocumentTextReference>& references) {
      resolved.push_back(citation);
      if (citation.GetSymbol() != u"W") return false;
      for (int32_t k = 0; k < std::min(citation.GetNumber(20), 3); ++k)
        references.emplace_back(7, 0, 1, 20 * k, 20);
      return !references.empty();
    };
  }
  // 700 is document 7 of entry 0; 650 is the library Bible's book of
  // John, 651 another book of it.
  bool FindDocument(uint16_t, uint32_t id, ure::CDocumentReference& reference) override {
    if (id == 650 || id == 651) {
      reference = ure::CDocumentReference(id == 650 ? 4 : 9, 3, 1);
      return true;
    }
    if (id != 700) return false;
    reference = ure::CDocumentReference(7, 0, 1);
    return true;
  }
  void GetBiblePublication(sgutil::TMngPointer<ure::IBiblePublication>& publication,
                           uint32_t entry) override {
    if (entry != 3) throw ure::CPublicationNotAvailableException(u"no Bible", u"fixture", __LINE__);
    publication = bible;
  }
  sgutil::TMngPointer<ure::IBiblePublication> bible{new CLibraryBible};
  fenk::CFENKString GetInformationTitle() override { return u"Sample"; }
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  ure::ICardCatalog* GetCardCatalog() override { return &catalog; }
  bool IsEntryAvailable(uint32_t entry) override { return entry != missingEntry; }
  void GetEntryTitle(fenk::CFENKString& title, uint32_t) override { title = u"Title"; }

  queryfakes::CScriptedLibrarian librarian{
      [](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; }};
  CKeyCatalog catalog;
  // The citations the librarian was asked to resolve.
  std::vector<ure::CPublicationCitationInfo> resolved;
  // An entry whose file is missing.
  uint32_t missingEntry = 99;
};

class CSyncObjects : public ureappframework::content_fakes::CObjects {
 public:
  CSyncObjects() {
    library.Reset(new CIdLibrary);
    documents[7] = {sgutil::TMngPointer<fenk::IDocument>(new compositefixtures::CMemoryDocument(
                        u"First one. Second one.Third para here..Fourth.")),
                    index};
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return bible; }
  std::vector<sgutil::TMngPointer<ure::IBiblePublication>> GetBibles() override { return bibles; }
  std::vector<ure::CPublicationReference> GetBibleReferences() override { return references; }
  sgutil::TMngPointer<CPassageBible> bible{new CPassageBible};
  // The listed Bibles; the preferred one is found among them.
  std::vector<sgutil::TMngPointer<ure::IBiblePublication>> bibles;
  std::vector<ure::CPublicationReference> references{ure::CPublicationReference(2, 5)};
  sgutil::TMngPointer<CParagraphIndex> index{new CParagraphIndex};
};

// The library's pictures and pages.
class CMediaIdLibrary : public CIdLibrary {
 public:
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override { return own; }
  uint32_t GetEntryCount() override { return 0; }
  sgutil::TMngPointer<lookupmenufakes::CNamedManager> own{new lookupmenufakes::CNamedManager};
};

inline void Check(bool condition) {
  if (!condition) std::abort();
}

class CInput {
 public:
  CInput(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  // Mostly -1 to 10, sometimes anything.
  int32_t Value() {
    const uint8_t kind = Byte();
    if (kind < 224) return static_cast<int32_t>(kind % 12) - 1;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
    return static_cast<int32_t>(value);
  }

 private:
  const uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

inline int Run(const uint8_t* data, std::size_t size) {
  CInput input(data, size);
  const sgutil::TMngPointer<CSyncObjects> objects(new CSyncObjects);
  auto* library = new CMediaIdLibrary;
  objects->library.Reset(library);
  library->own->data->items = {{u"sound", 0, 0}, {u"picture", 1, 0}, {u"page", 3, 1}};
  objects->index->paragraphs = static_cast<uint32_t>(input.Byte() % 5);
  const sgutil::TMngPointer<ureapputil::ISynchronizable> sender(
      new ureappshare::CWin32MessagePostingSynchronizable(platform::kNoWindow));
  ureapputil::CSynchronizationEvent event(sender);
  // One value in three a document id the library knows.
  const int32_t id = input.Value();
  event.SetValue1(input.Byte() % 3 == 0 ? 700 : id);
  event.SetFirstParagraph(input.Value());
  event.SetFirstSentence(input.Value());
  event.SetLastParagraph(input.Value());
  event.SetLastSentence(input.Value());
  event.SetValue6(input.Byte() % 2 == 0 ? 43 : input.Value());
  event.SetChapter(input.Value());
  event.SetVerse(input.Byte() % 2 == 0 ? 16 : input.Value());
  event.SetLastChapter(input.Value());
  event.SetLastVerse(input.Value());
  event.SetLanguage(input.Byte() % 4 == 0 ? 1 : 0);
  event.SetValue20(input.Value());
  event.SetSourceFirstParagraph(input.Value());
  event.SetValue22(input.Value());
  event.SetSourceLastParagraph(input.Value());
  event.SetSelectionStart(input.Value());
  event.SetSelectionEnd(input.Value());
  // Another library's places: by its rules, an anchor or a publication.
  event.SetLibraryName(input.Byte() % 2 == 0 ? u"Sample" : u"Other");
  if (input.Byte() % 4 == 0) event.SetValue1(900 + input.Byte() % 2);
  event.SetAnchorNumber(input.Value());
  event.SetPublicationKey(input.Byte() % 2 == 0 ? u"w" : u"x");
  event.SetYear(input.Value());
  event.SetPageNumber(input.Value());
  event.SetParagraphInPage(input.Value());
  event.SetParagraphExtra(input.Value());
  const bool highlight = input.Byte() % 2 == 0;
  const bool precise = input.Byte() % 2 == 0;
  const ureappframework::TargetInputPointer built =
      ureappframework::BuildSynchronizationTargetInput(event, highlight, precise, objects);
  if (const auto extract = built.DynamicCast<ureappframework::CExtractEditorInput>();
      extract != nullptr) {
    Check(extract->GetItems().size() >= 2 && extract->GetItems().size() <= 3);
    for (const auto& item : extract->GetItems())
      Check(item->kind == 2 && item->textReference.GetDocument() == 7);
  }
  const ureappframework::AnnotatedInputPointer target =
      built.DynamicCast<ureappframework::CAnnotatedResearchDocumentReferenceEditorInput>();
  Check(built == nullptr || target != nullptr ||
        built.DynamicCast<ureappframework::CExtractEditorInput>() != nullptr);
  if (target != nullptr) {
    size_t marks = 0;
    const auto model = target->GetAnnotationModel();
    if (model != nullptr) {
      for (auto at = model->GetAnnotationsBegin(); at != model->GetAnnotationsEnd(); ++at) {
        if (at->second.first->GetType() != ureappframework::kSynchronizationAnnotationType)
          continue;
        ++marks;
        const int32_t start = at->second.second->GetOffset();
        const int32_t length = at->second.second->GetLength();
        Check(start >= 0 && length > 0);
        // The Bible passage's range, or inside the library document's text.
        if (target->GetDocumentReference().GetDocument() == 7)
          Check(int64_t{start} + length <= 2 * 46);
      }
    }
    Check(marks <= 1);
    Check(highlight || marks == 0);
  }
  std::u16string editor;
  const int32_t item = input.Value();
  const auto media = ureappframework::BuildMultimediaSynchronizationInput(
      item, u"", objects, u"image", u"html", editor);
  if (media != nullptr)
    Check((item == 1 && editor == u"image") || (item == 2 && editor == u"html"));
  return 0;
}

}  // namespace sync_target_fuzzing
