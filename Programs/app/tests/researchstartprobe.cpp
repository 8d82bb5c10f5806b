// The program's research start over a sample unit installed in a sandbox
// and a library of two translations written by the sample library's
// builder into the session's research folder: prints the summary, the
// current library, its preferred Bible and reference work and the number
// of multimedia managers as the program does.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/researchsummary.h"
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
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ureformats/publication/languagesymbol.h"

namespace {

constexpr char16_t kProbeSession[] = u"ResearchStartProbe";

}  // namespace

int main(int argc, char** argv) {
  // "--names": the summary names the publications without opening them.
  const bool documents = !(argc > 1 && std::string(argv[1]) == "--names");
  fenkunit::CFENKUnit unit;
  fenkunit::InstallSampleUnit(unit, kProbeSession);
  fenk::InitializeFENKSystem();
  fenk::CFENKSystemSession holder;
  holder.Open(kProbeSession);
  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(kProbeSession);
  const bool codecs = sgcodec::InitializeCodecServices(u"", session);
  int status = 1;
  {
    testenvironment::CResearchDataAccess research(session);
    samplelibrary::CVerseList kjv({{1, "Genesis", 1, 1, "In the beginning God created."},
                                   {43, "John", 3, 16, "For God so loved the world."}});
    samplelibrary::CVerseList web({{1, "Genesis", 1, 1, "In the beginning, God created."}});
    samplelibrary::SLibraryContext context;
    context.session = session;
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    context.toCodes = [session](const std::u16string& text, uint16_t language) {
      return fenk::ConvertWStringToFENK(session, text, language, 0);
    };
    context.languageSymbol = ure::GetLanguageSymbol(0);
    for (const auto& [name, bytes] : samplelibrary::LibraryFiles(
             {{"KJV", "King James Version", &kjv}, {"WEB", "World English Bible", &web}},
             context)) {
      research.Put("RESEARCH", name, bytes);
    }
    sgutil::TMngPointer<ure::IResearchConfiguration> configuration(
        new ure::CResearchConfiguration(session, true, false));
    if (configuration->Open(
            sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider()))) {
      StartResearch(session, configuration, u"Probe", documents, stdout);
      status = 0;
    }
  }
  if (codecs) sgcodec::ReleaseCodecServices(session);
  if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  return status;
}
