#pragma once
// What the tests over a built sample library share: the FENK systems they
// build on (Latin conversion only, or the sample unit as the default
// session) and a fixture that builds a library of verses and reference
// works with the builder and opens it in a research folder.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/collationsystem.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/fenkunit.h"
#include "fenkunit/systemfiles.h"
#include "samplelibrary/documentsearch.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sampleunit/sampleunit.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/library.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

namespace samplelibrary::librarytest {

// A FENK system that converts Latin text both ways, orders English words,
// knows the Bible's books and decompresses.
class CBibleSystem {
 public:
  CBibleSystem() {
    ure::internal::UnloadParseKeys();
    fenksystem::WriteCaseCollation(m_system.Standard().Unit());
    m_system.Standard().Unit().WriteStandardBibleFiles();
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
  }
  ~CBibleSystem() {
    if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
  }
  sgutil::CSession* Session() { return m_system.Standard().System().GetSession(); }

 private:
  fenksystem::CConversionFENKSystem m_system{fenkunit::LatinConversionTables()};
  bool m_codecServices = false;
};

// The sample unit, whose conversion tables hold the accented letters and
// the Spanish marks, installed as the default session.
class CSampleUnitSystem {
 public:
  CSampleUnitSystem() {
    ure::internal::UnloadParseKeys();
    fenkunit::InstallSampleUnit(m_unit, kSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(kSessionName);
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
  }
  ~CSampleUnitSystem() {
    if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
    sgutil::CSession* session = Session();
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }
  sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(kSessionName);
  }

 private:
  static constexpr char16_t kSessionName[] = u"SampleLibraryTest";
  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  bool m_codecServices = false;
};

template <class System>
class TLibraryTest : public testing::Test {
 protected:
  TLibraryTest() : m_research(m_system.Session()) {}

  std::map<std::string, std::string> Build(std::vector<SVerse> verses) {
    CVerseList source(std::move(verses));
    return Build({{"KJV", "King James Version", &source}});
  }

  std::map<std::string, std::string> Build(const std::vector<STranslation>& translations,
                                           const std::vector<SReferenceWork>& works = {},
                                           const SSampleMedia* media = nullptr) {
    SLibraryContext context;
    context.session = m_system.Session();
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    context.toCodes = [this](const std::u16string& text, uint16_t language) {
      return fenk::ConvertWStringToFENK(m_system.Session(), text, language, 0);
    };
    context.languageSymbol = ure::GetLanguageSymbol(0);
    context.progress = [this](const std::string& translation, const std::string& book,
                              uint32_t count) {
      m_progress.push_back(translation + " " + book + " " + std::to_string(count));
    };
    context.stage = [this](const std::string& line) { m_stages.push_back(line); };
    return LibraryFiles(translations, context, works, media);
  }

  std::unique_ptr<ure::CLibrary> Open(const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) m_research.Put("RESEARCH", name, bytes);
    return std::make_unique<ure::CLibrary>(
        m_system.Session(), m_research.Folder("RESEARCH") + u"\\Sample", u"Sample", 7, u"", u"");
  }

  // The configuration over the research folder that Open filled.
  static bool OpenConfiguration(ure::CResearchConfiguration& configuration) {
    return configuration.Open(
        sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider()));
  }

  DocumentRows Search(ure::CLibrary& library, const std::string& query) {
    return SearchDocuments(*library.GetLibrarian(), fenkunit::LatinCodes(query));
  }

  System m_system;
  testenvironment::CResearchDataAccess m_research;
  std::vector<std::string> m_progress;
  std::vector<std::string> m_stages;
};

}  // namespace samplelibrary::librarytest
