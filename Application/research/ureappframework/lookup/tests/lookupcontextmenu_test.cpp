// The look-up menu over reference works and multimedia managers built in
// memory, with the standard unit's English data: what the menu offers and
// in which order, what each choice opens, the dialog when nothing is
// known, and choices dropped when the browser changed under the menu.

#include "ureappframework/lookup/lookupcontextmenu.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fenkappframework/systemfonttext.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenksystem/sessionunit.h"
#include "lookupmenufakes.h"
#include "lookupmenufuzzing.h"
#include "printfixture/printfixture.h"
#include "ure/search/idocumentindex.h"

namespace ureappframework::lookup_context_menu_test {
namespace {

using lookupmenufakes::CMenuObjects;
using lookupmenufakes::CNamedManager;
using lookupmenufakes::CRecordingHandler;
using lookupmenufakes::CRecordingShell;
using lookupmenufakes::CTitledWork;

constexpr char16_t kSpace = 0xFB61;

fenk::CFENKString Text(const std::string& ascii) {
  return fenk::WStringToFENK(std::u16string(ascii.begin(), ascii.end()), 0, 0);
}

// The menu entry of a topic document (symbol, a blank, title) or of a
// multimedia item (its name).
std::u16string Entry(const std::string& symbol, const std::string& title = {}) {
  fenk::CFENKString label = Text(symbol);
  if (!title.empty()) label += kSpace + Text(title);
  std::u16string text = fenkappframework::ToMenuFontText(label, 0, 0);
  EscapeMenuAmpersands(text);
  return text;
}

// The dialog's request for the text as the handler records it.
std::string Dialog(const std::string& text) {
  return "dialog " + CRecordingHandler::Narrow(Text(text));
}

std::vector<std::string> Opened(const std::string& request) {
  return request.empty() ? std::vector<std::string>{} : std::vector<std::string>{request};
}

class LookupContextMenuTest : public ::testing::Test {
 protected:
  LookupContextMenuTest() : m_session(fenksystem::kTestSessionName) {
    auto* nave = new CTitledWork;
    nave->symbol = Text("NAVE");
    nave->titles = {Text("DARKNESS"), Text("LIGHT"), Text("SALT & LIGHT")};
    nave->topics = {{Text("LIGHT"), {1, 2}}};
    m_objects->works->works.emplace_back(nave);
  }

  // The menu over the text, with the first and second managers when set.
  void Show(const std::string& text, bool withIndex = true) {
    ShowLookupContextMenu(Text(text), nullptr,
                          withIndex ? m_index : sgutil::TMngPointer<ure::IDocumentIndex>(),
                          m_objects->works, m_objects, m_second, m_first, nullptr,
                          platform::kNoWindow, &m_shell, &m_handler, m_isCurrent);
  }

  printfixture::CPrintSession m_session;
  sgutil::TMngPointer<CMenuObjects> m_objects{new CMenuObjects};
  // Any index: the multimedia part only asks whether there is one.
  sgutil::TMngPointer<ure::IDocumentIndex> m_index{new stubs::CStubDocumentIndex};
  sgutil::TMngPointer<CNamedManager> m_first;
  sgutil::TMngPointer<CNamedManager> m_second;
  CRecordingShell m_shell;
  CRecordingHandler m_handler;
  std::function<bool()> m_isCurrent;
};

TEST_F(LookupContextMenuTest, NothingKnownOpensTheDialogAtOnce) {
  for (const bool failingKeywords : {false, true}) {
    SCOPED_TRACE(failingKeywords);
    m_handler.requests.clear();
    m_objects->works->works[0]->failing = failingKeywords;
    // Unknown, or known but the keyword file cannot be read.
    Show(failingKeywords ? "LIGHT" : "nothing");
    EXPECT_EQ(m_shell.shown, 0) << "no menu";
    EXPECT_EQ(m_handler.requests, Opened(Dialog(failingKeywords ? "LIGHT" : "nothing")));
  }
}

TEST_F(LookupContextMenuTest, TopicsThenSeparatorAndTheLookupEntryEachOpeningItsOwnTarget) {
  // Picked in running text, the topic is found in capitals too; "&" is
  // doubled, so that the menu shows it and no accelerator.
  const std::vector<std::u16string> expected = {
      Entry("NAVE", "LIGHT"), Entry("NAVE", "SALT & LIGHT"), u"-", u"&Topic List...\tCtrl+U"};
  EXPECT_NE(expected[1].find(u"&&"), std::u16string::npos);
  const std::vector<std::pair<int32_t, std::string>> rows = {
      {0, "document 1 0 2 0"}, {1, "document 2 0 2 0"}, {2, ""}, {3, Dialog("light")}, {-1, ""}};
  for (const auto& [choice, opened] : rows) {
    SCOPED_TRACE(choice);
    m_handler.requests.clear();
    m_shell.choice = choice;
    Show("light");
    EXPECT_EQ(m_shell.entries, expected);
    EXPECT_EQ(m_handler.requests, Opened(opened));
  }
}

// A Bible citation picked in the text offers the verse entries of the
// Bible-verse reference works that cite it: the symbol of the volume that
// holds the entry and the verse; choosing one opens its place in the work.
TEST_F(LookupContextMenuTest, ACitationOffersTheVerseEntriesThatCiteIt) {
  m_objects->works->verseWork.Reset(new lookupmenufakes::CVerseWork);
  // Book 43 is document 42, its entries at positions 10 and 20.
  m_objects->works->verseWork->books[43] = {{3, 17}, {3, 16}};
  m_objects->works->verseWork->volumes = {{Text("VRS"), 0}};
  fenk::CFENKString verse;
  fenk::CBibleCitation(43, 3, 16).Format(
      verse, *fenk::CreateELQBibleCitationFormatter(0, 0, false, false));
  fenk::CFENKString label = Text("VRS");
  label += kSpace;
  label += verse;
  std::u16string entry = fenkappframework::ToMenuFontText(label, 0, 0);
  const std::vector<std::u16string> expected = {entry, u"-", u"&Topic List...\tCtrl+U"};
  // The verse work is entry 1 of collection 2.
  m_shell.choice = 0;
  Show("John 3:16");
  EXPECT_EQ(m_shell.entries, expected);
  EXPECT_EQ(m_handler.requests, Opened("document 42 1 2 20"));

  // Without the work the citation is unknown: the dialog at once.
  m_objects->works->verseWork.Reset();
  m_handler.requests.clear();
  Show("John 3:16");
  EXPECT_EQ(m_handler.requests, Opened(Dialog("John 3:16")));
}

TEST_F(LookupContextMenuTest, SoundsThenPicturesOfBothManagersAfterTheTopics) {
  m_first.Reset(new CNamedManager);
  m_second.Reset(new CNamedManager);
  m_second->symbol = u"mm2";
  m_first->title = Text("Pictures");
  m_second->title = Text("Pictures");
  // The first manager belongs to a publication the library lacks.
  m_first->kind = 2;
  m_first->publication = Text("w");
  m_objects->library->entries = {{Text("v"), true}};
  for (CNamedManager* manager : {m_first.Get(), m_second.Get()}) {
    manager->data->items = {{Text("Light"), 0, 0}, {Text("Lamp"), 1, 0}, {Text("Dawn"), 1, 0}};
    manager->dictionary->words = {{Text("LIGHT"), {{0, 0}, {1, 5}, {2, 6}}}};
  }
  const std::vector<std::u16string> expected = {Entry("NAVE", "LIGHT"),
                                                Entry("NAVE", "SALT & LIGHT"),
                                                Entry("Light"),
                                                Entry("Light"),
                                                Entry("Lamp"),
                                                Entry("Dawn"),
                                                Entry("Lamp"),
                                                Entry("Dawn"),
                                                u"-",
                                                u"&Topic List...\tCtrl+U"};
  const std::vector<std::pair<int32_t, std::string>> rows = {{2, "audio mm 0"},
                                                             {3, "audio mm2 0"},
                                                             {4, ""},
                                                             {7, "picture Pictures mm2 2 6"},
                                                             {9, Dialog("LIGHT")}};
  for (const auto& [choice, opened] : rows) {
    SCOPED_TRACE(choice);
    m_handler.requests.clear();
    m_shell.choice = choice;
    Show("LIGHT");
    EXPECT_EQ(m_shell.entries, expected);
    EXPECT_EQ(m_handler.requests, Opened(opened));
  }
  // Once the library holds the first manager's publication, its picture opens.
  m_objects->library->entries.emplace_back(Text("w"), true);
  m_handler.requests.clear();
  m_shell.choice = 4;
  Show("LIGHT");
  EXPECT_EQ(m_handler.requests, Opened("picture Pictures mm 1 5"));
  // Without a content index only the topics are offered.
  Show("LIGHT", false);
  EXPECT_EQ(m_shell.entries.size(), 4u);
}

TEST_F(LookupContextMenuTest, AChoiceMadeWhileTheBrowserChangedOpensNothing) {
  bool current = true;
  m_isCurrent = [&] { return current; };
  for (const int32_t choice : {0, 3}) {
    SCOPED_TRACE(choice);
    m_handler.requests.clear();
    current = true;
    m_shell.choice = choice;
    // The menu's loop gives the browser new content (or closes it).
    m_shell.whileOpen = [&] { current = false; };
    Show("LIGHT");
    EXPECT_EQ(m_shell.shown, choice == 0 ? 1 : 2);
    EXPECT_TRUE(m_handler.requests.empty());
  }
}

TEST_F(LookupContextMenuTest, DamagedMultimediaFilesOfferNothingOfTheirs) {
  m_first.Reset(new CNamedManager);
  m_first->data->items = {{Text("Light"), 0, 0}};
  m_first->dictionary->words = {{Text("WORD"), {{0, 0}, {7, 1}}}};
  m_first->data->failing = true;
  Show("WORD");
  EXPECT_EQ(m_shell.shown, 0);
  EXPECT_EQ(m_handler.requests, Opened(Dialog("WORD")));
}

TEST(EscapeMenuAmpersands, DoublesEveryAmpersandOnce) {
  const std::vector<std::pair<std::u16string, std::u16string>> rows = {
      {u"", u""}, {u"&", u"&&"}, {u"a&b", u"a&&b"}, {u"&&", u"&&&&"}, {u"x & y &", u"x && y &&"}};
  for (const auto& [in, out] : rows) {
    std::u16string text = in;
    EscapeMenuAmpersands(text);
    EXPECT_EQ(text, out);
  }
}

TEST_F(LookupContextMenuTest, GeneratedInputsThroughTheFuzzBody) {
  std::mt19937 random(151);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> input(random() % 200);
    for (uint8_t& byte : input) byte = static_cast<uint8_t>(random());
    EXPECT_EQ(lookup_menu_fuzzing::Run(input.data(), input.size()), 0);
  }
}

}  // namespace
}  // namespace ureappframework::lookup_context_menu_test
