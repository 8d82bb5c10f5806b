// The language files a session reads are handed to the FENK state
// notifier: a change of "SCRIPT", "LANGUAGES.XML" or "LANGUAGESPREFERRED.XML"
// makes the session invalid; "SCRIPTS" is not watched.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "fenkbase/fenksystemobjectsprovider.h"
#include "fenkbase/fenksystemstatenotifier.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "platform/utf.h"
#include "sgutil/abstractmessagehandler.h"

namespace {

namespace fs = std::filesystem;
using Provider = fenk::CFENKSystemObjectsProvider;

// The texts of the messages, in order.
class CTexts : public sgutil::TAbstractMessageHandler<fenk::CFENKSystemMessage> {
 public:
  void OnMessage(fenk::CFENKSystemMessage message) override {
    texts.push_back(platform::ToUtf8(message.GetText()));
  }
  std::vector<std::string> texts;
};

TEST(LanguageFileWatch, AChangedLanguageFileInvalidatesTheSession) {
  fenksystem::CStandardFENKSystem standard;
  fenk::CFENKSystemStateNotifier notifier(0, 0);
  CTexts texts;
  notifier.SetSynchronousHandler(texts.GetFacade());
  standard.System().SetSystemStateNotifier(&notifier);
  const fs::path folder = standard.Unit().GetRoot() / "unit/SYSTEM_TEXT";
  standard.Unit().WriteSystemFile(u"LANGUAGESPREFERRED.XML", fenkunit::PreferredLanguagesXml({}));
  Provider::GetScriptsInfo();
  Provider::GetLanguagesInfo();
  notifier.CheckFilesNow();
  EXPECT_THAT(texts.texts, testing::IsEmpty());

  const auto later = fs::file_time_type::clock::now() + std::chrono::hours(1);
  for (const char* name : {"SCRIPTS", "SCRIPT", "LANGUAGES.XML", "LANGUAGESPREFERRED.XML"}) {
    fs::last_write_time(folder / name, later);
  }
  notifier.CheckFilesNow();
  EXPECT_THAT(texts.texts, testing::UnorderedElementsAre(
                               testing::HasSubstr("SCRIPT'"), testing::HasSubstr("LANGUAGES.XML'"),
                               testing::HasSubstr("LANGUAGESPREFERRED.XML'")));
  standard.System().SetSystemStateNotifier(nullptr);
}

}  // namespace
