// The language files a session reads are handed to the FENK state
// notifier: a change of "SCRIPT", "LANGUAGES.XML" or "LANGUAGESPREFERRED.XML"
// makes the session invalid; "SCRIPTS" is not watched. So does a change of
// the Bible files that the session has read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemstatenotifier.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "platform/system/utf.h"
#include "sgutil/messages/abstractmessagehandler.h"

namespace {

namespace fs = std::filesystem;
using Provider = fenk::CFENKSystemObjectsProvider;

// The texts of the messages, in order.
class CTexts : public sgutil::TAbstractMessageHandler<fenk::CFENKSystemMessage> {
 public:
  // Converts each text to UTF-8 so that the string matchers in the tests can compare it with plain
  // literals.
  void OnMessage(fenk::CFENKSystemMessage message) override {
    texts.push_back(platform::ToUtf8(message.GetText()));
  }
  std::vector<std::string> texts;
};

TEST(LanguageFileWatch, AChangedLanguageFileInvalidatesTheSession) {
  fenksystem::CStandardFENKSystem standard;
  // Declared after the system, so it is destroyed before it. That is why both tests detach the
  // notifier at their end.
  sgutil::TFacadeClosing<fenk::CFENKSystemStateNotifier> notifier(0, 0);
  sgutil::TFacadeClosing<CTexts> texts;
  // The handler has to be the synchronous one, because the expectations read the collected texts
  // as soon as CheckFilesNow returns.
  notifier.SetSynchronousHandler(texts.GetFacade());
  standard.System().SetSystemStateNotifier(&notifier);
  const fs::path folder = standard.Unit().GetRoot() / "unit/SYSTEM_TEXT";
  // Written before the reads, so that the file exists when its time is changed below;
  // last_write_time throws for a missing path.
  standard.Unit().WriteSystemFile(u"LANGUAGESPREFERRED.XML", fenkunit::PreferredLanguagesXml({}));
  Provider::GetScriptsInfo();
  Provider::GetLanguagesInfo();
  // A check with nothing changed must stay silent. Without it, messages caused by the reading
  // itself could pass for the effect of the new times.
  notifier.CheckFilesNow();
  EXPECT_THAT(texts.texts, testing::IsEmpty());

  // One hour ahead differs from the time of a file written a moment ago, however coarse the file
  // system's timestamps are.
  const auto later = fs::file_time_type::clock::now() + std::chrono::hours(1);
  for (const char* name : {"SCRIPTS", "SCRIPT", "LANGUAGES.XML", "LANGUAGESPREFERRED.XML"}) {
    fs::last_write_time(folder / name, later);
  }
  notifier.CheckFilesNow();
  // The closing quote in the patterns keeps "SCRIPT'" from matching a text that names SCRIPTS.
  // Exactly three texts are accepted, so a message about SCRIPTS would fail the test too.
  EXPECT_THAT(texts.texts, testing::UnorderedElementsAre(
                               testing::HasSubstr("SCRIPT'"), testing::HasSubstr("LANGUAGES.XML'"),
                               testing::HasSubstr("LANGUAGESPREFERRED.XML'")));
  // Detaches the notifier while it still exists; the system outlives it and would otherwise keep a
  // pointer to a destroyed object.
  standard.System().SetSystemStateNotifier(nullptr);
}

TEST(LanguageFileWatch, AChangedBibleFileInvalidatesTheSession) {
  fenksystem::CStandardFENKSystem standard;
  standard.Unit().WriteSystemFile(u"LANGUAGESPREFERRED.XML", fenkunit::PreferredLanguagesXml({}));
  standard.Unit().WriteStandardBibleFiles();
  sgutil::TFacadeClosing<fenk::CFENKSystemStateNotifier> notifier(0, 0);
  sgutil::TFacadeClosing<CTexts> texts;
  notifier.SetSynchronousHandler(texts.GetFacade());
  standard.System().SetSystemStateNotifier(&notifier);
  sgutil::CSession* session = standard.System().GetSession();
  // These reads are what puts the Bible files under watch. They run after the notifier is attached
  // and with the session whose files are expected in the messages.
  Provider::GetBibleInfo(u"ELQ", session);
  Provider::GetBibleBookNameInfo(u"ELQ", 0, session);
  Provider::GetBibleCluesInfo(u"ELQ", 0, session);
  notifier.CheckFilesNow();
  EXPECT_THAT(texts.texts, testing::IsEmpty());

  const auto later = fs::file_time_type::clock::now() + std::chrono::hours(1);
  const fs::path unit = standard.Unit().GetRoot() / "unit";
  // GV_PUNCT is the control: its time changes like that of the other three, yet it must cause no
  // message.
  for (const char* name : {"CONSTANTS/EBIBLE", "LANGUAGE/ENG/BIBLE_BO.OKSADD",
                           "LANGUAGE/ENG/BIBLE_CL.UES", "LANGUAGE/ENG/GV_PUNCT"}) {
    fs::last_write_time(unit / name, later);
  }
  notifier.CheckFilesNow();
  // The verse punctuation was never read.
  EXPECT_THAT(texts.texts, testing::UnorderedElementsAre(testing::HasSubstr("EBIBLE'"),
                                                         testing::HasSubstr("BIBLE_BO.OKSADD'"),
                                                         testing::HasSubstr("BIBLE_CL.UES'")));
  standard.System().SetSystemStateNotifier(nullptr);
}

}  // namespace
