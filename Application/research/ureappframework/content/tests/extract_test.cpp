// The extract document: passages with their captions and breaks, labels
// and separator lines of the groups, questions and footnotes found through
// the library or the publication lists, Bible verses, and the stored items
// that no longer fit what the library holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "appframework/dialogs/progressmonitor.h"
#include "compositefixtures/compositefixtures.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenksystem/sessionunit.h"
#include "printfixture/printfixture.h"
#include "queryfakes/queryfakes.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/content/extractcontentprovider.h"
#include "ureappframework/tests/contentproviderfakes.h"
#include "ureapputil/descriptions/captionsuppliers.h"

namespace ureappframework {
namespace extract_test {
namespace {

using Item = CExtractEditorInput::ExtractItem;
using ItemPointer = CExtractEditorInput::ItemPointer;

std::u16string TextOf(fenk::IDocument& document) {
  std::u16string codes(document.GetTextLength() / 2, u'\0');
  codes.resize(document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0));
  return codes;
}

// The text without attribute codes and paragraph style codes.
std::u16string Plain(const std::u16string& text) {
  std::u16string plain;
  for (const char16_t code : text) {
    if ((code < 0xFC00 || code > 0xFCFF) && (code < 0xFA80 || code > 0xFABD)) plain += code;
  }
  return plain;
}

// A publication whose documents carry research document properties with
// their ids.
class CPropertiesPublication : public compositefixtures::CMemoryPublication {
 public:
  std::map<uint32_t, int32_t> ids;
  ure::CResearchDocumentProperties GetDocumentProperties(uint32_t document) override {
    const auto found = ids.find(document);
    return ure::CResearchDocumentProperties(found == ids.end() ? -1 : found->second, -1, -1, -1, -1,
                                            -1, -1, -1, -1, -1, 0xFF, 0);
  }
};

// The publications of collection 9 by entry; a missing entry is a
// publication that cannot be had. Documents are also found by id, in any
// language.
class CPassageCollection
    : public stubs::TStubCollection<ure::IPublicationCollectionObjectsProvider> {
 public:
  std::map<uint32_t, sgutil::TMngPointer<CPropertiesPublication>> publications;
  std::map<uint32_t, ure::CDocumentReference> byId;
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    const auto found = publications.find(entry);
    if (found == publications.end()) {
      throw ure::CPublicationNotAvailableException(u"gone", u"extract_test", __LINE__);
    }
    publication = found->second;
  }
  bool FindDocument(uint16_t, uint32_t id, ure::CDocumentReference& reference) override {
    const auto found = byId.find(id);
    if (found == byId.end()) return false;
    reference = found->second;
    return true;
  }
  bool HasDocumentIndex(uint32_t, int32_t) override { return false; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(uint32_t, int32_t) override {
    return {};
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t, int32_t) override { return {}; }
};

// One publication list (collection 9).
class CListConfiguration : public compositefixtures::CFakeResearchConfiguration {
 public:
  uint32_t GetPublicationCollectionCount() override { return 1; }
  uint32_t GetPublicationCollectionID(uint32_t index) override { return index == 0 ? 9 : 0; }
};

// A library whose librarian knows the document ids it is given.
class CIdLibrary : public content_fakes::CLanguageLibrary {
 public:
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  uint32_t GetThemeCount() override { return 0; }
  // Holds none of the Bible's books.
  bool FindDocument(uint16_t, uint32_t, ure::CDocumentReference&) override { return false; }
  queryfakes::CScriptedLibrarian librarian{
      [](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; }};
};

class CExtractObjects : public content_fakes::CObjects {
 public:
  CExtractObjects() {
    library.Reset(new CIdLibrary);
    configuration.Reset(new CListConfiguration);
    configuration->collections[1] = collection;
    // The passages' collection is a library of the configuration too: the
    // extract reads the ranges it copies from there when shown.
    configuration->collections[9] = passages;
    configuration->currentLibrary = 1;
    configuration->libraries = {1, 9};
  }
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t id) override {
    return id == 9 ? passages : sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider>();
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override {
    if (bibleFails)
      throw ure::CPublicationNotAvailableException(u"no Bible", u"extract_test", __LINE__);
    return bible;
  }

  sgutil::TMngPointer<CPassageCollection> passages{new CPassageCollection};
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  bool bibleFails = false;
};

// Counts the monitor's calls; cancels once `cancelAfter` items were done.
class CCountingMonitor : public appframework::IProgressMonitor {
 public:
  void BeginTask(const std::u16string&, int32_t total) override { this->total = total; }
  void Done() override { ++done; }
  void InternalWorked(double) override {}
  bool IsCanceled() override { return worked >= cancelAfter; }
  void SetCanceled(bool) override {}
  void SetTaskName(const std::u16string&) override {}
  void SubTask(const std::u16string&) override {}
  void Worked(int32_t work) override { worked = work; }
  int32_t total = -1, worked = -1, done = 0, cancelAfter = 1000;
};

constexpr char16_t kEnd = 0xFB68;
constexpr char16_t kLast = 0xFB6A;

class Extract : public ::testing::Test {
 protected:
  Extract() : session(fenksystem::kTestSessionName) {
    // Document 0 of publication 0 in collection 9 (id 321): a heading of
    // style 39 at [0, 18), "Body one." at [18, 38), "Body two." at [38, 58).
    AddDocument(0,
                u"\xFAA7Heading\xFB68"
                u"Body one.\xFB68"
                u"Body two.\xFB6A",
                321, {{0, 18, 0}, {18, 20, 1}});
  }

  void AddDocument(uint32_t number, const std::u16string& codes, int32_t id,
                   std::vector<std::tuple<int32_t, int32_t, int32_t>> paragraphs,
                   bool withIndex = true) {
    if (objects->passages->publications.count(0) == 0) {
      objects->passages->publications[0].Reset(new CPropertiesPublication);
    }
    CPropertiesPublication& publication = *objects->passages->publications[0];
    const sgutil::TMngPointer<fenk::IDocument> document(
        new compositefixtures::CMemoryDocument(codes));
    publication.documents[number] = document;
    sgutil::TMngPointer<ure::IDocumentIndex> index;
    if (withIndex) {
      compositefixtures::SIndexData data;
      data.documentId = id;
      data.paragraphs = std::move(paragraphs);
      index.Reset(new compositefixtures::CMemoryIndex(data));
      publication.indexes[number] = index;
    }
    publication.ids[number] = id;
    if (id >= 0)
      objects->passages->byId[static_cast<uint32_t>(id)] =
          ure::CDocumentReference(static_cast<int32_t>(number), 0, 9);
    objects->documents[static_cast<int32_t>(number)] = {document, index};
  }

  static ItemPointer Passage(int32_t start, int32_t length, int32_t document = 0,
                             uint8_t heading = 0) {
    ItemPointer item(new Item);
    item->kind = 2;
    item->textReference = ure::CDocumentTextReference(document, 0, 9, start, length);
    item->extendToHeading = heading;
    return item;
  }
  static ItemPointer Note(int32_t kind, int32_t documentId, int32_t start, int32_t length) {
    ItemPointer item(new Item);
    item->kind = kind;
    item->reference.Reset(
        new ure::IDocumentIndex::CElementInfo(0, 0, documentId, 0, 0, start, length, 0, 0));
    return item;
  }
  static ItemPointer Placed(int32_t page, int32_t paragraph, bool labelled) {
    ItemPointer item(new Item);
    item->page = page;
    item->paragraph = paragraph;
    item->labelled = labelled ? 1 : 0;
    return item;
  }
  // The caption line of a stored range: the library's caption affixes
  // around the naming descriptions' text of the range, without attributes.
  std::u16string Caption(int32_t start, int32_t length) {
    fenk::CFENKString prefix;
    fenk::CFENKString suffix;
    GetCaptionAffixes(0, prefix, suffix);
    ureapputil::CCaptionedDocumentDescriptionSupplier supplier(objects->descriptions, prefix,
                                                               suffix);
    fenk::CFENKString caption;
    supplier.GetDescription(caption, 0, supplier.GetDescriptionFormat(0), start, length);
    const std::string named = "D0:" + std::to_string(start) + "," + std::to_string(length);
    EXPECT_NE(Plain(caption).find(std::u16string(named.begin(), named.end())),
              std::u16string::npos);
    return Plain(caption);
  }

  std::u16string Build(std::vector<ItemPointer> items, bool grouped = false,
                       appframework::IProgressMonitor* monitor = nullptr) {
    CExtractEditorInput input(objects, items, grouped);
    CExtractBrowserContentProvider provider(&input, monitor);
    return TextOf(*provider.GetDocument());
  }

  printfixture::CPrintSession session;
  sgutil::TMngPointer<CExtractObjects> objects{new CExtractObjects};
};

TEST_F(Extract, PassagesGetTheirCaptionsAndOneBreakEach) {
  const std::u16string text = Plain(Build({Passage(18, 20), Passage(38, 20)}));
  EXPECT_EQ(text, Caption(18, 20) + kEnd + u"Body one." + kEnd +  // ends its paragraph
                      kEnd + Caption(38, 20) + kEnd + u"Body two." + kEnd +
                      kLast);  // 0xFB6A dropped, a break added
}

// How a passage ends: the end of the text is never copied, and one break
// closes the passage unless its own text ends its paragraph.
TEST_F(Extract, TheTrailingCodesOfAPassage) {
  struct SCase {
    std::u16string codes;
    int32_t start, length;
    std::u16string body;
  };
  const std::vector<SCase> cases = {
      {u"Ab.\xFB68\xFB6A", 0, 10, u"Ab.\xFB68"},  // 0xFB68 0xFB6A: no extra break
      {u"Ab.\xFB6A", 0, 8, u"Ab.\xFB68"},         // 0xFB6A after a letter: one break
      {u"Ab.\xFB6A", 0, 0, u"\xFB68"},            // nothing: one break
      {u"\xFB6A", 0, 2, u"\xFB68"},               // the end alone
      // Stored ranges past the text are clamped to it.
      {u"Ab.\xFB6A", 100, 10, u"\xFB68"},
      {u"Ab.\xFB6A", 2, 1000000000, u"b.\xFB68"},
      {u"Ab.\xFB68", 0, 7, u"Ab.\xFB68"},  // an odd length: whole codes only
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.codes.begin(), c.codes.end()) + "/" + std::to_string(c.start) + "/" +
                 std::to_string(c.length));
    objects.Reset(new CExtractObjects);
    AddDocument(0, c.codes, 321, {});
    const std::u16string text = Plain(Build({Passage(c.start, c.length)}));
    EXPECT_EQ(text, Caption(c.start, c.length) + kEnd + c.body + kLast);
  }
}

TEST_F(Extract, TheHeadingInFrontOfAPassage) {
  struct SCase {
    char16_t headingStyle;
    int32_t number;  // the heading paragraph's record: 0 for a plain paragraph
    bool withIndex;
    bool included;
  };
  const std::vector<SCase> cases = {
      {0xFAA7, 0, true, true},    // style 39
      {0xFAA2, 0, true, true},    // style 34
      {0xFAAC, 0, true, true},    // style 44
      {0xFAA8, 0, true, false},   // style 40
      {0xFAA7, 5, true, false},   // a numbered paragraph is no heading
      {0xFAA7, 0, false, false},  // without an index the passage starts at its start
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.headingStyle) << std::dec << "/"
                                    << c.number << "/" << c.withIndex);
    objects.Reset(new CExtractObjects);
    AddDocument(0,
                c.headingStyle + std::u16string(u"Heading\xFB68"
                                                u"Body one.\xFB68\xFB6A"),
                321, {{0, 18, c.number}, {18, 20, 0}}, c.withIndex);
    const std::u16string text = Plain(Build({Passage(18, 20, 0, 1)}));
    EXPECT_EQ(text, Caption(18, 20) + kEnd + (c.included ? u"Heading\xFB68" : u"") + u"Body one." +
                        kEnd + kLast);
  }
  // A passage that does not start its paragraph takes no heading.
  objects.Reset(new CExtractObjects);
  AddDocument(0,
              u"\xFAA7Heading\xFB68"
              u"Body one.\xFB68\xFB6A",
              321, {{0, 18, 0}, {18, 20, 0}});
  EXPECT_EQ(Plain(Build({Passage(22, 16, 0, 1)})),
            Caption(22, 16) + kEnd + u"dy one." + kEnd + kLast);
}

TEST_F(Extract, LabelsAndSeparatorLinesOfTheGroups) {
  CExtractEditorInput input(objects,
                            {Placed(0, 0, true),    // where the extract starts: no group
                             Placed(0, 3, true),    // paragraph 3
                             Placed(12, 3, true),   // paragraph 3 on page 12
                             Placed(12, 3, true),   // the same place: no group
                             Placed(-1, 5, true),   // page -1 is written as it is
                             Placed(2, 1, false)},  // a group without label
                            true);
  CExtractBrowserContentProvider provider(&input, nullptr);
  const std::u16string text = TextOf(*provider.GetDocument());
  // The labels in the bundle's patterns, numbers put in.
  const auto label = [](const char16_t* key, const std::u16string& paragraph,
                        const std::u16string& page) {
    std::u16string text = FrameworkBundleText(key);
    text.replace(text.find(u"%PARA"), 5, paragraph);
    if (const size_t at = text.find(u"%PAGE"); at != std::u16string::npos)
      text.replace(at, 5, page);
    return fenk::WStringToFENK(text, 0, 1);
  };
  EXPECT_EQ(Plain(text), label(u"EXTRACT_PARAGRAPHLABEL", u"3", u"") + kEnd +
                             label(u"EXTRACT_PAGEANDPARAGRAPHLABEL", u"3", u"12") + kEnd +
                             label(u"EXTRACT_PAGEANDPARAGRAPHLABEL", u"5", u"-1") + kEnd + kLast);
  EXPECT_EQ(text.substr(0, 1), u"\xFAAC") << "labels are paragraphs of style 44";
  const std::vector<uint32_t>& starts = provider.GetGroupStarts();
  ASSERT_EQ(starts.size(), 4u);
  EXPECT_EQ(starts[0], 0u);

  fenk::CBrowserModel model({}, {});
  provider.AttachToBrowser(&model, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(model.HasGraphicAdornmentIn(0, 1)) << "no line above the first group";
  for (size_t i = 1; i < starts.size(); ++i) {
    fenk::CGraphicAdornmentSet set;
    model.GetGraphicAdornmentsAt(starts[i], set);
    EXPECT_EQ(set.size(), 1u) << i;
  }

  // One group only: no line at all.
  CExtractEditorInput one(objects, {Placed(3, 3, true), Placed(3, 3, true)}, true);
  CExtractBrowserContentProvider single(&one, nullptr);
  fenk::CBrowserModel bare({}, {});
  single.AttachToBrowser(&bare, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(single.GetGroupStarts().size(), 1u);
  EXPECT_FALSE(bare.HasGraphicAdornmentIn(0, 0xFFFFFFFF));

  // Grouping off: neither labels nor groups.
  EXPECT_EQ(Plain(Build({Placed(0, 3, true), Placed(12, 3, true)}, false)),
            std::u16string(1, kLast));
}

TEST_F(Extract, QuestionsAndFootnotesAreFoundInTheLibraryThenInThePublicationLists) {
  // Document 321 through the library's librarian; 555 only in the
  // publication list; 777 nowhere.
  auto* library = static_cast<CIdLibrary*>(objects->library.Get());
  library->librarian.documents[321] = ure::CDocumentReference(0, 0, 9);
  AddDocument(1, u"Listed note.\xFB6A", 555, {});
  const std::u16string text =
      Build({Note(3, 321, 18, 20), Note(4, 555, 0, 24), Note(4, 777, 0, 4), Note(3, 321, 90, 4)});
  // A question, a footnote with its mark, and a place past the text: its
  // paragraph alone.
  EXPECT_EQ(Plain(text),
            std::u16string(u"Body one.") + kEnd + u"\x084A\xFB61" + u"Listed note." + kLast);
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\xFA9E'), 3) << "a paragraph of style 30 each";
  EXPECT_NE(text.find(u"\xFA9E\xFC41\x084A\xFB61Listed note."), std::u16string::npos);
  EXPECT_EQ(library->librarian.documents.count(555), 0u) << "555 came from the publication list";
}

// A Bible walk that hands on one verse of John 1:1.
class CVerseBible : public compositefixtures::CFakeBibleWalk {
 public:
  CVerseBible() {
    documents[0].Reset(
        new compositefixtures::CMemoryDocument(u"In the beginning was the Word.\xFB68"));
    documentIds[0] = 900;
    script = {{fenk::CBibleCitation(43, 1, 1, 1, 1), {{{0, 0, 60, 0, 0}}}}};
  }
};

TEST_F(Extract, BibleCitationsAreWrittenByThePreferredBible) {
  ItemPointer citation(new Item);
  citation->kind = 1;
  citation->citation.Reset(new fenk::CBibleCitation(43, 1, 1, 1, 1));
  EXPECT_EQ(Build({citation}), std::u16string(1, kLast)) << "no Bible: no verses";
  auto* bible = new CVerseBible;
  objects->bible.Reset(bible);
  const std::u16string text = Build({citation, Passage(18, 20)});
  EXPECT_NE(text.find(u"In the beginning was the Word."), std::u16string::npos);
  EXPECT_NE(Plain(text).find(u"Body one."), std::u16string::npos);
  EXPECT_EQ(bible->versesHandedOn, 1);
}

TEST_F(Extract, ADefaultBibleThatCannotBeHadLeavesOutOnlyTheVerses) {
  ItemPointer citation(new Item);
  citation->kind = 1;
  citation->citation.Reset(new fenk::CBibleCitation(43, 1, 1, 1, 1));
  objects->bibleFails = true;
  EXPECT_EQ(Plain(Build({citation, Passage(18, 20)})),
            kEnd + Caption(18, 20) + kEnd + u"Body one." + kEnd + kLast);
}

TEST_F(Extract, ItemsThatCannotBeHadAreLeftOut) {
  objects->passages->publications[0]->documents.erase(5);
  ItemPointer gone = Passage(0, 10);
  gone->textReference = ure::CDocumentTextReference(0, 4, 9, 0, 10);  // publication 4 is missing
  ItemPointer elsewhere = Passage(0, 10);
  elsewhere->textReference =
      ure::CDocumentTextReference(0, 0, 12, 0, 10);  // a collection nobody has
  ItemPointer unset(new Item);
  unset->kind = 2;  // an empty reference
  const std::u16string text =
      Plain(Build({gone, elsewhere, unset, Note(3, 777, 0, 4), Passage(18, 20)}));
  EXPECT_EQ(text, kEnd + Caption(18, 20) + kEnd + u"Body one." + kEnd + kLast)
      << "only the last passage, after the break that parts it from earlier items";
}

TEST_F(Extract, AnExtractWithoutItemsShowsItsTitle) {
  CExtractEditorInput input(objects, {}, true);
  CExtractBrowserContentProvider provider(&input, nullptr);
  EXPECT_EQ(Plain(TextOf(*provider.GetDocument())),
            fenk::UnicodeToFENK(input.GetName(), 0, 1) + kLast);
  EXPECT_EQ(provider.GetTitle(), fenk::UnicodeToFENK(input.GetName(), 0, 1));
  EXPECT_EQ(provider.GetStartPosition(), -1);
  EXPECT_NE(provider.GetCaptionSupplier(), nullptr);
}

// The page stores its title as a library document does, and cites a range
// of it by its source's place (here the passage's paragraph, the source
// having no pages): the status line and copied citations are not empty.
TEST_F(Extract, ThePageCarriesItsTitleAndCitesItsRanges) {
  CExtractEditorInput input(objects, {Passage(18, 20)}, false);
  CExtractBrowserContentProvider provider(&input, nullptr);
  ASSERT_NE(provider.GetDocument(), nullptr);
  EXPECT_EQ(provider.GetDocument()->GetProperties()->GetTitle(), provider.GetTitle());
  EXPECT_TRUE(provider.GetDocument()->GetProperties()->IsReadOnly());
  const int32_t end = static_cast<int32_t>(provider.GetDocument()->GetTextLength());
  EXPECT_EQ(fenk::FENKToUnicode(provider.GetRangeCitation(end - 12, end - 4), 0, 1), u"1");
  EXPECT_FALSE(provider.GetRangeCitationWithTitle(end - 12, end - 4).empty());
}

TEST_F(Extract, CancellingKeepsTheItemsWrittenSoFar) {
  CCountingMonitor monitor;
  monitor.cancelAfter = 1;
  const std::u16string text = Plain(Build({Passage(18, 20), Passage(38, 20)}, false, &monitor));
  EXPECT_EQ(text, Caption(18, 20) + kEnd + u"Body one." + kEnd + kLast);
  EXPECT_EQ(monitor.total, 2);
  EXPECT_EQ(monitor.done, 1);
}

TEST_F(Extract, TheEditorChoosesTheExtractProvider) {
  const sgutil::TMngPointer<appframework::IEditorInput> input(
      new CExtractEditorInput(objects, {Passage(18, 20)}, false));
  const auto provider = CreateResearchBrowserContentProvider(input.Get());
  ASSERT_NE(provider.DynamicCast<CExtractBrowserContentProvider>(), nullptr);
  EXPECT_EQ(provider->GetDocumentId(), -1);
}

}  // namespace
}  // namespace extract_test
}  // namespace ureappframework
