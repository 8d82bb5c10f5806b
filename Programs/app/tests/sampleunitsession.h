#pragma once
// The sample unit for one test of the program, and libraries of Bible
// verses built by the sample tools over it.

#include <memory>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkunit/fenkunit.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sampleunit/sampleunit.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ureapputil/caches/cachedresearchobjectsprovider.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

namespace apptest {

// Installs the sample unit and opens its session while it lives. Every
// test of the program on the sample unit uses this one session: a process
// knows the sessions of the first unit it installs only.
class CSampleUnitSession {
 public:
  static constexpr char16_t kName[] = u"ReadingWindowsTest";

  CSampleUnitSession() {
    ure::internal::UnloadParseKeys();
    fenkunit::InstallSampleUnit(m_unit, kName);
    fenk::InitializeFENKSystem();
    m_holder.Open(kName);
  }
  ~CSampleUnitSession() {
    if (m_codecs) sgcodec::ReleaseCodecServices(Get());
    ure::internal::UnloadParseKeys();
    sgutil::CSession* session = Get();
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }
  CSampleUnitSession(const CSampleUnitSession&) = delete;
  CSampleUnitSession& operator=(const CSampleUnitSession&) = delete;

  static sgutil::CSession* Get() {
    return sgutil::CSessionManager::GetInstance().GetSession(kName);
  }
  // The picture and sound codecs of the session, until the session goes.
  void UseCodecs() {
    if (!m_codecs) m_codecs = sgcodec::InitializeCodecServices(u"", Get());
  }

 private:
  bool m_codecs = false;
  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
};

// A library of one Bible (symbol "KJV") holding the verses, and with help
// verses a second publication under the symbol by which the program finds
// its help, written into the research data of the sample session and
// opened as the current library; none when the configuration does not
// open. The research data must live as long as the library is used.
inline sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> OpenVerseLibrary(
    CSampleUnitSession& unit, testenvironment::CResearchDataAccess& research,
    samplelibrary::CVerseList& verses, samplelibrary::CVerseList* help = nullptr) {
  unit.UseCodecs();
  sgutil::CSession* session = CSampleUnitSession::Get();
  samplelibrary::SLibraryContext context;
  context.session = session;
  context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
  context.toCodes = [](const std::u16string& text, uint16_t language) {
    return fenk::ConvertWStringToFENK(CSampleUnitSession::Get(), text, language, 0);
  };
  context.languageSymbol = ure::GetLanguageSymbol(0);
  std::vector<samplelibrary::STranslation> translations{{"KJV", "King James Version", &verses}};
  if (help != nullptr) translations.push_back({"sglibhelp", "Help", help});
  for (const auto& [name, bytes] : samplelibrary::LibraryFiles(translations, context, {})) {
    research.Put("RESEARCH", name, bytes);
  }
  sgutil::TMngPointer<ure::IResearchConfiguration> configuration(
      new ure::CResearchConfiguration(session, true, false));
  if (!configuration->Open(
          sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider()))) {
    return {};
  }
  return sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(
      new ureapputil::CCachedResearchObjectsProvider(configuration, u"test"));
}

}  // namespace apptest
