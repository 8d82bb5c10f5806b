// The multimedia collections: the list's entries (kept only when their data
// file is there, their managers made on demand or cached) before the
// registered ones, the rules by which registered entries serve a place,
// and the multimedia list's keywords with their misplacements.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/listfilewriter.h"
#include "librarywriter/multimediawriter.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "testenvironment/messageof.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ure/multimedia/multimediafileloader.h"
#include "ure/multimedia/multimediamanager.h"
#include "ure/multimedia/multimediamanagercollection.h"
#include "ureformats/publication/parsekeys.h"

namespace ure::tests {
namespace multimediacollection_test {

using librarywriter::EListKeyword;
using K = EListKeyword;

fenk::CFENKString L(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }
// Gives one paragraph of a list file. Tests pass paragraphs in file order, which matters because
// the reader ties a keyword to the entry that is open at that point.
std::u16string P(K keyword, const std::string& value = "") {
  return librarywriter::ListParagraph(keyword, L(value));
}

class MultimediaCollectionTest : public testing::Test {
 protected:
  // Unloading takes no session, so the parse keys are shared beyond one fixture. They are dropped
  // before and after each test so that keys loaded under one session do not reach the next.
  MultimediaCollectionTest() : m_research(Session()) { internal::UnloadParseKeys(); }
  ~MultimediaCollectionTest() override { internal::UnloadParseKeys(); }

  sgutil::CSession* Session() { return m_system.Standard().System().GetSession(); }
  void Put(const std::string& name, const std::string& bytes) {
    m_research.Put("RESEARCH", name, bytes);
  }
  // Writes the list into the RESEARCH store and reads it back through the redirector, so a second
  // call replaces the first list. Exceptions from the reader pass through to the caller, which the
  // misplaced keyword test relies on.
  void Load(const std::vector<std::u16string>& paragraphs,
            IMultimediaManagerCollectionLoader& loader) {
    Put("Multimedia.list", librarywriter::ListFile(paragraphs));
    LoadMultimediaFile(
        Session(),
        sgdas::GetRedirector(Session())->CreateStreamBuffer(u"RESEARCH", u"Multimedia.list", 33),
        loader, u"");
  }

  // Must stay declared before m_research, whose constructor asks for the session of this system.
  // The order also makes the system outlive the data access on destruction.
  fenksystem::CConversionFENKSystem m_system{fenkunit::LatinConversionTables()};
  testenvironment::CResearchDataAccess m_research;
};

TEST_F(MultimediaCollectionTest, ListEntriesWithDataComeBeforeRegisteredOnes) {
  librarywriter::CMultimediaDataWriter data;
  // The list has no paragraph for a language. The restriction read further down gives this same
  // value, so an entry's language follows its data file.
  data.language = 0xFFFE;
  Put("MM/first.MMDB", data.Build());
  Put("MM/first.mmrx", librarywriter::CMultimediaIndexWriter().Build());
  // This entry gets a data file but no index file, and it still counts as an entry below.
  Put("MM/named.MMDB", data.Build());
  // The second argument turns on caching of made managers, the third lets the collection take
  // entries from a list. With the third false, as for the last collection in this test, loading a
  // list leaves the count at 0.
  CMultimediaManagerCollection collection(Session(), false, true);
  Load({P(K::kCollectionTitle, "Media"), P(K::kCollectionSymbol, "MED"), P(K::kPath, "MM"),
        P(K::kBaseFileName, "first"), P(K::kRestrictedToLibrarySymbol, "LIB"),
        // No data file: dropped without a word.
        P(K::kPath, "MM"), P(K::kBaseFileName, "missing"), P(K::kPath, "MM"),
        P(K::kBaseFileName, "named"), P(K::kTitle, "Named"), P(K::kSymbol, "NM")},
       collection);
  EXPECT_EQ(collection.GetTitle(), L("Media"));
  EXPECT_EQ(collection.GetSymbol(), L("MED"));
  ASSERT_EQ(collection.GetCount(), 2u);

  const auto first = collection.GetMultimediaManager(0);
  EXPECT_TRUE(first->HasData() && first->HasIndex());
  EXPECT_EQ(first->GetKind(), 0);
  // The entry names no symbol: the manager builds it from its library.
  const fenk::CFENKString built =
      L("LIB") + fenk::ConvertWStringToFENK(Session(), u"_mm", 0xFFFF, 0);
  EXPECT_EQ(first->GetSymbol(), built);
  EXPECT_EQ(collection.GetMultimediaManager(1)->GetTitle(), L("Named"));
  EXPECT_EQ(collection.GetMultimediaManager(1)->GetSymbol(), L("NM"));
  // Without the cache every request makes a new manager.
  EXPECT_NE(collection.GetMultimediaManager(1).Get(), collection.GetMultimediaManager(1).Get());

  // The list's rules: the library test lets any library through an
  // unrestricted entry, and kind 0 binds to none.
  EXPECT_TRUE(collection.IsForLibrary(0, L("LIB")));
  EXPECT_FALSE(collection.IsForLibrary(0, L("OTHER")));
  EXPECT_TRUE(collection.IsForLibrary(1, L("OTHER")));
  // Entry 0 is restricted to LIB and passes the library test, yet it is not a library entry,
  // because it came from the list. The manager registered for LIB further down is one.
  EXPECT_FALSE(collection.IsLibraryEntry(0, L("LIB")));
  fenk::CFENKString library;
  fenk::CFENKString publication;
  uint16_t language = 0;
  // Starts at 1 so that the 0 for an entry without a year is seen to be written by the call.
  int32_t year = 1;
  collection.GetRestriction(0, library, language, publication, year);
  EXPECT_EQ(library, L("LIB"));
  EXPECT_EQ(language, 0xFFFE);
  EXPECT_EQ(year, 0);

  sgutil::TMngPointer<IMultimediaManager> registered(new CMultimediaManager(Session()));
  EXPECT_TRUE(collection.AddMultimediaManager(L("LIB"), registered));
  // The same manager is refused a second time even though no library is named now, so the count
  // goes from 2 to 3 and no further.
  EXPECT_FALSE(collection.AddMultimediaManager(registered));
  EXPECT_EQ(collection.GetCount(), 3u);
  uint32_t index = 0;
  ASSERT_TRUE(collection.FindMultimediaManager(registered->GetSymbol(), index));
  // Registered managers are numbered after the list's entries: those hold 0 and 1, so the first
  // registered one gets 2.
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(collection.GetMultimediaManager(2).Get(), registered.Get());
  EXPECT_TRUE(collection.IsLibraryEntry(2, L("LIB")));
  ASSERT_TRUE(collection.FindMultimediaManager(built, index));
  EXPECT_EQ(index, 0u);
  EXPECT_FALSE(collection.FindMultimediaManager(L("NONE"), index));
  // Positions 0 to 2 are in use. One past the end throws here, while the configuration answers a
  // null pointer for a collection number out of range.
  EXPECT_THROW(collection.GetMultimediaManager(3), std::out_of_range);

  CMultimediaManagerCollection cached(Session(), true, true);
  CMultimediaManagerCollection unloaded(Session(), true, false);
  for (auto* each : {&cached, &unloaded}) {
    Load({P(K::kPath, "MM"), P(K::kBaseFileName, "first")}, *each);
  }
  // Two requests must give the same object, the opposite of the uncached collection above, where
  // the two pointers differ.
  EXPECT_EQ(cached.GetMultimediaManager(0).Get(), cached.GetMultimediaManager(0).Get());
  EXPECT_EQ(unloaded.GetCount(), 0u);
}

TEST_F(MultimediaCollectionTest, TheConfigurationOffersItsListThenTheRegisteredCollections) {
  const auto F = [](const std::u16string& text) { return fenk::WStringToFENK(text, 0xFFFF, 0); };
  {
    // Without "Multimedia.list" the own collection is the standard one.
    CResearchConfiguration configuration(Session(), true, false);
    configuration.Open(sgutil::TMngPointer<ICollectionIDProvider>(new CCollectionIDProvider()));
    EXPECT_EQ(configuration.GetMultimediaCollectionCount(), 2u);
    // Starts at 9 so that a found position of 0 cannot be a leftover.
    uint32_t index = 9;
    ASSERT_TRUE(configuration.FindMultimediaCollection(F(u"std_multimedia"), index));
    EXPECT_EQ(index, 0u);
    // The register-only collection is current once made.
    EXPECT_EQ(configuration.GetCurrentMultimediaCollection()->GetSymbol(), F(u"reg_multimedia"));
    // Selection goes by position: 0 is the configuration's own collection, 1 the register-only one
    // that was current until now.
    configuration.SelectMultimediaCollection(0);
    EXPECT_EQ(configuration.GetCurrentMultimediaCollection()->GetSymbol(), F(u"std_multimedia"));
    EXPECT_EQ(configuration.GetMultimediaCollection(2), nullptr);
  }

  librarywriter::CMultimediaDataWriter data;
  data.language = 0xFFFE;
  Put("MM/first.MMDB", data.Build());
  Put("MM/first.mmrx", librarywriter::CMultimediaIndexWriter().Build());
  // The second entry names a data file that was not stored, so one entry remains. That entry is
  // enough for the list to replace the standard collection at position 0, and the total stays at
  // 2.
  Put("Multimedia.list",
      librarywriter::ListFile({P(K::kCollectionTitle, "Media"), P(K::kCollectionSymbol, "MED"),
                               P(K::kPath, "MM"), P(K::kBaseFileName, "first"),
                               P(K::kRestrictedToLibrarySymbol, "LIB"), P(K::kPath, "MM"),
                               P(K::kBaseFileName, "second")}));
  CResearchConfiguration configuration(Session(), true, false);
  configuration.Open(sgutil::TMngPointer<ICollectionIDProvider>(new CCollectionIDProvider()));
  EXPECT_EQ(configuration.GetMultimediaCollectionCount(), 2u);
  uint32_t index = 0;
  ASSERT_TRUE(configuration.FindMultimediaCollection(F(u"reg_multimedia"), index));
  EXPECT_EQ(index, 1u);
  const auto own = configuration.GetMultimediaCollection(0);
  EXPECT_EQ(own->GetSymbol(), L("MED"));
  ASSERT_EQ(own->GetCount(), 1u);
  const auto manager = own->GetMultimediaManager(0);
  EXPECT_TRUE(manager->HasData() && manager->HasIndex());
  EXPECT_EQ(manager->GetSymbol(),
            L("LIB") + fenk::ConvertWStringToFENK(Session(), u"_mm", 0xFFFF, 0));

  // Entries that serve a collection unbound: the registered manager, not
  // the list's entry for library LIB; kept once listed.
  auto* registered = new CMultimediaManager(Session());
  registered->SetSymbol(L("REG"));
  ASSERT_TRUE(configuration.GetMultimediaCollection(1)->AddMultimediaManager(
      sgutil::TMngPointer<IMultimediaManager>(registered)));
  std::vector<CMultimediaEntryReference> entries;
  // The first request for 4711 works out the entries and keeps them. That is why the manager added
  // below does not change the count of 1: the kept answer is used again.
  ASSERT_EQ(configuration.GetMultimediaEntries(4711, entries), 1u);
  EXPECT_EQ(entries[0].kind, 1);
  EXPECT_EQ(entries[0].collectionSymbol, F(u"reg_multimedia"));
  // This is the position inside the collection named by the symbol, not a number across all
  // collections, so both are needed to find the manager.
  EXPECT_EQ(entries[0].entry, 0);
  EXPECT_TRUE(configuration.GetMultimediaCollection(1)->AddMultimediaManager(
      sgutil::TMngPointer<IMultimediaManager>(new CMultimediaManager(Session()))));
  EXPECT_EQ(configuration.GetMultimediaEntries(4711, entries), 1u);
  // An empty set is kept like any other. The next request gives 0 and does not work the entries
  // out again, although two managers are registered by now.
  configuration.SetMultimediaEntries(4711, {});
  EXPECT_EQ(configuration.GetMultimediaEntries(4711, entries), 0u);

  // A list without entries gives the standard collection too.
  Put("Multimedia.list",
      librarywriter::ListFile({P(K::kCollectionTitle, "Media"), P(K::kCollectionSymbol, "MED")}));
  // Opening the same object again picks up the replaced file: the own collection changes from MED
  // to the standard one.
  configuration.Close();
  configuration.Open(sgutil::TMngPointer<ICollectionIDProvider>(new CCollectionIDProvider()));
  EXPECT_EQ(configuration.GetMultimediaCollection(0)->GetSymbol(), F(u"std_multimedia"));
}

// Records what the list hands over.
class CRecordingLoader : public IMultimediaManagerCollectionLoader {
 public:
  void AddMultimediaEntry(const std::u16string& key, const std::u16string& path,
                          const std::u16string& baseFileName, const fenk::CFENKString& title,
                          const fenk::CFENKString& symbol, const fenk::CFENKString& library,
                          const fenk::CFENKString& publication, int32_t year) override {
    // Joins the fields into one string, so that a value handed over in the wrong place shows in a
    // single comparison. Of the year just the last digit is kept: 1997 gives 7, and no year gives
    // 0.
    entries.push_back(key + u":" + path + u"|" + baseFileName + u"|" + title + u"|" + symbol +
                      u"|" + library + u"|" + publication + u"|" +
                      std::u16string(1, static_cast<char16_t>(u'0' + year % 10)));
  }
  void SetCollectionTitle(const fenk::CFENKString& value) override { title = value; }
  void SetCollectionSymbol(const fenk::CFENKString& value) override { symbol = value; }

  std::vector<std::u16string> entries;
  fenk::CFENKString title;
  fenk::CFENKString symbol;
};

TEST_F(MultimediaCollectionTest, TheListHandsEachEntryOverAtTheNextPathOrTheEnd) {
  CRecordingLoader loader;
  // The library restriction stands before the first path and still belongs to entry FA. It is
  // accepted there because the entry is handed over later, with all that was gathered until then.
  Load({P(K::kRestrictedToLibrarySymbol, "LIB"), P(K::kPath, "A"), P(K::kBaseFileName, "FA"),
        P(K::kRestrictedToPublicationSymbol, "PUB"), P(K::kRestrictedToPublicationYear, "1997"),
        // An empty file name: its texts pass to the next entry.
        P(K::kPath, "B"), P(K::kBaseFileName, ""), P(K::kTitle, "Kept"), P(K::kSymbol, "SB"),
        P(K::kPath, "C"), P(K::kBaseFileName, "FC")},
       loader);
  const std::u16string research = u"RESEARCH:";
  // Three paths give two entries. FA is complete when path B arrives, B has no file name and is
  // passed over, and FC is handed over at the end. The library, publication and year of FA do not
  // carry over, so FC has empty fields and 0.
  EXPECT_EQ(loader.entries, (std::vector<std::u16string>{
                                research + u"A|FA|||" + L("LIB") + u"|" + L("PUB") + u"|7",
                                research + u"C|FC|" + L("Kept") + u"|" + L("SB") + u"||" + u"|0"}));

  CRecordingLoader names;
  // Collection title and symbol reach the loader even when the list has no path and so no entry.
  Load({P(K::kCollectionTitle, "T"), P(K::kCollectionSymbol, "S")}, names);
  EXPECT_EQ(names.title, L("T"));
  EXPECT_EQ(names.symbol, L("S"));
  EXPECT_TRUE(names.entries.empty());
}

TEST_F(MultimediaCollectionTest, MisplacedKeywordsStopTheListWithTheirMessage) {
  // Each case is appended to this good start plus a symbol paragraph, so an entry is already open
  // when the case begins. A title is then too late, and so are a second symbol and a second file
  // name without a new path.
  const std::vector<std::u16string> entry = {P(K::kPath, "A"), P(K::kBaseFileName, "FA")};
  struct Case {
    std::vector<std::u16string> paragraphs;
    std::string message;
  };
  // The common end of most messages. The path message names Multimedia.list instead, and the file
  // name message has a gap of 16 spaces, so those two are spelled out in the table.
  const std::string file = " keyword is in an invalid location in the MULTIMEDIA file";
  const std::vector<Case> cases = {
      {{P(K::kPath, "A"), P(K::kPath, "B")},
       "The Path keyword is in an invalid location in the Multimedia.list file"},
      {{P(K::kBaseFileName, "F")},
       "The Base file name keyword is in an invalid" + std::string(16, ' ') +
           "location in the MULTIMEDIA file"},
      {{P(K::kTitle, "T")}, "The Title" + file},
      {{P(K::kSymbol, "S")}, "The Symbol" + file},
      {{P(K::kCollectionSymbol, "S")}, "The Collection symbol" + file},
      {{P(K::kPath, "A"), P(K::kRestrictedToLibrarySymbol, "L")},
       "The Restricted to library symbol" + file},
      {{P(K::kPath, "A"), P(K::kRestrictedToPublicationSymbol, "P")},
       "The Restricted to publication symbol" + file},
      {{P(K::kRestrictedToLibrarySymbol, "L"), P(K::kRestrictedToPublicationYear, "1")},
       "The Restricted to publication year" + file},
  };
  for (const Case& c : cases) {
    CRecordingLoader loader;
    std::vector<std::u16string> paragraphs = entry;
    paragraphs.push_back(P(K::kSymbol, "X"));
    paragraphs.insert(paragraphs.end(), c.paragraphs.begin(), c.paragraphs.end());
    EXPECT_EQ(testenvironment::MessageOf<CMultimediaFileFormatException>(
                  [&] { Load(paragraphs, loader); }),
              c.message);
    // A case that begins with a path closes entry FA before it fails; the others fail while FA is
    // still open. So one entry at most can have reached the loader.
    EXPECT_TRUE(loader.entries.size() <= 1) << c.message;
  }
}

TEST(RegisteredMultimediaManagers, ServeThePlaceTheyWereRegisteredFor) {
  // No list is involved here, so positions follow the order of registration. The managers are made
  // with a null session and need nothing but a symbol.
  CRegisterOnlyMultimediaManagerCollection collection(u"REG", u"reg");
  const auto manager = [](const std::u16string& symbol) {
    auto* made = new CMultimediaManager(nullptr);
    made->SetSymbol(symbol);
    return sgutil::TMngPointer<IMultimediaManager>(made);
  };
  ASSERT_TRUE(collection.AddMultimediaManager(u"A", manager(u"m0")));
  ASSERT_TRUE(collection.AddMultimediaManager(u"A", 5, u"P", 0, manager(u"m1")));
  ASSERT_TRUE(collection.AddMultimediaManager(u"", 5, u"P", 1999, manager(u"m2")));
  // This is a new object for another library, but its symbol m1 is taken. Duplicates are told by
  // symbol, not by pointer or place.
  EXPECT_FALSE(collection.AddMultimediaManager(u"B", manager(u"m1")));
  ASSERT_EQ(collection.GetCount(), 3u);

  struct Case {
    uint32_t entry;
    std::u16string library;
    uint16_t language;
    std::u16string publication;
    int32_t year;
    bool matches;
  };
  // Entry 0 is bound to library A alone, so language, publication and year do not matter, but an
  // empty library does not match. Entry 1 was registered with year 0, which fits 1999 as well as
  // 0, while language 6 fails. Entry 2 has no library and so accepts X, but its year 1999 refuses
  // 2000.
  const std::vector<Case> cases = {
      {0, u"A", 9, u"Q", 1, true},    {0, u"B", 5, u"P", 0, false},
      {0, u"", 5, u"P", 0, false},    {1, u"A", 5, u"P", 1999, true},
      {1, u"A", 5, u"P", 0, true},    {1, u"A", 6, u"P", 1999, false},
      {2, u"X", 5, u"P", 1999, true}, {2, u"X", 5, u"P", 2000, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(collection.MatchesRestriction(c.entry, c.library, c.language, c.publication, c.year),
              c.matches)
        << c.entry << " " << c.year;
  }
  EXPECT_TRUE(collection.IsLibraryEntry(0, u"A"));
  // An empty library in the question passes although the entry was registered for A, and year 3
  // passes because the entry's own year is 0. Entry 0 fails below since it was registered for a
  // library, not a publication.
  EXPECT_TRUE(collection.IsPublicationEntry(1, u"", 5, u"P", 3));
  EXPECT_FALSE(collection.IsPublicationEntry(0, u"A", 5, u"", 0));
  uint32_t index = 0;
  ASSERT_TRUE(collection.FindMultimediaManager(u"m2", index));
  EXPECT_EQ(index, 2u);

  // Removal compares the registered values exactly, unlike matching. Entry 1 serves this place but
  // was registered with year 0, and entry 2 has the year 1999 but no library, so nothing is
  // removed.
  EXPECT_FALSE(collection.RemovePublicationMultimediaManagers(u"A", 5, u"P", 1999));
  // Takes out m1 and m2 whatever their library or year. The library manager m0 stays at position 0
  // until its own library is removed.
  collection.RemoveAllPublicationMultimediaManagers();
  ASSERT_EQ(collection.GetCount(), 1u);
  EXPECT_EQ(collection.GetMultimediaManager(0)->GetSymbol(), u"m0");
  EXPECT_TRUE(collection.RemoveLibraryMultimediaManagers(u"A"));
  EXPECT_EQ(collection.GetCount(), 0u);
  EXPECT_THROW(collection.GetMultimediaManager(0), std::out_of_range);
}

}  // namespace multimediacollection_test
}  // namespace ure::tests
