#pragma once
// A test FENK system for the collation's parts: the standard test unit with
// the ALPHASOR headings of fenkunit/alphabetwriter.h, ALPHASOR's string
// data open, and English with its script, scripts and character
// information. Shared by the collation tests and the alphabet fuzz target.

#include <memory>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/internal/systemfile.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/alphabetwriter.h"

namespace fenk::testkit {

struct SCollationTestSystem {
  SCollationTestSystem() {
    standard.Unit().WriteSystemFile(u"ALPHASOR", fenkunit::AlphasorDocument());
    headings = std::make_unique<internal::CSystemStringFile>(
        CFENKSystemObjectsProvider::GetDefaultSession(), internal::kSystemTextKey, u"ALPHASOR");
    scripts = CFENKSystemObjectsProvider::GetScriptsInfo();
    language = CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(0);
    script = scripts->GetScript(language->GetScript());
    characters = CFENKSystemObjectsProvider::GetLanguageCharacterInfo(0);
  }

  fenksystem::CStandardFENKSystem standard;
  std::unique_ptr<internal::CSystemStringFile> headings;
  IScriptsInfo* scripts = nullptr;
  sgutil::TMngPointer<ILanguage> language;
  sgutil::TMngPointer<IScript> script;
  ILanguageCharacterInfo* characters = nullptr;
};

}  // namespace fenk::testkit
