// The navigation history over a recording page: marks, the forward part a
// new mark drops, Back and Forward with reopening, closing and activating
// editors, clearing, failed navigations and the cap on entries.

#include "appframework/workbench/navigationhistory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "partfakes.h"

namespace appframework::navhistorytest {
namespace {

// Equality is identity: two inputs are different even though they share the same name, so each
// editor opened by the fixture has an input of its own.
class CInput : public IEditorInput {
 public:
  bool Equals(IEditorInput* other) override { return other == this; }
  bool Exists() override { return true; }
  std::u16string GetName() override { return u"Ort"; }
  std::u16string GetToolTipText() override { return GetName(); }
  void* GetAdapter(const std::type_info&) override { return nullptr; }
};

// A place that never merges; restoring records its number.
class CLocation : public INavigationLocation {
 public:
  // The vector is borrowed, not owned, and must outlive the location, since restoring appends to
  // it.
  CLocation(sgutil::TMngPointer<IEditorInput> input, int number, std::vector<int>* restored)
      : m_input(std::move(input)), m_number(number), m_restored(restored) {}
  void Dispose() override { ++disposals; }
  sgutil::TMngPointer<IEditorInput> GetInput() override { return m_input; }
  std::u16string GetText() override {
    // Shows the last digit alone, so place 12 reads "place 2"; texts tell places apart just within
    // 0 to 9.
    return u"place " + std::u16string(1, static_cast<char16_t>(u'0' + m_number % 10));
  }
  // Refusing to merge keeps successive marks of one editor as separate entries, which the sizes
  // expected below depend on.
  bool MergeInto(INavigationLocation*) override { return false; }
  void ReleaseState() override {}
  void RestoreLocation() override { m_restored->push_back(m_number); }
  void RestoreState(IMemento*) override {}
  void SaveState(IMemento*) override {}
  void SetInput(const sgutil::TMngPointer<IEditorInput>& input) override { m_input = input; }
  void Update() override {}
  int disposals = 0;

 private:
  sgutil::TMngPointer<IEditorInput> m_input;
  int m_number;
  std::vector<int>* m_restored;
};

// An editor whose current position is a plain number. A location copies that number when it is
// created, so changing it afterwards leaves earlier marks as they were.
class CEditor : public partfakes::CFakeEditorPart, public INavigationLocationProvider {
 public:
  CEditor(sgutil::TMngPointer<IEditorInput> input, std::vector<int>* restored)
      : CFakeEditorPart(u"editor"), m_input(std::move(input)), m_restored(restored) {}
  sgutil::TMngPointer<IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<INavigationLocation> CreateEmptyNavigationLocation() override { return {}; }
  sgutil::TMngPointer<INavigationLocation> CreateNavigationLocation() override {
    return sgutil::TMngPointer<INavigationLocation>(new CLocation(m_input, place, m_restored));
  }
  int place = 0;

 private:
  sgutil::TMngPointer<IEditorInput> m_input;
  std::vector<int>* m_restored;
};

// Stands in for the workbench page and records what the history asks of it. The open list owns the
// editors, and removing one from it is what closing means here.
class CPage : public INavigationHistoryPage {
 public:
  // Compares addresses of inputs, so a reopened editor is found again because it was given the
  // same input object. An empty pointer means that no open editor has it.
  sgutil::TMngPointer<IEditorPart> FindEditor(IEditorInput* input) override {
    for (const auto& editor : open) {
      if (editor->GetEditorInput().Get() == input) return editor;
    }
    return {};
  }
  // Compares the pointer without following it, so the question whether an editor is still open can
  // be asked even for one that is gone.
  sgutil::TMngPointer<IEditorPart> LookupEditor(const IEditorPart* editor) override {
    for (const auto& candidate : open) {
      if (candidate.Get() == editor) return candidate;
    }
    return {};
  }
  sgutil::TMngPointer<IEditorPart> OpenEditorForHistory(
      const sgutil::TMngPointer<IEditorInput>& input, const std::u16string&) override {
    // Counted before the failure switch is tested, so a failed attempt counts as well.
    ++opened;
    if (failOpening) throw std::runtime_error("no editor");
    sgutil::TMngPointer<IEditorPart> editor(new CEditor(input, restored));
    // The new editor joins the open list, so a later search for this input finds it and opens no
    // second one.
    open.push_back(editor);
    return editor;
  }
  void Activate(IWorkbenchPart* part) override { activated.push_back(part); }
  // A start adds one and an end takes one away; zero after a navigation shows that the calls were
  // balanced.
  void DeferUpdates(bool end) override { deferral += end ? -1 : 1; }
  bool ReusesEditors() override { return reuse; }
  void NavigationHistoryChanged() override { ++changes; }

  std::vector<sgutil::TMngPointer<IEditorPart>> open;
  std::vector<IWorkbenchPart*> activated;
  std::vector<int>* restored = nullptr;
  int opened = 0;
  int deferral = 0;
  int changes = 0;
  bool reuse = true;
  bool failOpening = false;
};

class NavigationHistoryTest : public ::testing::Test {
 protected:
  // Editors the page reopens write to the same record as those the fixture opens.
  NavigationHistoryTest() { page.restored = &restored; }

  CEditor* Open() {
    sgutil::TMngPointer<IEditorPart> editor(
        new CEditor(sgutil::TMngPointer<IEditorInput>(new CInput), &restored));
    page.open.push_back(editor);
    // The raw pointer is borrowed from the page's open list; do not use it after Close.
    return dynamic_cast<CEditor*>(editor.Get());
  }
  // The place has to be set first, because marking makes the editor create a location from it.
  void Mark(CEditor* editor, int place) {
    editor->place = place;
    history.MarkLocation(editor);
  }
  void Close(CEditor* editor) {
    // The history is told while the editor still exists; the page lets go of it afterwards.
    history.RemoveEditor(editor);
    std::erase_if(page.open, [editor](const auto& open) { return open.Get() == editor; });
  }

  std::vector<int> restored;
  CPage page;
  // Declared last and so destroyed first: the history points to the page, and the page to the
  // restored list.
  internal::CNavigationHistory history{&page};
};

TEST_F(NavigationHistoryTest, ANewMarkDropsTheForwardPartOnlyWhenEditorsAreReused) {
  for (const bool reuse : {true, false}) {
    SCOPED_TRACE(reuse);
    // Each round gets a fresh history over the shared page, so the entries of the first round
    // cannot affect the second.
    internal::CNavigationHistory local(&page);
    page.reuse = reuse;
    CEditor* editor = Open();
    for (int place = 0; place < 3; ++place) {
      editor->place = place;
      local.MarkLocation(editor);
    }
    ASSERT_EQ(local.GetSize(), 3);
    EXPECT_EQ(local.GetActiveIndex(), 2);
    local.Backward();
    EXPECT_EQ(local.GetActiveIndex(), 1);
    EXPECT_EQ(restored.back(), 1);
    editor->place = 7;
    local.MarkLocation(editor);
    // After going back, entry 1 of places 0, 1, 2 is current. Marking 7 with reuse drops place 2
    // and leaves 0, 1, 7, which is three; without reuse it is appended to give 0, 1, 2, 7, which
    // is four.
    EXPECT_EQ(local.GetSize(), reuse ? 3 : 4);
    EXPECT_EQ(local.GetActiveIndex(), local.GetSize() - 1);
    EXPECT_FALSE(local.CanForward());
    restored.clear();
  }
}

TEST_F(NavigationHistoryTest, BackAndForwardReopenClosedEditorsAndIgnoreMarksWhileNavigating) {
  CEditor* first = Open();
  Mark(first, 1);
  CEditor* second = Open();
  Mark(second, 2);
  // Closing an editor that is not current moves nothing, and its entry stays so that Back can
  // return to it.
  Close(first);
  EXPECT_EQ(history.GetActiveIndex(), 1);

  history.Backward();
  EXPECT_EQ(page.opened, 1);  // the closed editor came back for its input
  EXPECT_EQ(page.deferral, 0);
  EXPECT_EQ(restored, (std::vector<int>{1}));
  EXPECT_EQ(history.GetActiveIndex(), 0);
  EXPECT_TRUE(history.CanForward());

  history.Forward();
  EXPECT_EQ(page.opened, 1);  // the second is still open: only activated
  ASSERT_FALSE(page.activated.empty());
  EXPECT_EQ(page.activated.back(), static_cast<IWorkbenchPart*>(second));
  EXPECT_EQ(restored, (std::vector<int>{1, 2}));
  // Still two entries: opening and activating editors during navigation has added no marks.
  EXPECT_EQ(history.GetSize(), 2);
}

TEST_F(NavigationHistoryTest, ClosingTheCurrentEditorMovesToAnOpenEntryElsePastTheEnd) {
  CEditor* a = Open();
  CEditor* b = Open();
  // The entries are now a at 0, b at 1 and a at 2, so b's entry has a neighbour of an open editor
  // on each side.
  Mark(a, 0);
  Mark(b, 1);
  Mark(a, 2);
  history.EditorActivated(b);
  EXPECT_EQ(history.GetActiveIndex(), 1);
  Close(b);
  EXPECT_EQ(history.GetActiveIndex(), 2);  // the next entry of an open editor
  Close(a);
  EXPECT_EQ(history.GetActiveIndex(), 3);  // none left: no current entry
  EXPECT_EQ(history.GetCurrentLocation().Get(), nullptr);
  // Entries of closed editors remain and can be reopened, so Back stays available with no editor
  // open.
  EXPECT_TRUE(history.CanBackward());
}

TEST_F(NavigationHistoryTest,
       ActivatingAnEditorWithoutEntriesLeavesNoCurrentEntryAndKeepsTheOthers) {
  CEditor* a = Open();
  for (int place = 0; place < 3; ++place) Mark(a, place);
  CEditor* other = Open();
  history.EditorActivated(other);
  // The three entries have indexes 0 to 2, so 3 stands for no current entry while the others are
  // kept.
  EXPECT_EQ(history.GetActiveIndex(), 3);  // past the end
  EXPECT_EQ(history.GetCurrentLocation().Get(), nullptr);
  EXPECT_TRUE(history.CanBackward());
  EXPECT_FALSE(history.CanForward());
  // A place marked there comes after the others, and Back leads to the
  // newest place of the first editor.
  Mark(other, 7);
  EXPECT_EQ(history.GetSize(), 4);
  EXPECT_EQ(history.GetActiveIndex(), 3);
  history.Backward();
  EXPECT_EQ(restored, (std::vector<int>{2}));
  // The editor now has an entry of its own, so activating it makes that entry current instead of
  // moving past the end.
  history.EditorActivated(other);
  EXPECT_EQ(history.GetActiveIndex(), 3);
}

TEST_F(NavigationHistoryTest, AfterClearBackIsDisabledAndOutOfRangeOffsetsDoNothing) {
  CEditor* a = Open();
  for (int place = 0; place < 3; ++place) Mark(a, place);
  // Made while the history has entries and run after it was cleared, as a stale menu choice would
  // be. Its offset counts from the current entry: from index 2, -2 is place 0, while +1 would be
  // index 3 and throws.
  internal::CNavigationHistory::CNavigateHistoryRunner runner(&history, -2);
  EXPECT_THROW(history.GetLocationAt(1), std::out_of_range);
  EXPECT_EQ(history.GetLocationAt(-2)->GetText(), u"place 0");
  const int changes = page.changes;
  history.Clear();
  EXPECT_GT(page.changes, changes);  // the commands hear of it
  EXPECT_FALSE(history.CanBackward());
  EXPECT_FALSE(history.CanForward());
  history.Backward();
  runner.Run();
  // Neither Back nor the old runner may restore anything from a cleared history.
  EXPECT_TRUE(restored.empty());
  EXPECT_EQ(history.GetSize(), 0);
}

TEST_F(NavigationHistoryTest, AFailedNavigationLeavesTheHistoryUsable) {
  CEditor* a = Open();
  Mark(a, 0);
  CEditor* b = Open();
  Mark(b, 1);
  Close(a);
  page.failOpening = true;
  // Back needs the closed editor, whose opening fails. The exception reaches the caller, yet the
  // deferral begun on the page must have been ended.
  EXPECT_THROW(history.Backward(), std::runtime_error);
  EXPECT_EQ(page.deferral, 0);
  // Marks are ignored during navigation, so this one being recorded shows that the failed attempt
  // also ended that state.
  Mark(b, 5);
  // The size is given as a lower bound, so the test does not fix which entry is current after the
  // failure.
  EXPECT_GE(history.GetSize(), 2);
  EXPECT_EQ(history.GetActiveIndex(), history.GetSize() - 1);
}

TEST_F(NavigationHistoryTest, TheHistoryKeepsTheNewestThousandEntries) {
  CEditor* a = Open();
  for (int place = 0; place < 1500; ++place) Mark(a, place);
  EXPECT_EQ(history.GetSize(), internal::CNavigationHistory::kMaxEntries);
  // Of places 0 to 1499 the newest thousand, 500 to 1499, remain. Index 999 holds 1499, so Back
  // restores 1498; the current index has to follow as old entries fall off the front.
  EXPECT_EQ(history.GetActiveIndex(), 999);
  EXPECT_TRUE(history.CanBackward());
  history.Backward();
  EXPECT_EQ(restored, (std::vector<int>{1498}));
}

}  // namespace
}  // namespace appframework::navhistorytest
