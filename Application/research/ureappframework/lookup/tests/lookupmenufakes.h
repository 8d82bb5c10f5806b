/*
 * Answers the look-up code's interfaces from public containers that a test fills beforehand, and
 * records what that code does in return. CMenuObjects is the root: it hands out the library, the
 * reference works and the multimedia managers, whose entries are addressed by their position in a
 * vector. CRecordingShell turns a menu into strings and returns the action at a preset position,
 * while CRecordingHandler turns document, multimedia and dialog requests into lines of text. Fill
 * the containers before the look-up runs, because inserting or removing an element shifts the
 * numbers of those after it.
 */
#pragma once
// Stand-ins for the look-up menu's tests and fuzz target: reference works
// with a symbol, titled topic documents and topics (one may fail to read
// its keywords), multimedia managers whose items have names and types,
// a shell that records the menu it is asked to show and answers a chosen
// entry, and an open handler that records what it was asked to open.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "lookupfakes.h"
#include "sgutil/core/exception.h"
#include "ure/references/documenttextreference.h"
#include "ureappframework/browser/iresearchdocumentopenhandler.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"
#include "versefakes.h"

namespace lookupmenufakes {

// Topics (cleaned texts compared as they stand) and titled documents.
class CTitledWork final : public uretest::CStubEveryKind {
 public:
  fenk::CFENKString symbol;
  // The position is the document number; a number past the end makes GetDocumentTitle throw
  // std::out_of_range.
  std::vector<fenk::CFENKString> titles;
  // The position is the keyword number. The order is kept as filled, and of two topics with equal
  // text only the first can be found.
  std::vector<lookupfakes::STopic> topics;
  // Affects FindCleanedKeyword alone: counts, texts and entries still answer, so the work looks
  // usable until it is searched.
  bool failing = false;

  fenk::CFENKString GetSymbol() override { return symbol; }
  // The title listed for the work, per collection asked for.
  std::map<uint32_t, fenk::CFENKString> listedTitles;
  // A collection without a listed title gets an empty string, so a string the caller reuses cannot
  // keep the title of an earlier work.
  void GetReferenceWorkTitle(fenk::CFENKString& title, uint32_t collection) override {
    const auto found = listedTitles.find(collection);
    title = found == listedTitles.end() ? fenk::CFENKString() : found->second;
  }
  uint32_t GetDocumentCount() override { return static_cast<uint32_t>(titles.size()); }
  void GetDocumentTitle(uint32_t document, fenk::CFENKString& title) override {
    title = titles.at(document);
  }
  uint32_t GetKeywordCount() override { return static_cast<uint32_t>(topics.size()); }
  void GetKeyword(uint32_t keyword, fenk::CFENKString& text) override {
    text = topics.at(keyword).text;
  }
  // The out parameter doubles as the loop counter. With the topics "light" and "love", "love"
  // gives 1 and true, while "lion" gives false and leaves 2, which is no valid keyword; the result
  // counts only when true is returned. The cleaner is ignored, so stored topics must already have
  // the form the caller searches for.
  bool FindCleanedKeyword(const fenk::CFENKString& text, const ure::IEntryCleaner&,
                          uint32_t& keyword) override {
    // Thrown before the loop, so the caller's keyword number is left as it was.
    if (failing) throw sgutil::CException(u"keyword file", 1);
    for (keyword = 0; keyword < topics.size(); ++keyword) {
      if (topics[keyword].text == text) return true;
    }
    return false;
  }
  // A topic without documents answers false although its keyword exists; the caller's vector is
  // replaced in either case.
  bool GetKeywordEntries(uint32_t keyword, std::vector<uint32_t>& entries) override {
    entries = topics.at(keyword).documents;
    return !entries.empty();
  }
};

// A Bible-verse work: its book documents hold verse entries; it has a
// keyword list (the look-up asks only works that have one) that matches
// nothing.
class CVerseWork final : public versefakes::CFakeBible {
 public:
  // The one keyword has a placeholder text that both find methods refuse as well, so the work is
  // asked but adds no topic.
  uint32_t GetKeywordCount() override { return 1; }
  void GetKeyword(uint32_t, fenk::CFENKString& text) override { text = u"-"; }
  bool FindCleanedKeyword(const fenk::CFENKString&, const ure::IEntryCleaner&, uint32_t&) override {
    return false;
  }
  bool FindKeyword(const fenk::CFENKString&, uint32_t&) override { return false; }
  bool GetKeywordEntries(uint32_t, std::vector<uint32_t>& entries) override {
    entries.clear();
    return false;
  }
};

// The titled works, then, when set, a work of the Bible category whose
// book documents hold verse entries (the verse look-up's kind).
class CWorks final : public stubs::TStubCollection<ure::IReferenceWorkCollection> {
 public:
  // Titled works take the first entry numbers and the verse work the one after them. With two
  // titled works the verse work is entry 2 and the count is 3; adding a third titled work moves it
  // to entry 3.
  std::vector<sgutil::TMngPointer<CTitledWork>> works;
  sgutil::TMngPointer<CVerseWork> verseWork;

  uint32_t GetEntryCount() override {
    return static_cast<uint32_t>(works.size() + (verseWork != nullptr ? 1 : 0));
  }
  bool IsEntryAvailable(uint32_t entry) override { return entry < GetEntryCount(); }
  // Goes through the typed getter so that both share one range check; when that throws, the
  // caller's publication is not yet assigned.
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    sgutil::TMngPointer<ure::IReferenceWorkPublication> work;
    GetReferenceWorkPublication(work, entry);
    publication = work;
  }
  void GetReferenceWorkPublication(sgutil::TMngPointer<ure::IReferenceWorkPublication>& publication,
                                   uint32_t entry) override {
    // Must precede the branch below, whose else would otherwise answer every number past the
    // titled works with the verse work, or with null when none is set.
    if (entry >= GetEntryCount())
      throw ure::CPublicationNotAvailableException(u"lookupmenufakes", __LINE__);
    if (entry < works.size()) {
      publication = works[entry];
    } else {
      // Reached only for the entry equal to works.size(), and only when a verse work is set.
      publication = verseWork;
    }
  }
  void GetReferenceWorkTitle(fenk::CFENKString& title, uint32_t) override { title.clear(); }
  void GetReferenceWorkShortTitle(fenk::CFENKString& title, uint32_t) override { title.clear(); }
  // The entry is not range-checked here: every number past the titled works reports the Bible
  // category, even when there is no verse work.
  void GetReferenceWorkCategory(fenk::CFENKString& category, uint32_t entry) override {
    category = entry < works.size() ? fenk::CFENKString(u"x") : versefakes::BibleKey();
  }
  void GetReferenceWorkSymbol(fenk::CFENKString& symbol, uint32_t) override { symbol.clear(); }
  uint16_t GetReferenceWorkLanguage(uint32_t) override { return 0; }
};

// Items with a name, a major type and the third flag byte.
struct SItem {
  fenk::CFENKString name;
  // Both bytes reach the caller unchanged through GetItemHeader; an item given only a name has
  // zero in each.
  uint8_t major = 0;
  uint8_t third = 0;
};

class CNamedItems final : public ure::IMultimediaData {
 public:
  std::vector<SItem> items;
  // Only reading a header fails; counting and stepping through the items still work, so the error
  // appears at the first item read.
  bool failing = false;
  uint16_t language = 0;

  uint16_t GetLanguage() override { return language; }
  // The item's index is also its id, which is what lets FindItemById return the id itself. Nothing
  // is written to the outputs when the call throws.
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    if (failing || index >= items.size()) throw sgutil::CException(u"multimedia data", 2);
    storageKind = 0;
    majorType = items[index].major;
    minorType = 0;
    thirdType = items[index].third;
    firstText = items[index].name;
    secondText.clear();
    id = index;
  }
  std::u16string GetItemLocation(uint32_t) override { return {}; }
  uint32_t GetItemDataSize(uint32_t) override { return 0; }
  uint32_t GetItemTaggedDataSize(uint32_t) override { return 0; }
  uint32_t ReadItemData(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t ReadItemTaggedData(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t GetItemCount() override { return static_cast<uint32_t>(items.size()); }
  bool GetFirstItem(uint32_t& index) override {
    index = 0;
    return !items.empty();
  }
  // The next index is written even at the end: with three items, 2 gives 3 and false, so the
  // return value decides whether it may be used.
  bool GetNextItem(uint32_t index, uint32_t& next) override {
    next = index + 1;
    return next < items.size();
  }
  int32_t FindItemById(uint32_t id) override {
    return id < items.size() ? static_cast<int32_t>(id) : -1;
  }
};

// A manager of a publication (kind 2) restricted to `publication`, or of
// the library (kind 1).
class CNamedManager final : public ure::IMultimediaManager {
 public:
  // Data and dictionary are filled separately, and nothing here keeps them in step. Setting either
  // pointer to null turns the matching Has method false; an empty but present object still counts
  // as there.
  sgutil::TMngPointer<CNamedItems> data{new CNamedItems};
  sgutil::TMngPointer<lookupfakes::CFakeDictionary> dictionary{new lookupfakes::CFakeDictionary};
  // Not tied to the publication below: a test that wants a publication's manager sets both.
  int32_t kind = 1;
  fenk::CFENKString publication;
  fenk::CFENKString symbol = u"mm";
  fenk::CFENKString title;

  int32_t GetKind() override { return kind; }
  void GetRestrictions(fenk::CFENKString& library, fenk::CFENKString& publicationSymbol,
                       int32_t& year) override {
    library.clear();
    publicationSymbol = publication;
    year = 0;
  }
  fenk::CFENKString GetTitle() override { return title; }
  fenk::CFENKString GetSymbol() override { return symbol; }
  bool HasData() override { return data != nullptr; }
  bool HasIndex() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override { return {}; }
  bool HasDictionary() override { return dictionary != nullptr; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return dictionary; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return data; }
};

// A library of English publications: symbols with whether each is there.
class CMenuLibrary final : public stubs::CStubLibrary {
 public:
  // A false flag makes an entry unavailable, yet it is still counted and its symbol can still be
  // read.
  std::vector<std::pair<fenk::CFENKString, bool>> entries;

  uint16_t GetLanguage() override { return 0; }
  void GetSymbol(std::u16string& symbol) override { symbol = u"lib"; }
  ure::ILibrarian* GetLibrarian() override { return nullptr; }
  // No catalogue: the library holds no Bibles of its own.
  ure::ICardCatalog* GetCardCatalog() override { return nullptr; }
  uint32_t GetEntryCount() override { return static_cast<uint32_t>(entries.size()); }
  // A number past the end throws here, whereas CWorks answers false for one.
  bool IsEntryAvailable(uint32_t entry) override { return entries.at(entry).second; }
  void GetEntrySymbol(fenk::CFENKString& symbol, uint32_t entry) override {
    symbol = entries.at(entry).first;
  }
  int32_t GetEntryYear(uint32_t) override { return 0; }
};

// The research objects: the works of CWorks as the reference works
// (entry i is publication i of collection 2) and the library above.
class CMenuObjects final : public ureapputil::IResearchObjectsProvider {
 public:
  sgutil::TMngPointer<CMenuLibrary> library{new CMenuLibrary};
  // Callers get this same object, so works added later show up in a collection already handed out.
  sgutil::TMngPointer<CWorks> works{new CWorks};

  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return {};
  }
  std::u16string GetResearchConfigurationId() override { return {}; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return library; }
  uint32_t GetLibraryId() override { return 0; }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection() override { return {}; }
  uint32_t GetBibleCollectionId() override { return 0; }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override {
    return works;
  }
  // The same number is written into each reference by GetReferenceWorkReferences; the two must
  // change together.
  uint32_t GetReferenceWorkCollectionId() override { return 2; }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaManagerCollection() override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(const fenk::CFENKString&,
                                                                    int32_t) override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManager> FindMultimediaManager(
      const fenk::CFENKString&, const fenk::CFENKString&) override {
    return {};
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return {}; }
  std::vector<sgutil::TMngPointer<ure::IBiblePublication>> GetBibles() override { return {}; }
  std::vector<ure::CPublicationReference> GetBibleReferences() override { return {}; }
  sgutil::TMngPointer<ure::IReferenceWorkPublication> GetPreferredReferenceWork() override {
    return {};
  }
  // Leaves out the verse work, which can be reached only through the collection.
  std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> GetReferenceWorks() override {
    return {works->works.begin(), works->works.end()};
  }
  // Runs parallel to GetReferenceWorks: with two titled works and a verse work it gives
  // publications 0 and 1 of collection 2, although the collection counts three entries.
  std::vector<ure::CPublicationReference> GetReferenceWorkReferences() override {
    std::vector<ure::CPublicationReference> out;
    for (size_t i = 0; i < works->works.size(); ++i) out.emplace_back(static_cast<int32_t>(i), 2);
    return out;
  }
  // None unless a test gives some.
  std::vector<ureapputil::CMultimediaManagerInfo> managers;
  // The two single-manager getters above stay empty even when this list is filled, so a manager is
  // found only through the list.
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override {
    return managers;
  }
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t) override {
    return {};
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetThemeStyle(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference&) override {
    return {};
  }
};

// Records the menu's entries ("-" for a separator) and answers the entry
// at `choice` (-1: none), after running `whileOpen`.
class CRecordingShell final : public appframework::ext::win32::CWin32Shell {
 public:
  // No real menu is opened, so a test can follow a choice through without a display or user input.
  sgutil::TMngPointer<appframework::IAction> TrackContextMenu(
      const sgutil::TMngPointer<appframework::CMenuManager>& manager, platform::WindowHandle,
      platform::Point at, uint32_t) override {
    ++shown;
    point = at;
    // Entries describe the latest menu only, while the shown count runs over all of them.
    entries.clear();
    // Kept parallel to the entries, with a null action for each separator, so one position serves
    // both. For A, separator, B, choice 2 answers B and choice 1 answers nothing. An item that is
    // neither a separator nor an action is skipped in both and takes no position.
    std::vector<sgutil::TMngPointer<appframework::IAction>> actions;
    for (const appframework::ContributionItemPtr& item : manager->GetItems()) {
      auto* action = dynamic_cast<appframework::CActionContributionItem*>(item.Get());
      if (item->IsSeparator()) {
        entries.push_back(u"-");
        actions.emplace_back();
      } else if (action != nullptr) {
        entries.push_back(action->GetAction()->GetText());
        actions.push_back(action->GetAction());
      }
    }
    // Runs after the entries are recorded and before the choice is read, so the callback can
    // inspect the menu and still set the choice.
    if (whileOpen) whileOpen();
    if (choice < 0 || static_cast<size_t>(choice) >= actions.size()) return {};
    return actions[static_cast<size_t>(choice)];
  }

  int shown = 0;
  // Counts positions in the entries, separators included; a number past the end answers nothing,
  // just as -1 does.
  int32_t choice = -1;
  platform::Point point{0, 0};
  std::vector<std::u16string> entries;
  std::function<void()> whileOpen;
};

// One line per request, e.g. "document 4 0 2 0", "dialog LIGHT",
// "audio mm 3", "picture Pictures mm 5 7".
class CRecordingHandler final : public ureappframework::IResearchDocumentOpenHandler {
 public:
  // Requests of all kinds share this list in the order they arrive, and nothing here clears it
  // between look-ups.
  std::vector<std::string> requests;

  bool IsAccessibleMode() override { return false; }
  // The two numbers and the flag are dropped, so both overloads leave the same line for the same
  // reference.
  void OpenDocumentReference(const ObjectsPointer&, const ure::CDocumentTextReference& reference,
                             int32_t, int32_t, bool) override {
    Record(reference);
  }
  void OpenDocumentReference(const ObjectsPointer&,
                             const ure::CDocumentTextReference& reference) override {
    Record(reference);
  }
  void OpenMultimedia(const ObjectsPointer&, const std::u16string& text,
                      const std::u16string& managerName, int32_t item,
                      int32_t secondItem) override {
    requests.push_back("picture " + Narrow(text) + " " + Narrow(managerName) + " " +
                       std::to_string(item) + " " + std::to_string(secondItem));
  }
  void OpenImageMapLink(const ObjectsPointer&, const ureapputil::CMultimediaMapLinkInfo&,
                        const ManagerPointer&) override {
    requests.push_back("map");
  }
  // A null manager is recorded with an empty symbol, which leaves two spaces before the item
  // number.
  void PlayAudioItem(const ManagerPointer& manager, int32_t item) override {
    const fenk::CFENKString symbol =
        manager != nullptr ? manager->GetSymbol() : fenk::CFENKString();
    requests.push_back("audio " + Narrow(symbol) + " " + std::to_string(item));
  }
  void OpenMultipleTargets(const ObjectsPointer&, const std::u16string& text) override {
    requests.push_back("dialog " + Narrow(text));
  }
  // This and the following three methods leave no line, so an empty request list does not prove
  // that the handler was never called.
  void OpenUrlInput(const ObjectsPointer&, const std::u16string&, const std::u16string&) override {}
  void OpenUrlInput(const std::u16string&, const std::u16string&) override {}
  void ReportCitationNotAvailable(const sgutil::TMngPointer<ure::ILibrary>&,
                                  const ure::CPublicationCitationInfo&) override {}
  void ReportPublicationNotAvailable(uint16_t, const std::u16string&) override {}

  // ASCII as it stands, every other code as "<hex>".
  static std::string Narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t code : text) {
      if (code < 0x80) {
        out += static_cast<char>(code);
        continue;
      }
      // Enough for any code unit: four hex digits, two brackets and the closing zero make seven. A
      // character outside the basic plane comes out as two such groups, one for each surrogate.
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%04X>", static_cast<unsigned>(code));
      out += hex;
    }
    return out;
  }

 private:
  // The order is document, publication, collection, text start: "document 4 0 2 0" is document 4
  // of publication 0 in collection 2, from text position 0.
  void Record(const ure::CDocumentTextReference& reference) {
    requests.push_back("document " + std::to_string(reference.GetDocument()) + " " +
                       std::to_string(reference.GetPublication()) + " " +
                       std::to_string(reference.GetCollection()) + " " +
                       std::to_string(reference.GetTextStart()));
  }
};

}  // namespace lookupmenufakes
