#pragma once
// CNavigationHistory: a page's list of places in its editors, oldest first,
// with a current entry that Backward and Forward move. Editors mark their
// present place; navigating to an entry finds the entry's editor again (or
// reopens it for the entry's input) and restores the place there. Each
// entry remembers the input and editor id it was marked in, so that closed
// editors can come back. The history keeps at most kMaxEntries entries: the
// oldest go first. User-interface thread only.
//
// The page is reached through INavigationHistoryPage (not owned; it
// outlives the history). Editors are referred to by plain pointer;
// RemoveEditor forgets one before it goes.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appframework/actions/workbenchaction.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/workbench/navigationlocation.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/threads/thread.h"

namespace appframework {

// What the history asks of its page.
class INavigationHistoryPage {
 public:
  virtual ~INavigationHistoryPage() = default;
  // The open editor whose input equals the input, made when needed; empty
  // when none.
  virtual sgutil::TMngPointer<IEditorPart> FindEditor(IEditorInput* input) = 0;
  // The page's open editor that is this object; empty when it is closed.
  virtual sgutil::TMngPointer<IEditorPart> LookupEditor(const IEditorPart* editor) = 0;
  // Opens (and activates) an editor for the input without looking for an
  // open one; what opening throws passes on.
  virtual sgutil::TMngPointer<IEditorPart> OpenEditorForHistory(
      const sgutil::TMngPointer<IEditorInput>& input, const std::u16string& editorId) = 0;
  virtual void Activate(IWorkbenchPart* part) = 0;
  // false: one more deferral; true: one less.
  virtual void DeferUpdates(bool end) = 0;
  // The "REUSE_OPEN_EDITORS_BOOLEAN" setting: a new mark drops the entries
  // ahead of the current one.
  virtual bool ReusesEditors() = 0;
  // The history's Backward and Forward states changed.
  virtual void NavigationHistoryChanged() = 0;
};

namespace internal {

class CNavigationHistory {
 public:
  static constexpr int32_t kMaxEntries = 1000;

  // Navigates the history by a fixed offset when it runs; posted by the
  // drop-down entries of the history commands. An offset that no longer
  // names an entry, or a history that is gone by then, does nothing.
  class CNavigateHistoryRunner : public sgutil::CThread {
   public:
    CNavigateHistoryRunner(CNavigationHistory* history, int32_t offset)
        : sgutil::CThread(1), m_history(history->m_alive), m_offset(offset) {}
    uint32_t Run() override;

   private:
    std::weak_ptr<CNavigationHistory*> m_history;
    int32_t m_offset;
  };

  // A drop-down entry of the history commands: the place at a fixed offset
  // from the current one, shown with that place's text. Run posts a
  // CNavigateHistoryRunner to the default display, so the history moves
  // once the menu is gone. The action may outlive the history: it then
  // does nothing.
  class CNavigationAction : public ext::CWorkbenchAction {
   public:
    // Throws std::out_of_range when the offset names no entry.
    CNavigationAction(CNavigationHistory* history, int32_t offset);
    void Run() override;
    int32_t GetOffset() const { return m_offset; }

   private:
    std::weak_ptr<CNavigationHistory*> m_history;
    int32_t m_offset;
  };

  // Empties the history; enabled while it has entries.
  class CClearHistoryAction : public ext::CWorkbenchAction {
   public:
    explicit CClearHistoryAction(CNavigationHistory* history) : m_history(history->m_alive) {}
    bool IsEnabled() const override;
    void Run() override;

   private:
    std::weak_ptr<CNavigationHistory*> m_history;
  };

  explicit CNavigationHistory(INavigationHistoryPage* page) : m_page(page) {}
  // Releases the locations without disposing of them.
  virtual ~CNavigationHistory();
  CNavigationHistory(const CNavigationHistory&) = delete;
  CNavigationHistory& operator=(const CNavigationHistory&) = delete;

  // Empty when there is no current entry.
  virtual sgutil::TMngPointer<INavigationLocation> GetCurrentLocation();
  virtual std::vector<sgutil::TMngPointer<INavigationLocation>> GetLocations() {
    return m_locations;
  }
  // Records the editor's present place, unless a navigation runs or the
  // place merges into the editor's latest entry.
  virtual void MarkLocation(IEditorPart* editor);
  virtual bool CanBackward();
  virtual void Backward();
  virtual bool CanForward();
  virtual void Forward();
  virtual sgutil::TMngPointer<IAction> CreateClearHistoryAction();
  // Throws std::out_of_range when the offset names no entry.
  sgutil::TMngPointer<IAction> CreateNavigationAction(int32_t offset);

  // The location at the current index plus the offset; throws
  // std::out_of_range when there is none. For the drop-down entries.
  sgutil::TMngPointer<INavigationLocation> GetLocationAt(int32_t offset);
  // Navigates by the offset; nothing when it names no entry. What opening
  // an editor throws passes on with the history usable again.
  void NavigateBy(int32_t offset, bool fromRunner = false);
  int32_t GetSize() const { return static_cast<int32_t>(m_locations.size()); }
  int32_t GetActiveIndex() const { return m_activeIndex; }
  void RemoveEditor(IEditorPart* editor);
  // The editor's latest entry becomes the current one; an editor without
  // entries leaves no current entry (the index goes past the end).
  void EditorActivated(IEditorPart* editor);
  // Disposes of every location.
  void DisposeLocations();
  // Disposes of and drops every entry; Back and Forward are disabled after.
  void Clear();

 private:
  struct CEditorRecord {
    sgutil::TMngPointer<IEditorInput> input;
    std::u16string editorId;
    IEditorPart* editor = nullptr;
  };

  int32_t IndexOf(const IEditorPart* editor) const;
  sgutil::TMngPointer<INavigationLocation> FindLocationOf(const IEditorPart* editor) const;
  void DropFrom(int32_t first);
  void DropOldest();

  INavigationHistoryPage* m_page;
  std::vector<sgutil::TMngPointer<INavigationLocation>> m_locations;
  int32_t m_activeIndex = -1;
  bool m_navigating = false;
  int32_t m_targetIndex = -1;
  std::vector<CEditorRecord> m_records;
  std::map<const IEditorPart*, int32_t> m_latestIndex;
  // Lets actions and posted runners find out whether the history is gone.
  std::shared_ptr<CNavigationHistory*> m_alive = std::make_shared<CNavigationHistory*>(this);
};

}  // namespace internal
}  // namespace appframework
