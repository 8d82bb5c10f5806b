// On the test display, over a library that the sample tools' code builds
// from a few verses: "faith AND love" typed into the research area's search
// bar and Enter run the search through the real engine; the hits counted
// for the search-results group are the engine's own count for the query at
// paragraph scope, the query is filed in the history, and the view is
// saved as a picture. The sample tools write the King James Version's text
// index beside the program, where the search run finds verses by their
// words.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/researchareaview/researchareaview.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/tests/preferencefixture.h"
#include "appframework/widgets/display.h"
#include "childprocess/childprogram.h"
#include "fenkapputil/bibleindexsearch.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkunit/fenkunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/window.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sampleunit/sampleunit.h"
#include "sgcodec/sgcodec.h"
#include "sgctls/controls/control.h"
#include "sgutil/sessions/sessionmanager.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/registrysandbox.h"
#include "testenvironment/researchdataaccess.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/search/iresultset.h"
#include "ureappshare/searchcancelledcallback.h"
#include "ureapputil/caches/cachedresearchobjectsprovider.h"
#include "ureapputil/query/researchqueryparseutility.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"
#include "uresearch/booleanstrategy.h"
#include "usersandbox.h"

namespace searchbardisplay_test {
namespace {

namespace controls = sgctls::controls;

// The session the other tests of the program on the sample unit use: a
// process knows the sessions of the first unit it installs only.
constexpr char16_t kSessionName[] = u"ReadingWindowsTest";

class CCountingView : public CResearchAreaView {
 public:
  ~CCountingView() override { Dispose(); }
  int beeps = 0;

 protected:
  void SoundNothingFound() override { ++beeps; }
  std::u16string GetBibleIndexFolder(const std::u16string&) override { return {}; }
  int32_t GetSpaceCharacterPreference() override { return 0; }
  int32_t GetSearchTypePreference() override { return 0; }
};

class SearchBarDisplay : public testenvironment::RegistrySandboxTest {
 protected:
  SearchBarDisplay() {
    // The view reads its preferences when it is made: the test product
    // must be there whatever ran before in this process.
    appframework::preferencetest::RegisterTestProduct();
    ure::internal::UnloadParseKeys();
    fenkunit::InstallSampleUnit(m_unit, kSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(kSessionName);
  }
  ~SearchBarDisplay() override {
    ure::internal::UnloadParseKeys();
    sgutil::CSession* session = Session();
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }
  static sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(kSessionName);
  }

  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
};

// The engine alone: the query parsed by the library's parser and counted
// over the library at paragraph scope.
int32_t EngineCount(ure::ILibrary& library, const fenk::CFENKString& query) {
  ure::CBooleanStrategy strategy;
  ureappshare::CSearchCancelledCallback cancel;
  sgutil::TMngPointer<ure::IQueryCondition> condition;
  int32_t start = -1, end = -1;
  ure::ILibrarian& librarian = *library.GetLibrarian();
  if (!ureapputil::CResearchQueryParseUtility::ParseQuery(
          query, librarian.GetConditionClauseParser(strategy), cancel, condition, start, end)) {
    return -1;
  }
  ure::CSearchSettings settings;
  settings.resultKind = 2;
  settings.scope = 3;
  settings.condition = condition;
  sgutil::TMngPointer<ure::IResultSet> rows;
  if (!librarian.Evaluate(settings, strategy, condition, rows, nullptr) || rows.Get() == nullptr)
    return 0;
  int32_t total = 0;
  rows->Rewind();
  while (!rows->IsAtEnd()) {
    int32_t hits = 0;
    rows->GetField(1, hits);
    total += hits;
    rows->Next();
  }
  return total;
}

TEST_F(SearchBarDisplay, FaithAndLoveTypedAndEnterRunTheSearch) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  const bool codecs = sgcodec::InitializeCodecServices(u"", Session());
  auto research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
  samplelibrary::CVerseList kjv({
      {48, "Galatians", 5, 6, "but faith which worketh by love."},
      {49, "Ephesians", 6, 23,
       "Peace be to the brethren, and love with faith, from God the Father."},
      {52, "1 Thessalonians", 1, 3,
       "Remembering without ceasing your work of faith, and labour of love."},
      {54, "1 Timothy", 1, 14,
       "And the grace of our Lord was exceeding abundant with faith and love."},
      {46, "1 Corinthians", 13, 13, "And now abideth faith, hope, charity."},
      {43, "John", 3, 16, "For God so loved the world, that he gave his only begotten Son."},
  });
  samplelibrary::SLibraryContext context;
  context.session = Session();
  context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
  context.toCodes = [](const std::u16string& text, uint16_t language) {
    return fenk::ConvertWStringToFENK(Session(), text, language, 0);
  };
  context.languageSymbol = ure::GetLanguageSymbol(0);
  for (const auto& [name, bytes] :
       samplelibrary::LibraryFiles({{"KJV", "King James Version", &kjv}}, context, {})) {
    research->Put("RESEARCH", name, bytes);
  }
  {
    sgutil::TMngPointer<ure::IResearchConfiguration> configuration(
        new ure::CResearchConfiguration(Session(), true, false));
    ASSERT_TRUE(configuration->Open(
        sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider())));
    sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(
        new ureapputil::CCachedResearchObjectsProvider(configuration, u"test"));
    const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
    ASSERT_NE(library.Get(), nullptr);

    const platform::WindowHandle top =
        platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, 420, 600,
                                 platform::kNoWindow, 0, 0, nullptr);
    {
      appframework::ext::win32::CWin32Composite composite;
      composite.Create(top, sggui::CRect{0, 0, 420, 600}, false, false,
                       platform::kWsChild | platform::kWsVisible, 0, 0, false);
      CCountingView view;
      view.GetSearchBar().SetHistoryKey(u"SOFTWARE\\Quillan\\DisplayTest\\ResearchAreaView");
      view.SetResearchObjects(objects);
      view.CreatePartControl(&composite);
      view.Size(sggui::CSize(420, 600));

      // What the keyboard gives the field: the characters, then Enter.
      const platform::WindowHandle field = view.GetSearchBar().GetCombo().GetHandle();
      platform::SetFocus(field);
      for (const char16_t c : std::u16string(u"faith AND love")) {
        platform::SendMessage(field, platform::kWmChar, c, 0);
      }
      appframework::CDisplay::GetDefault()->DispatchPending();
      EXPECT_EQ(view.GetSearchBar().GetSearchText(), u"faith AND love");
      platform::SendMessage(field, platform::kWmKeyDown, controls::kVkReturn, 0);
      appframework::CDisplay::GetDefault()->DispatchPending();

      const fenk::CFENKString query =
          fenk::WStringToFENK(u"faith AND love", library->GetLanguage(), 1);
      EXPECT_EQ(view.GetCurrentQuery(), query);
      const int32_t engine = EngineCount(*library, query);
      std::printf("engine count for \"faith AND love\": %d\n", engine);
      EXPECT_GT(engine, 0);
      int32_t shown = -1;
      for (const SResultGroup& group : view.ResultGroups().GetGroups()) {
        if (group.key == 0) shown = group.count;
      }
      EXPECT_EQ(shown, engine);
      EXPECT_EQ(view.ResultGroups().GetSelectedKey(), 0);
      EXPECT_EQ(view.beeps, 0);
      ASSERT_EQ(view.GetSearchBar().GetCombo().GetEntryCount(), 1);
      std::u16string filed;
      view.GetSearchBar().GetCombo().GetEntryText(0, filed);
      EXPECT_EQ(filed, u"faith AND love");

      // The hits show in the categorized list, one row for the Bibles'
      // section with all of them.
      EXPECT_EQ(view.GetCurrentGroup(), 0);
      EXPECT_TRUE(platform::IsWindowVisible(view.GetSearchList().GetHandle()));
      EXPECT_FALSE(platform::IsWindowVisible(view.GetMostOccurrenceList().GetHandle()));
      ASSERT_EQ(view.GetSearchList().GetItemCount(), 1);
      fenk::CFENKString title, second;
      int32_t count = 0;
      view.GetSearchList().GetRowTexts(0, title, second, count);
      EXPECT_EQ(count, engine);

      const platform::Image picture = testsupport::ReadDisplayedWindowWhenPainted(top);
      std::printf("search bar screenshot: %s\n",
                  testsupport::SaveSurface("searchbar_faith_and_love", picture).c_str());

      // The other tab: the documents that have both words, ranked, in the
      // most-occurrence list; the group counts the ranked search's hits.
      view.ToggleSearchResultTab();
      EXPECT_TRUE(platform::IsWindowVisible(view.GetMostOccurrenceList().GetHandle()));
      EXPECT_FALSE(platform::IsWindowVisible(view.GetSearchList().GetHandle()));
      EXPECT_GT(view.GetMostOccurrenceList().GetItemCount(), 0);
      int32_t rankedCount = -1;
      for (const SResultGroup& group : view.ResultGroups().GetGroups()) {
        if (group.key == 0) rankedCount = group.count;
      }
      EXPECT_EQ(rankedCount, engine);
      const platform::Image ranked = testsupport::ReadDisplayedWindowWhenPainted(top);
      std::printf("ranked screenshot: %s\n",
                  testsupport::SaveSurface("searchbar_faith_and_love_ranked", ranked).c_str());
      view.Dispose();
    }
    platform::DestroyWindow(top);
  }
  research.reset();
  if (codecs) sgcodec::ReleaseCodecServices(Session());
}

int RunTool(const std::vector<std::string>& arguments) {
  childprocess::ChildProgram tool(arguments.front(), {arguments.begin() + 1, arguments.end()});
  if (!tool.Started()) return -1;
  while (!tool.ReadLine().empty()) {
  }
  return tool.Wait();
}

TEST(SampleBibleIndex, TheSampleToolsWriteTheTextIndexBesideTheProgram) {
  CUserSandbox user;
  ASSERT_EQ(RunTool({SG_WRITE_SAMPLE_UNIT}), 0);
  const std::filesystem::path source = user.Folder().Native("source");
  std::filesystem::create_directories(source);
  std::ofstream(source / "KJV.txt")
      << "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
         "$$$Galatians 5:6\nbut faith which worketh by love.\n"
         "$$$John 1:1\nIn the beginning was the Word.\n";
  const std::filesystem::path program = user.Folder().Native("program");
  std::filesystem::create_directories(program);
  ASSERT_EQ(RunTool({SG_BUILD_SAMPLE_LIBRARY, "--source", source.string(), "--partial",
                     "--bible-index", program.string()}),
            0);
  const std::filesystem::path index = program / "BIBLEINDEX_ENG";
  ASSERT_TRUE(std::filesystem::exists(index / "postings"));
  ASSERT_TRUE(std::filesystem::exists(index / "rank"));
  // Nothing of the build is left beside it (it is written under another
  // name and renamed).
  for (const auto& entry : std::filesystem::directory_iterator(program)) {
    EXPECT_EQ(entry.path().filename(), "BIBLEINDEX_ENG");
  }
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An export cut short (empty, or ending after a few books) is refused
// without --partial, and an export without verses whatever the options:
// the library and the text index that were there stay, stamped as they
// were, and nothing is left beside them.
TEST(SampleBibleIndex, TheBuilderRefusesAnExportCutShortAndKeepsWhatThereWas) {
  CUserSandbox user;
  ASSERT_EQ(RunTool({SG_WRITE_SAMPLE_UNIT}), 0);
  const std::filesystem::path source = user.Folder().Native("source");
  std::filesystem::create_directories(source);
  const std::string threeBooks =
      "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
      "$$$Galatians 5:6\nbut faith which worketh by love.\n"
      "$$$John 1:1\nIn the beginning was the Word.\n";
  std::ofstream(source / "KJV.txt") << threeBooks;
  const std::filesystem::path program = user.Folder().Native("program");
  const std::filesystem::path library = user.Folder().Native("library");
  std::filesystem::create_directories(program);
  ASSERT_EQ(RunTool({SG_BUILD_SAMPLE_LIBRARY, "--source", source.string(), "--partial",
                     "--bible-index", program.string(), library.string()}),
            0);
  const std::string postings = FileBytes(program / "BIBLEINDEX_ENG" / "postings");
  const std::string publication = FileBytes(library / "Sample" / "KJV.PUB");
  ASSERT_FALSE(postings.empty());
  ASSERT_FALSE(publication.empty());

  const struct {
    const char* text;
    bool partial;
  } refused[] = {{"", false}, {"", true}, {threeBooks.c_str(), false}};
  for (const auto& each : refused) {
    SCOPED_TRACE(std::string(each.text) + (each.partial ? " (--partial)" : ""));
    std::ofstream(source / "KJV.txt", std::ios::trunc) << each.text;
    std::vector<std::string> arguments{SG_BUILD_SAMPLE_LIBRARY, "--source", source.string()};
    if (each.partial) arguments.push_back("--partial");
    for (const std::string& more :
         {std::string("--bible-index"), program.string(), library.string()}) {
      arguments.push_back(more);
    }
    EXPECT_EQ(RunTool(arguments), 1);
    EXPECT_EQ(RunTool({SG_BUILD_SAMPLE_LIBRARY, "--is-current", library.string()}), 0);
    EXPECT_EQ(FileBytes(program / "BIBLEINDEX_ENG" / "postings"), postings);
    EXPECT_EQ(FileBytes(library / "Sample" / "KJV.PUB"), publication);
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(program)) {
      beside.push_back(entry.path().filename().string());
    }
    for (const auto& entry : std::filesystem::directory_iterator(user.Folder().Root())) {
      if (entry.path().filename().string().starts_with("library.")) {
        beside.push_back(entry.path().filename().string());
      }
    }
    EXPECT_EQ(beside, std::vector<std::string>{"BIBLEINDEX_ENG"});
  }
}

}  // namespace
}  // namespace searchbardisplay_test
