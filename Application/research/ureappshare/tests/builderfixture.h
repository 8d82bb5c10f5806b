#pragma once
// Stand-ins for what the event builders ask: a Bible book's index, a
// library whose librarian maps source paragraphs by a table, and a document
// with a title and a language. Shared by the builders' tests and the peer
// program that builds an event in a process of its own.

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "fenkbase/document/document.h"
#include "fenkbase/document/modificationinfo.h"
#include "librarystubs.h"
#include "platform/windows/message.h"
#include "stubpublication.h"
#include "ure/references/isynchronizereferenceresolver.h"
#include "ure/references/publicationcitationinfo.h"
#include "ureappshare/synchronizationeventbuilders.h"
#include "ureapputil/synchronization/synchronizationevent.h"
#include "ureapputil/tests/occurrencefakes.h"
#include "ureapputil/tests/referenceformatfake.h"

namespace ureappshare::buildertest {

using sgutil::TMngPointer;
using ureapputil::CSynchronizationEvent;

// A Bible book: chapter 3 over [1000, 3000) with its heading over
// [1000, 1100), verse 1 from 1100, verse 16 over [1500, 1600) and verse 17
// to the end; paragraphs of 100 bytes from 0 (paragraph k over
// [100k, 100k + 100)). Document 55 of book 43. Without chapters it is an
// ordinary document.
class CBuilderIndex : public stubs::CStubDocumentIndex {
 public:
  explicit CBuilderIndex(bool bible) : m_bible(bible) {}

  // What the index reads from its file; a test may damage them.
  CChapterInfo chapter3{0, 3, 0, 17, 1000, 2000, 1000, 100, 0, 0};
  CVerseInfo verse16{15, 16, 0, 1500, 100, 0, 0};

  bool HasChapters() override { return m_bible; }
  bool HasVerses() override { return m_bible; }
  uint32_t GetChapterCount() override { return m_bible ? 1 : 0; }
  void GetChapter(CChapterInfo& chapter, uint32_t) override { chapter = chapter3; }
  void GetVerse(CVerseInfo& verse, const CChapterInfo&, uint32_t index) override {
    bool exact = false;
    FindVerse(index == 15 ? 1500 : index == 0 ? 1100 : 1600, false, exact, verse);
  }
  int32_t GetMainTextEnd() override { return 3000; }
  bool HasParagraphs() override { return true; }
  bool HasPages() override { return false; }
  bool HasParagraphNumbers() override { return false; }
  bool HasFootnotes() override { return false; }
  bool HasIndexReferences() override { return false; }
  int32_t GetIndexedTextLength() override { return 3000; }
  uint32_t GetParagraphCount() override { return 30; }
  void GetParagraph(CTextRange& paragraph, uint32_t index) override {
    paragraph = CTextRange(static_cast<int32_t>(index), static_cast<int32_t>(index) * 100, 100, 0);
  }
  bool FindParagraph(CTextRange& paragraph, int32_t position) override {
    paragraph = CTextRange(position / 100, position / 100 * 100, 100, 0);
    return true;
  }
  bool GetDocumentID(int32_t& value) override {
    value = 55;
    return true;
  }
  bool GetDocumentProperty3(int32_t& value) override {
    if (!m_bible) return false;
    value = 43;
    return true;
  }
  bool GetDocumentProperty2(int32_t&) override { return false; }
  bool GetDocumentProperty7(int32_t&) override { return false; }
  bool GetDocumentProperty8(int32_t&) override { return false; }
  bool GetDocumentDate(int32_t&, int32_t&, int32_t&) override { return false; }
  bool GetDocumentPageRange(int32_t&, int32_t&) override { return false; }
  bool GetDivisionOfKind5Start(int32_t& position) override {
    position = -1;
    return false;
  }
  bool GetDivisionOfKind6Start(int32_t& position) override {
    position = -1;
    return false;
  }
  bool FindChapter(int32_t position, bool, bool& exact, CChapterInfo& chapter) override {
    if (position < 1000 || position >= 3000) return false;
    exact = true;
    chapter = chapter3;
    return true;
  }
  bool FindVerse(int32_t position, bool, bool& exact, CVerseInfo& verse) override {
    if (position < 1100 || position >= 3000) return false;
    exact = true;
    if (position < 1500) {
      verse = CVerseInfo(0, 1, 0, 1100, 400, 0, 0);
    } else if (position < 1600) {
      verse = verse16;
    } else {
      verse = CVerseInfo(16, 17, 0, 1600, 1400, 0, 0);
    }
    return true;
  }

 private:
  bool m_bible;
};

// Source paragraph (1-based) -> target document, first and last paragraph,
// whether the number was mapped exactly; paragraphs not listed do not
// resolve.
using Mapping = std::map<int32_t, std::tuple<uint32_t, int32_t, int32_t, bool>>;

class CMappingResolver : public ure::ISynchronizeReferenceResolver {
 public:
  explicit CMappingResolver(Mapping mapping) : m_mapping(std::move(mapping)) {}
  bool Resolve(const ure::CPublicationCitationInfo& source,
               ure::CSynchronizedCitation& target) override {
    const auto found = m_mapping.find(source.GetNumber(8));
    if (source.GetNumberList() != std::vector<uint32_t>{55} || found == m_mapping.end())
      return false;
    const auto& [document, first, last, exact] = found->second;
    ure::CPublicationCitationInfo result;
    result.GetNumberList().assign(1, document);
    result.SetNumber(8, first);
    result.SetNumber(9, last);
    target = result;
    target.SetFound(true);
    target.SetNumberMapped(exact);
    return true;
  }
  bool ResolveReverse(const ure::CPublicationCitationInfo&, ure::CSynchronizedCitation&) override {
    return false;
  }

 private:
  Mapping m_mapping;
};

class CBuilderLibrarian : public ureapputil_occurrencefakes::CFakeSearchLibrarian {
 public:
  Mapping mapping;
  sgutil::TMngPointer<ure::ISynchronizeReferenceResolver> CreateSynchronizeReferenceResolver()
      override {
    return sgutil::TMngPointer<ure::ISynchronizeReferenceResolver>(new CMappingResolver(mapping));
  }
  bool knowsDocument = true;
  bool GetDocumentReference(uint32_t document, ure::CDocumentReference& reference) override {
    if (document != 55 || !knowsDocument) return false;
    reference = ure::CDocumentReference(55, 4);
    return true;
  }
  std::u16string& FormatCitation(std::u16string& text,
                                 const ure::CPublicationCitationInfo& citation,
                                 ure::IPublicationCitationFormatter&, bool,
                                 ure::IPublicationCollectionObjectsProvider*) override {
    text = u"John 3:16";
    formatted = citation.GetTextReferences();
    return text;
  }
  std::vector<ure::CDocumentTextReference> formatted;
};

class CBuilderLibrary : public stubs::CStubLibrary {
 public:
  CBuilderLibrarian librarian;
  fenk::CFENKString GetInformationTitle() override { return u"Library"; }
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  ure::ICardCatalog* GetCardCatalog() override { return nullptr; }
  // Not installed: the description of a selection stays empty.
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication, uint32_t) override {
    publication = {};
  }
  // No multimedia of its own.
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override { return {}; }
};

class CBuilderDocument : public stubs::CStubDocument {
 public:
  fenk::IDocumentProperties* GetProperties() override { return &m_properties; }

 private:
  fenk::CDocumentProperties m_properties{
      u"John", u"", u"", u"", u"", u"", u"", u"", false, 0x31, fenk::CModificationInfo()};
};

// A Bible whose reference format writes chapter and verse as "C:V".
class CFormattedBible : public uretest::CStubPublication {
 public:
  int formatInfoAsked = 0;
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> GetReferenceFormatInfo() override {
    ++formatInfoAsked;
    return sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo>(
        new ureapputil_test::CReferenceFormatFake());
  }
};

// Sentences start every 10 bytes.
inline int32_t TenByteSentences(fenk::IDocument&, int32_t position) { return position / 10 * 10; }

struct SBuilderFixture {
  CBuilderIndex index{true};
  CBuilderLibrary library;
  CBuilderDocument document;
  platform::WindowHandle sender = platform::kNoWindow;
  int32_t markStart = -1;
  int32_t markEnd = -1;

  TMngPointer<CSynchronizationEvent> Select(int32_t start, int32_t end) {
    return CreateSynchronizationEventForSelection(
        55, document, index, library, {}, ure::CPublicationCitationInfo(), start, end, sender,
        false, markStart, markEnd, TenByteSentences);
  }
};

}  // namespace ureappshare::buildertest
