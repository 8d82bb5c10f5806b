// Opening favorites: a moved favorite opens at its new place, a second
// opening moves the highlight in the editor that shows it, and every
// failure ends in the information bar.

#include "ureappframework/favorites/favoritesuimanager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "favoritefixtures/favoritefixtures.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenksystem/conversionsystem.h"
#include "platform/windows/screen.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/tests/workbencheditors.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"
#include "ureapputil/favorites/favoritefile.h"

namespace ureappframework::favorites {
namespace favoritesuimanager_test {
namespace {

using favoritefixtures::CFavoriteLibrary;
using favoritefixtures::kFavoriteDocumentId;
using favoritefixtures::PositionOf;

// "Blessed" starts at 10 here, after nine characters and a line break; "man that " starts at 25
// and "Amen" at 46. The rows of a later test use the 10 as a plain number, so a change to the
// first line has to be carried over there.
const std::string kText = "Psalm one\nBlessed is the man that walketh not\nAmen";
constexpr char16_t kEditorId[] = u"favorites.test.editor";

// A provider that answers with the library, its id 9 and the library's document, and with empty
// pointers, empty lists or 0 for the rest. GetDocument ignores its reference, so an editor for
// another document number is given the same text.
class CFavoriteObjects : public ureapputil::IResearchObjectsProvider {
 public:
  explicit CFavoriteObjects(CFavoriteLibrary* library) : library(library) {}
  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return {};
  }
  std::u16string GetResearchConfigurationId() override { return {}; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return library; }
  uint32_t GetLibraryId() override { return 9; }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection() override { return {}; }
  uint32_t GetBibleCollectionId() override { return 0; }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override {
    return {};
  }
  uint32_t GetReferenceWorkCollectionId() override { return 0; }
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
  std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> GetReferenceWorks() override {
    return {};
  }
  std::vector<ure::CPublicationReference> GetReferenceWorkReferences() override { return {}; }
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override { return {}; }
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t) override {
    return {};
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(const ure::CDocumentReference&) override {
    return library->Document();
  }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetThemeStyle(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference&) override {
    return {};
  }
  // Keeps the library alive, which the fixture itself knows only by a raw pointer.
  sgutil::TMngPointer<CFavoriteLibrary> library;
};

// An editor body without a window: its input, adapted to the input's
// annotation model.
class CModelEditor : public appframework::IAdaptable {
 public:
  explicit CModelEditor(sgutil::TMngPointer<appframework::IEditorInput> input)
      : m_input(std::move(input)) {}
  sgutil::TMngPointer<appframework::IEditorInput> GetEditorInput() { return m_input; }
  // Hands the request on to the input, which therefore has to be an IAdaptable itself: the result
  // of the dynamic_cast is used at once.
  void* GetAdapter(const std::type_info& type) override {
    return dynamic_cast<appframework::IAdaptable*>(m_input.Get())->GetAdapter(type);
  }

 private:
  sgutil::TMngPointer<appframework::IEditorInput> m_input;
};

struct SMark {
  int32_t offset;
  int32_t length;
  // Lets EXPECT_EQ compare whole lists, so the number of marks, their order, offsets and lengths
  // all have to agree.
  bool operator==(const SMark&) const = default;
};

// Asks the editor for its annotation model and lists each annotation as offset and length, in the
// model's own order. An annotation that is not a synchronization highlight fails the calling test
// here, even if its place is the expected one.
std::vector<SMark> Marks(appframework::IAdaptable& editor) {
  std::vector<SMark> marks;
  auto* model =
      static_cast<IResearchAnnotationModel*>(editor.GetAdapter(typeid(IResearchAnnotationModel)));
  for (auto it = model->GetAnnotationsBegin(); it != model->GetAnnotationsEnd(); ++it) {
    EXPECT_EQ(it->second.first->GetType(), kSynchronizationAnnotationType);
    marks.push_back({it->second.second->GetOffset(), it->second.second->GetLength()});
  }
  return marks;
}

// Gives each test a library, a folder and a workbench of its own, and catches what the manager
// does besides returning a result: the texts of the information bar and the cursor at the moment
// an editor is made. Since gtest builds a new fixture for every test, files, editors and texts do
// not carry over.
class FavoritesUIManagerTest : public ::testing::Test {
 protected:
  FavoritesUIManagerTest() {
    SetFavoritesInfoBar([this](const std::u16string& text) { m_bar.push_back(text); });
    workbencheditors::RegisterTestEditor(
        kEditorId, [this](const sgutil::TMngPointer<appframework::IEditorInput>& input) {
          // Taken while the editor is being made, in the middle of the opening, because the cursor
          // has been put back by the time Open returns.
          m_cursorAtOpen = platform::GetCursor();
          return workbencheditors::Body(new CModelEditor(input));
        });
  }
  // The bar's function writes to m_bar through this, and a print handler may refer to locals of a
  // test that has ended. Both are replaced by empty functions before the members go.
  ~FavoritesUIManagerTest() override {
    SetFavoritesInfoBar({});
    SetFavoritesPrintHandler({});
  }
  // Opens a file of the test folder in the test editor. The language stays 0 wherever the opening
  // is meant to succeed.
  bool Open(const char* name, uint16_t language = 0) {
    return CFavoritesUIManager::GetInstance().OpenFavoriteFile(m_folder.Windows(name), language,
                                                               m_objects, kEditorId);
  }
  CModelEditor& Editor(std::size_t i) {
    return *workbencheditors::OpenTestEditors().at(i)->BodyAs<CModelEditor>();
  }
  // Reads the start from the reference in the editor's input and not from the highlight, so that
  // the tests can check the two separately. A reference without a place gives -1.
  int32_t EditorStart(std::size_t i) {
    return dynamic_cast<CResearchDocumentReferenceEditorInput*>(Editor(i).GetEditorInput().Get())
        ->GetDocumentReference()
        .GetTextStart();
  }

  // Editors name their documents in the interface's fonts.
  fenksystem::CConversionFENKSystem m_system;
  testenvironment::CTemporaryFolder m_folder;
  CFavoriteLibrary* m_library = new CFavoriteLibrary(kText);
  // Has to stay below m_library: members are initialised in the order of their declaration, and
  // this one is built from that pointer.
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_objects{
      new CFavoriteObjects(m_library)};
  std::vector<std::u16string> m_bar;
  platform::CursorHandle m_cursorAtOpen = platform::kNoCursor;
  // Ends first, with the editors over the objects above.
  workbencheditors::CTestWorkbench m_workbench;
};

// The text changes between creating and opening, so the start in the file is out of date. The
// first line grows by 18 characters, which moves "man that " from 25 to 43; the length of the
// stretch, also 18, stays as it was.
TEST_F(FavoritesUIManagerTest, AMovedFavoriteOpensAtItsNewPlaceAndASecondOpeningMovesTheHighlight) {
  const uint32_t start = PositionOf(kText, "man that ");
  ureapputil::CFavoriteFile created;
  created.Create(m_folder.Windows("Psalm.sgfav"), *m_library, 0, kFavoriteDocumentId, start, 18,
                 {});
  const std::string changed =
      "Psalm one of the first book\nBlessed is the man that walketh not\nAmen";
  m_library->SetText(changed);
  const auto moved = static_cast<int32_t>(PositionOf(changed, "man that "));

  // The wait cursor shows while the favorite opens, and goes after.
  const platform::CursorHandle before =
      platform::SetCursor(platform::LoadCursor(0, platform::kIdcArrow));
  ASSERT_TRUE(Open("Psalm.sgfav"));
  EXPECT_EQ(m_cursorAtOpen, platform::LoadCursor(0, platform::kIdcWait));
  // SetCursor returns the cursor it replaces, so this one call puts the former cursor back and
  // shows that the arrow had returned after the opening.
  EXPECT_EQ(platform::SetCursor(before), platform::LoadCursor(0, platform::kIdcArrow));
  ASSERT_EQ(workbencheditors::OpenTestEditors().size(), 1u);
  EXPECT_EQ(EditorStart(0), moved);
  EXPECT_EQ(Marks(Editor(0)), (std::vector<SMark>{{moved, 18}}));
  const std::string rewritten = m_folder.Get("Psalm.sgfav");
  // The start lies in the four bytes from offset 11. They are compared with moved as it lies in
  // memory, which shows that the new place was written back to the file and not just used for the
  // editor.
  EXPECT_EQ(rewritten.substr(11, 4), std::string(reinterpret_cast<const char*>(&moved), 4));
  EXPECT_EQ(static_cast<uint8_t>(rewritten[32]) & 0x01, 0);

  // The document is in front now: no second editor, one highlight, and the
  // file, up to date, is left alone.
  ASSERT_TRUE(Open("Psalm.sgfav"));
  EXPECT_EQ(workbencheditors::OpenTestEditors().size(), 1u);
  EXPECT_EQ(Marks(Editor(0)), (std::vector<SMark>{{moved, 18}}));
  EXPECT_EQ(m_folder.Get("Psalm.sgfav"), rewritten);
  EXPECT_TRUE(m_bar.empty());
}

// The document's editor is open but another one is in front: it is brought
// forward with the favorite marked in it, not left at its old highlight.
TEST_F(FavoritesUIManagerTest, AnEditorBehindTheActiveOneShowsTheFavoriteWhenBroughtForward) {
  const uint32_t first = PositionOf(kText, "Blessed");
  const uint32_t second = PositionOf(kText, "Amen");
  ureapputil::CFavoriteFile created;
  // The stretches run from 10 to 18 and from 46 to 50. They do not overlap, so a highlight left at
  // the first cannot pass for the second.
  created.Create(m_folder.Windows("first.sgfav"), *m_library, 0, kFavoriteDocumentId, first, 8, {});
  created.Create(m_folder.Windows("second.sgfav"), *m_library, 0, kFavoriteDocumentId, second, 4,
                 {});
  ASSERT_TRUE(Open("first.sgfav"));
  // Another document's editor comes in front.
  const ure::CDocumentTextReference other(7, 0, 9, 0, 0);
  // The reference carries the library id 9 that the provider answers, but another document, so
  // this input gets an editor of its own instead of the one already open.
  ASSERT_NE(workbencheditors::OpenTestEditor(
                sgutil::TMngPointer<appframework::IEditorInput>(
                    new CAnnotatedResearchDocumentReferenceEditorInput(m_objects, other)),
                kEditorId),
            nullptr);
  ASSERT_EQ(workbencheditors::OpenTestEditors().size(), 2u);

  ASSERT_TRUE(Open("second.sgfav"));
  // Still two: the editor behind was used again and no third one was made.
  EXPECT_EQ(workbencheditors::OpenTestEditors().size(), 2u);
  // Editor 0 is the one opened first. Its list holds a single mark, so the old one at 10 has to be
  // gone as well.
  EXPECT_EQ(Marks(Editor(0)), (std::vector<SMark>{{static_cast<int32_t>(second), 4}}));
}

// In front already but not to be updated (its document lost its index):
// the place the file holds is shown when it is one, never as a negative
// position.
TEST_F(FavoritesUIManagerTest, AFavoriteThatCannotBeUpdatedShowsOnlyAPlaceThatFits) {
  const uint32_t start = PositionOf(kText, "Blessed");
  ureapputil::CFavoriteFile created;
  created.Create(m_folder.Windows("a.sgfav"), *m_library, 0, kFavoriteDocumentId, start, 8, {});
  ASSERT_TRUE(Open("a.sgfav"));
  // Switched off only after the first opening, so that the rows start with the document in front
  // and a highlight of length 8 at 10.
  m_library->Publication().indexed = false;
  struct SRow {
    const char* name;
    uint32_t start;
    uint32_t length;
    std::vector<SMark> marks;
  };
  // The rows build on each other. The first one shortens the highlight from 8 to 4; the other two
  // must leave it alone, so they expect the first row's mark again and cannot run before it. In
  // the last row the length itself fits an int32_t, but the end does not: 10 + 0x7FFFFFFE is
  // 0x80000008, past 0x7FFFFFFF.
  const std::vector<SRow> rows = {
      {"a place inside", 10, 4, {{10, 4}}},
      {"a start past 2^31", 0x80000000, 4, {{10, 4}}},
      {"a length past 2^31", 10, 0x7FFFFFFE, {{10, 4}}},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::string bytes = m_folder.Get("a.sgfav");
    // Only the start at offset 11 and the length at 15 are overwritten, so b.sgfav differs from
    // the file that opened well in nothing but its place.
    std::memcpy(bytes.data() + 11, &row.start, 4);
    std::memcpy(bytes.data() + 15, &row.length, 4);
    m_folder.Put("b.sgfav", bytes);
    // False for the first row too, although its place is shown: a moved highlight does not make up
    // for the update that failed.
    EXPECT_FALSE(Open("b.sgfav"));
    EXPECT_EQ(workbencheditors::OpenTestEditors().size(), 1u);
    EXPECT_EQ(Marks(Editor(0)), row.marks);
  }
}

TEST_F(FavoritesUIManagerTest, AFavoriteWithoutAPlaceOrWithAnEmptyStretchMarksNothing) {
  ureapputil::CFavoriteFile created;
  // 0xFFFFFFFF is the start of a favorite without a place. Read as an int32_t it is the -1
  // expected from the editor below.
  created.Create(m_folder.Windows("bare.sgfav"), *m_library, 0, kFavoriteDocumentId, 0xFFFFFFFF, 0,
                 {});
  ASSERT_TRUE(Open("bare.sgfav"));
  EXPECT_EQ(EditorStart(0), -1);
  EXPECT_TRUE(Marks(Editor(0)).empty());
}

TEST_F(FavoritesUIManagerTest, FailuresEndInTheInformationBar) {
  ureapputil::CFavoriteFile created;
  created.Create(m_folder.Windows("Psalm 23.sgfav"), *m_library, 0, kFavoriteDocumentId, 0, 10, {});
  m_folder.Put("damaged.sgfav", "HLGS");
  // The length 19 is given because the bytes contain zeros; without it the string would end after
  // HLGS and repeat the damaged file. It reaches just to the end of the four bytes at offset 15.
  m_folder.Put("unknown.sgfav", std::string("HLGS\0\0\0\x39\x30\0\0\0\0\0\0\0\0\0\0", 19));
  EXPECT_FALSE(Open("Psalm 23.sgfav", 3));  // another library language
  EXPECT_FALSE(Open("damaged.sgfav"));
  EXPECT_FALSE(Open("missing.sgfav"));
  EXPECT_FALSE(Open("unknown.sgfav"));
  // What fails here is the opening, before any printing, so the fifth text below is the one for
  // opening.
  EXPECT_FALSE(CFavoritesUIManager::GetInstance().PrintFavoriteFile(
      m_folder.Windows("damaged.sgfav"), 0, m_objects, kEditorId));
  // One text for each failure, in the order of the calls, with the file's name stripped of folder
  // and extension.
  EXPECT_EQ(m_bar, (std::vector<std::u16string>{
                       u"Favorit konnte nicht geöffnet werden: Psalm 23",
                       u"Favorit konnte nicht geöffnet werden: damaged",
                       u"Favorit konnte nicht geöffnet werden: missing",
                       u"Favorit konnte nicht geöffnet werden: unknown",
                       u"Favorit konnte nicht geöffnet werden: damaged",
                   }));
  EXPECT_TRUE(workbencheditors::OpenTestEditors().empty());
}

// Printing a favorite opens it and runs the print handler on the editor
// that shows it; a favorite nothing printed is reported, never answered as
// printed.
TEST_F(FavoritesUIManagerTest, PrintingAFavoriteRunsThePrintHandlerOnItsEditor) {
  ureapputil::CFavoriteFile created;
  created.Create(m_folder.Windows("Psalm.sgfav"), *m_library, 0, kFavoriteDocumentId,
                 PositionOf(kText, "Blessed"), 8, {});
  const auto print = [this] {
    return CFavoritesUIManager::GetInstance().PrintFavoriteFile(m_folder.Windows("Psalm.sgfav"), 0,
                                                                m_objects, kEditorId);
  };
  std::vector<appframework::IAdaptable*> printed;
  SetFavoritesPrintHandler([&printed](appframework::IAdaptable& editor) {
    printed.push_back(&editor);
    return true;
  });
  EXPECT_TRUE(print());
  ASSERT_EQ(printed.size(), 1u);
  // The handler receives the workbench's editor and not the CModelEditor inside it. Both sides are
  // IAdaptable pointers, so the same base of the same object is compared.
  EXPECT_EQ(printed[0],
            static_cast<appframework::IAdaptable*>(workbencheditors::OpenTestEditors().at(0)));
  EXPECT_TRUE(m_bar.empty());

  // A handler that declines or throws, and none at all.
  SetFavoritesPrintHandler([](appframework::IAdaptable&) { return false; });
  EXPECT_FALSE(print());
  SetFavoritesPrintHandler(
      [](appframework::IAdaptable&) -> bool { throw std::runtime_error("x"); });
  // The exception must end inside PrintFavoriteFile and count as a refusal; if it came through,
  // the test would fail here.
  EXPECT_FALSE(print());
  SetFavoritesPrintHandler({});
  EXPECT_FALSE(print());
  // Three failures, one text each. They speak of printing, because the favorite itself could be
  // opened every time.
  EXPECT_EQ(m_bar, std::vector<std::u16string>(3, u"Favorit konnte nicht gedruckt werden: Psalm"));
}

}  // namespace
}  // namespace favoritesuimanager_test
}  // namespace ureappframework::favorites
