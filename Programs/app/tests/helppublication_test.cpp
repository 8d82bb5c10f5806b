// The help publication of the library: found in the card catalogue (the
// publication lists are then not looked at), else as a present entry of
// the library's language in the list "otherpubs", by its symbol or one of
// its publication's strings; a catalogue entry the library lacks, a list
// entry of another language, and data that throws on the way answer false.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/shell/activeworkbenchpage.h"
#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "librarystubs.h"
#include "stubpublication.h"

namespace helppublication_test {
namespace {

using sgutil::TMngPointer;

// The tests build symbols and strings through this one conversion, so two texts compare equal only
// when both text and language index agree.
fenk::CFENKString Fenk(const std::u16string& text, uint16_t language) {
  return fenk::UnicodeToFENK(text, language, 1);
}

// GetInfoStringList hands out a reference into m_list, so the strings stay valid only as long as
// the publication object does.
class CStringsPublication : public uretest::CStubEveryKind {
 public:
  explicit CStringsPublication(std::vector<fenk::CFENKString> strings)
      : m_list(std::move(strings)) {}
  const std::vector<fenk::CFENKString>& GetInfoStringList() override { return m_list; }

 private:
  std::vector<fenk::CFENKString> m_list;
};

// The defaults describe a present entry of language 0 without strings, so a test case spells out
// only what differs.
struct SEntry {
  SEntry(std::u16string s, uint16_t l = 0, bool p = true, std::vector<std::u16string> st = {})
      : symbol(std::move(s)), language(l), present(p), strings(std::move(st)) {}
  std::u16string symbol;
  uint16_t language;
  bool present;
  std::vector<std::u16string> strings;
};

// A publication list of the entries; an entry whose symbol is "!" throws.
class CList : public stubs::TStubCollection<ure::IPublicationCollection> {
 public:
  explicit CList(std::vector<SEntry> entries) : m_entries(std::move(entries)) {}
  uint32_t GetEntryCount() override { return static_cast<uint32_t>(m_entries.size()); }
  bool IsEntryAvailable(uint32_t entry) override { return m_entries.at(entry).present; }
  uint16_t GetEntryLanguage(uint32_t entry) override { return m_entries.at(entry).language; }
  void GetEntrySymbol(fenk::CFENKString& symbol, uint32_t entry) override {
    // Only reading the symbol throws; presence and language of the same entry still answer
    // normally, so the search fails midway through an entry.
    if (m_entries.at(entry).symbol == u"!") throw std::runtime_error("a damaged entry");
    symbol = Fenk(m_entries.at(entry).symbol, 0);
  }
  void GetPublication(TMngPointer<ure::IPublication>& publication, uint32_t entry) override {
    std::vector<fenk::CFENKString> strings;
    for (const auto& text : m_entries.at(entry).strings) strings.push_back(Fenk(text, 0));
    publication.Reset(new CStringsPublication(strings));
  }

 private:
  std::vector<SEntry> m_entries;
};

class CCatalog : public stubs::CStubCardCatalog {
 public:
  // The vector belongs to the caller and is returned as well. Clearing it first keeps results of
  // an earlier search from surviving when the symbol does not match.
  std::vector<uint32_t>& FindEntriesBySymbol(std::vector<uint32_t>& entries,
                                             const fenk::CFENKString& symbol, bool, uint32_t,
                                             uint32_t) override {
    entries.clear();
    if (symbol == Fenk(u"sglibhelp", 0)) entries = found;
    return entries;
  }
  // Empty unless a test fills it; the catalogue then finds nothing and the publication lists
  // decide.
  std::vector<uint32_t> found;
};

class CHelpLibrary : public ureappframework::content_fakes::CLanguageLibrary {
 public:
  ure::ICardCatalog* GetCardCatalog() override { return &catalog; }
  // Entries 0 to 2 exist, so 2 is the last valid one and 7 lies outside.
  uint32_t GetEntryCount() override { return 3; }
  // The entry number is ignored: even entry 7 would get a publication here, so its refusal cannot
  // come from this method.
  void GetPublication(TMngPointer<ure::IPublication>& publication, uint32_t) override {
    publication.Reset(new CStringsPublication({}));
  }
  CCatalog catalog;
};

class CListsConfiguration : public compositefixtures::CFakeResearchConfiguration {
 public:
  uint32_t GetPublicationCollectionCount() override { return static_cast<uint32_t>(lists.size()); }
  // IDs start at 20 to keep them apart from indexes. Passing index 1 as an ID wraps in the
  // unsigned subtraction, and at() throws.
  uint32_t GetPublicationCollectionID(uint32_t index) override { return 20 + index; }
  fenk::CFENKString GetCollectionSymbol(uint32_t id) override {
    return fenk::WStringToFENK(lists.at(id - 20).first, fenk::kNoLanguageIndex, 0);
  }
  TMngPointer<ure::IPublicationCollection> GetCollection(uint32_t id) override {
    return lists.at(id - 20).second;
  }
  // Symbol and list in index order; the second pair has index 1 and therefore ID 21.
  std::vector<std::pair<std::u16string, TMngPointer<ure::IPublicationCollection>>> lists;
};

class CHelpObjects : public ureappframework::content_fakes::CObjects {
 public:
  // The member initializers below run before this body, so both objects exist when the base's
  // pointers receive them. The raw pointers remain for tests to change the data afterwards.
  CHelpObjects() {
    library.Reset(help);
    configuration.Reset(lists);
  }
  CHelpLibrary* help = new CHelpLibrary;
  CListsConfiguration* lists = new CListsConfiguration;
};

class HelpPublication : public ::testing::Test {
 protected:
  // Latin text converts whole, so that names and symbols stay apart.
  fenksystem::CConversionFENKSystem m_system{fenkunit::LatinConversionTables()};
  // Declared after m_system, so it is built later and destroyed earlier, while the conversion
  // tables still exist.
  TMngPointer<CHelpObjects> objects{new CHelpObjects};
  TMngPointer<ureapputil::IResearchObjectsProvider> Provider() const { return objects; }
};

TEST_F(HelpPublication, TheCatalogueFindsItFirst) {
  // The higher number stands first, so the expected entry 2 shows that the catalogue's order
  // counts, not the lowest entry.
  objects->help->catalog.found = {2, 0};
  // A list that would throw if it were asked.
  objects->lists->lists = {
      {u"otherpubs", TMngPointer<ure::IPublicationCollection>(new CList({{u"!"}}))}};
  EXPECT_TRUE(IsHelpPublicationAvailable(Provider()));
  TMngPointer<ure::IPublication> publication;
  // 99 is neither an entry nor a list ID here, so a value left untouched can be told from an
  // answer.
  uint32_t entry = 99;
  uint32_t collection = 99;
  ASSERT_TRUE(FindHelpPublication(Provider(), publication, entry, collection));
  EXPECT_NE(publication.Get(), nullptr);
  EXPECT_EQ(entry, 2u);
  EXPECT_EQ(collection, objects->GetLibraryId());

  // The card names an entry the library does not have.
  objects->help->catalog.found = {7};
  // Drops the publication of the first search; otherwise the null check below would see the old
  // one.
  publication = {};
  entry = collection = 99;
  EXPECT_FALSE(IsHelpPublicationAvailable(Provider()));
  EXPECT_FALSE(FindHelpPublication(Provider(), publication, entry, collection));
  EXPECT_EQ(publication.Get(), nullptr);
  EXPECT_EQ(entry, 99u);
}

TEST_F(HelpPublication, TheListOtherpubsByLanguagePresenceSymbolOrString) {
  // The last field matters only where found is true; a failed search must leave the caller's 99 in
  // place.
  const struct {
    const char* what;
    std::vector<SEntry> entries;
    bool found;
    uint32_t entry;
  } cases[] = {
      {"by its symbol", {{u"abc"}, {u"sglibhelp"}}, true, 1},
      {"by a string of its publication",
       {{u"abc"}, {u"def", 0, true, {u"x", u"sglibhelp"}}},
       true,
       1},
      {"the first of two", {{u"sglibhelp"}, {u"sglibhelp"}}, true, 0},
      {"another language only", {{u"sglibhelp", 1}}, false, 0},
      {"not present", {{u"sglibhelp", 0, false}}, false, 0},
      {"none", {{u"abc"}}, false, 0},
      {"a damaged entry before it", {{u"!"}, {u"sglibhelp"}}, false, 0},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    // "newpubs" holds a match at ID 20, so a search that ignored the list's symbol would report 20
    // instead of 21, or find something in the cases that expect nothing.
    objects->lists->lists = {
        {u"newpubs", TMngPointer<ure::IPublicationCollection>(new CList({{u"sglibhelp"}}))},
        {u"otherpubs", TMngPointer<ure::IPublicationCollection>(new CList(each.entries))}};
    EXPECT_EQ(IsHelpPublicationAvailable(Provider()), each.found);
    TMngPointer<ure::IPublication> publication;
    uint32_t entry = 99;
    uint32_t collection = 99;
    // In the damaged case entry 0 throws, which ends the search before the matching entry 1 is
    // reached.
    EXPECT_EQ(FindHelpPublication(Provider(), publication, entry, collection), each.found);
    if (each.found) {
      EXPECT_NE(publication.Get(), nullptr);
      EXPECT_EQ(entry, each.entry);
      EXPECT_EQ(collection, 21u);
    } else {
      EXPECT_EQ(publication.Get(), nullptr);
      EXPECT_EQ(entry, 99u);
    }
  }
  // A null provider answers false rather than failing.
  EXPECT_FALSE(IsHelpPublicationAvailable({}));
}

}  // namespace
}  // namespace helppublication_test
