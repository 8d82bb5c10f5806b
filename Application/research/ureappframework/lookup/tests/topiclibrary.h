#pragma once
// A sample library of King James verses (Genesis 1:1 and 1:3, John 1:5)
// and a topical reference work (AARON, LIGHT, LOVE), opened through a
// research configuration of the test's registry, with research objects
// that answer for both: the Bible by document number, the work's
// documents in its reference-work collection. For the look-up menu's
// tests here and in the document editor's. Needs the session "TEST" open
// (the sample unit's) when built. Header only.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenksystem/sessionunit.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/topicreader.h"
#include "samplelibrary/versesource.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/collections/library.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ure/publication/ipublication.h"
#include "ureappframework/tests/contentproviderfakes.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

namespace ureappframework::topiclibrary {

// The sample library's Bible by document number, and the topical work's
// documents in its reference-work collection.
class CTopicObjects : public content_fakes::CObjects {
 public:
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference& reference) override {
    const auto number = static_cast<uint32_t>(reference.GetDocument());
    return reference.GetCollection() == worksId ? nave->GetDocumentIndex(number)
                                                : bible->GetDocumentIndex(number);
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(
      const ure::CDocumentReference& reference) override {
    const auto number = static_cast<uint32_t>(reference.GetDocument());
    return reference.GetCollection() == worksId ? nave->GetDocument(number)
                                                : bible->GetDocument(number);
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return bible; }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override {
    return works;
  }
  uint32_t GetReferenceWorkCollectionId() override { return worksId; }
  std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> GetReferenceWorks() override {
    return {nave};
  }
  std::vector<ure::CPublicationReference> GetReferenceWorkReferences() override {
    return {ure::CPublicationReference(0, worksId)};
  }

  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override {
    return managers;
  }

  std::vector<ureapputil::CMultimediaManagerInfo> managers;
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  sgutil::TMngPointer<ure::IReferenceWorkCollection> works;
  sgutil::TMngPointer<ure::IReferenceWorkPublication> nave;
  uint32_t worksId = 0;
};

// The library, its configuration and objects; a fixture derives from it
// beside its test base. The codec services and the research folder are
// made by the first BuildLibrary and go with CloseLibrary or the object.
class CTopicLibrary {
 protected:
  CTopicLibrary() = default;
  ~CTopicLibrary() { CloseLibrary(); }
  CTopicLibrary(const CTopicLibrary&) = delete;
  CTopicLibrary& operator=(const CTopicLibrary&) = delete;

  // Lets the library and the codec services go while the session is open;
  // a fixture whose session goes first calls it from its destructor.
  void CloseLibrary() {
    m_objects.Reset();
    m_configuration.reset();
    m_library.Reset();
    m_research.reset();
    if (m_prepared) {
      fenk::internal::ForgetClueFiles();
      if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
      ure::internal::UnloadParseKeys();
      m_prepared = false;
      m_codecServices = false;
    }
  }

  static sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(fenksystem::kTestSessionName);
  }

  void BuildLibrary() {
    if (!m_prepared) {
      m_prepared = true;
      ure::internal::UnloadParseKeys();
      fenk::internal::ForgetClueFiles();
      m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
      m_research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
    }
    samplelibrary::CVerseList verses(
        {{1, "Genesis", 1, 1, "In the beginning God created the heaven and the earth."},
         {1, "Genesis", 1, 3, "And God said, Let there be light: and there was light."},
         {43, "John", 1, 5,
          "And the light shineth in darkness; and the darkness comprehended it not."}});
    std::istringstream topicsText(
        "$$$AARON\n<entryFree n=\"AARON\"> <def> Brother of Moses</def> </entryFree>\n"
        "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> Created <ref osisRef=\"Gen.1.3\">Ge "
        "1:3</ref></def> "
        "</entryFree>\n"
        "$$$LOVE\n<entryFree n=\"LOVE\"> <def> Of God</def> </entryFree>\n");
    samplelibrary::CTopicReader topics(topicsText);
    samplelibrary::SLibraryContext context;
    context.session = Session();
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    context.toCodes = [](const std::u16string& text, uint16_t language) {
      return fenk::ConvertWStringToFENK(Session(), text, language, 0);
    };
    context.languageSymbol = ure::GetLanguageSymbol(0);
    for (const auto& [name, bytes] :
         samplelibrary::LibraryFiles({{"KJV", "King James Version", &verses}}, context,
                                     {{"NAVE", "Nave's Topical Bible", &topics}})) {
      m_research->Put("RESEARCH", name, bytes);
    }
    m_library = sgutil::TMngPointer<ure::CLibrary>(new ure::CLibrary(
        Session(), m_research->Folder("RESEARCH") + u"\\Sample", u"Sample", 7, u"", u""));
    m_objects.Reset(new CTopicObjects);
    m_objects->library = m_library.DynamicCast<ure::ILibrary>();
    m_objects->configuration->collections[1] = m_library.DynamicCast<ure::IPublicationCollection>();
    m_library->GetBiblePublication(m_objects->bible, 0);
    m_configuration = std::make_unique<ure::CResearchConfiguration>(Session(), true, false);
    ASSERT_TRUE(m_configuration->Open(
        sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider())));
    ASSERT_EQ(m_configuration->GetReferenceWorkCollectionCount(), 1u);
    m_objects->worksId = m_configuration->GetReferenceWorkCollectionID(0);
    m_objects->works = m_configuration->GetReferenceWorkCollection(m_objects->worksId);
    ASSERT_NE(m_objects->works, nullptr);
    m_objects->configuration->collections[m_objects->worksId + 1] =
        m_library.DynamicCast<ure::IPublicationCollection>();
    m_objects->works->GetReferenceWorkPublication(m_objects->nave, 0);
    ASSERT_NE(m_objects->nave, nullptr);
  }

  bool m_prepared = false;
  bool m_codecServices = false;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
  sgutil::TMngPointer<ure::CLibrary> m_library;
  std::unique_ptr<ure::CResearchConfiguration> m_configuration;
  sgutil::TMngPointer<CTopicObjects> m_objects;
};

}  // namespace ureappframework::topiclibrary
