#pragma once
// The files of a sample library that holds one Bible, the King James
// Version of the verses given, written as the sample library's builder
// writes them into the research data's folder of the test session.

#include <string>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sgutil/sessions/session.h"
#include "testenvironment/researchdataaccess.h"
#include "ureformats/publication/languagesymbol.h"

namespace researchbrowserplugin::plugintest {

inline void PutKingJamesLibrary(testenvironment::CResearchDataAccess& research,
                                sgutil::CSession* session, samplelibrary::CVerseList& verses) {
  samplelibrary::SLibraryContext context;
  context.session = session;
  context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
  context.toCodes = [session](const std::u16string& text, uint16_t language) {
    return fenk::ConvertWStringToFENK(session, text, language, 0);
  };
  context.languageSymbol = ure::GetLanguageSymbol(0);
  for (const auto& [name, bytes] :
       samplelibrary::LibraryFiles({{"KJV", "King James Version", &verses}}, context)) {
    research.Put("RESEARCH", name, bytes);
  }
}

}  // namespace researchbrowserplugin::plugintest
