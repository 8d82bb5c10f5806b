/*
 * Keeps a list of locations, a parallel list of editor records and a map from editors to entry
 * indexes in step with one another. Marking a place appends an entry and makes it the current one.
 * Navigating saves the place being left, finds or opens the target's editor, restores the place
 * and then moves the current index. While that runs, m_navigating makes marks, activations and
 * nested navigations return at once, so the events it causes do not add entries. Menu actions hold
 * a weak pointer to the history and post their navigation to the display.
 */
#include "appframework/workbench/navigationhistory.h"

#include <stdexcept>

#include "appframework/parts/navigationlocation.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/openeditorrunner.h"

namespace appframework::internal {

namespace {

// An editor without a site gives an empty id, which is stored in its record like any other.
std::u16string NavHistoryEditorId(IEditorPart* editor) {
  const sgutil::TMngPointer<IWorkbenchPartSite> site = editor->GetSite();
  return site.Get() != nullptr ? site->GetId() : std::u16string();
}

// Ends a navigation on every path, also when opening an editor throws, so
// that later marks are recorded and the page's updates come back.
class CNavHistoryNavigationScope {
 public:
  // Binds to the history's own flag, so the destructor resets the very flag that marks and
  // navigations test.
  CNavHistoryNavigationScope(bool& navigating, INavigationHistoryPage* page)
      : m_navigating(navigating), m_page(page) {
    m_navigating = true;
  }
  // The order matters. The deferral is given back first and the flag is cleared next; the page is
  // told last, so that CanBackward and CanForward then answer from the active index and no longer
  // from the target.
  ~CNavHistoryNavigationScope() {
    if (m_deferred) m_page->DeferUpdates(true);
    m_navigating = false;
    m_page->NavigationHistoryChanged();
  }
  CNavHistoryNavigationScope(const CNavHistoryNavigationScope&) = delete;
  CNavHistoryNavigationScope& operator=(const CNavHistoryNavigationScope&) = delete;
  // The flag is set after the page call returns: if that call throws, the destructor does not end
  // a deferral that never began.
  void Defer() {
    m_page->DeferUpdates(false);
    m_deferred = true;
  }

 private:
  bool& m_navigating;
  INavigationHistoryPage* m_page;
  bool m_deferred = false;
};

}  // namespace

uint32_t CNavigationHistory::CNavigateHistoryRunner::Run() {
  // Queued: whoever chose the place is not waiting for a failure.
  try {
    // The lock fails once the history is destroyed, as m_alive goes with it. It guards the
    // pointer's cell and does not keep the history itself alive.
    if (const std::shared_ptr<CNavigationHistory*> history = m_history.lock())
      (*history)->NavigateBy(m_offset, true);
  } catch (...) {
    ext::ShowRunnerFailure();
  }
  return 0;
}

// GetLocationAt throws for an offset without an entry, so no action comes into being for one. The
// text is read once here, while the offset is applied to whatever entry is current when the runner
// runs.
CNavigationHistory::CNavigationAction::CNavigationAction(CNavigationHistory* history,
                                                         int32_t offset)
    : m_history(history->m_alive), m_offset(offset) {
  SetText(history->GetLocationAt(offset)->GetText());
  SetId(u"navigationAction");
  SetActionDefinitionId(u"navigationAction");
  SetEnabled(true);
}

void CNavigationHistory::CNavigationAction::Run() {
  const std::shared_ptr<CNavigationHistory*> history = m_history.lock();
  if (history == nullptr) return;
  CDisplay* display = CDisplay::GetDefault();
  if (display == nullptr) return;
  display->RunLater(
      sgutil::TMngPointer<sgutil::CThread>(new CNavigateHistoryRunner(*history, m_offset)));
}

bool CNavigationHistory::CClearHistoryAction::IsEnabled() const {
  const std::shared_ptr<CNavigationHistory*> history = m_history.lock();
  return history != nullptr && (*history)->GetSize() > 0;
}

void CNavigationHistory::CClearHistoryAction::Run() {
  if (const std::shared_ptr<CNavigationHistory*> history = m_history.lock()) (*history)->Clear();
}

sgutil::TMngPointer<IAction> CNavigationHistory::CreateClearHistoryAction() {
  return sgutil::TMngPointer<IAction>(new CClearHistoryAction(this));
}

sgutil::TMngPointer<IAction> CNavigationHistory::CreateNavigationAction(int32_t offset) {
  return sgutil::TMngPointer<IAction>(new CNavigationAction(this, offset));
}

CNavigationHistory::~CNavigationHistory() = default;

// Two index values mean "no current entry": -1, and GetSize() after an editor without entries was
// activated. Both give an empty result.
sgutil::TMngPointer<INavigationLocation> CNavigationHistory::GetCurrentLocation() {
  if (m_activeIndex < 0 || m_activeIndex >= GetSize()) return {};
  return m_locations[static_cast<size_t>(m_activeIndex)];
}

// The current entry wins over the map, because one editor may have several entries. With entries 2
// and 7 and current index 2 the answer is 2, although the map may hold 7. An index past the end
// still falls through to the map.
int32_t CNavigationHistory::IndexOf(const IEditorPart* editor) const {
  if (m_activeIndex == -1) return -1;
  if (m_activeIndex >= 0 && m_activeIndex < GetSize() &&
      m_records[static_cast<size_t>(m_activeIndex)].editor == editor) {
    return m_activeIndex;
  }
  const auto it = m_latestIndex.find(editor);
  return it != m_latestIndex.end() ? it->second : -1;
}

// Without a current entry nothing is found, so MarkLocation then appends without trying to merge.
sgutil::TMngPointer<INavigationLocation> CNavigationHistory::FindLocationOf(
    const IEditorPart* editor) const {
  if (m_activeIndex < 0 || m_activeIndex >= GetSize()) return {};
  if (m_records[static_cast<size_t>(m_activeIndex)].editor == editor)
    return m_locations[static_cast<size_t>(m_activeIndex)];
  for (size_t i = 0; i < m_records.size(); ++i) {
    if (m_records[i].editor == editor) return m_locations[i];
  }
  return {};
}

// Cuts the tail of both lists and removes map entries that would point past the new end. With 5
// entries and first = 3, entries 3 and 4 are disposed of and dropped.
void CNavigationHistory::DropFrom(int32_t first) {
  for (int32_t i = first; i < GetSize(); ++i) m_locations[static_cast<size_t>(i)]->Dispose();
  m_locations.resize(static_cast<size_t>(first));
  m_records.resize(static_cast<size_t>(first));
  std::erase_if(m_latestIndex, [first](const auto& entry) { return entry.second >= first; });
}

// Needs a non-empty list. Since the front entry goes, every stored index moves down by one: a map
// value of 5 becomes 4, and a value of 0 named the dropped entry and is erased.
void CNavigationHistory::DropOldest() {
  m_locations.front()->Dispose();
  m_locations.erase(m_locations.begin());
  m_records.erase(m_records.begin());
  if (m_activeIndex > 0) --m_activeIndex;
  if (m_targetIndex > 0) --m_targetIndex;
  for (auto it = m_latestIndex.begin(); it != m_latestIndex.end();) {
    if (it->second == 0) {
      it = m_latestIndex.erase(it);
    } else {
      --it->second;
      ++it;
    }
  }
}

void CNavigationHistory::MarkLocation(IEditorPart* editor) {
  if (editor == nullptr || m_navigating) return;
  sgutil::TMngPointer<INavigationLocation> location;
  if (auto* provider = dynamic_cast<INavigationLocationProvider*>(editor)) {
    location = provider->CreateNavigationLocation();
  } else {
    location = CDefaultNavigationLocationProvider(editor).CreateNavigationLocation();
  }
  if (location.Get() == nullptr) return;
  const sgutil::TMngPointer<INavigationLocation> reference = FindLocationOf(editor);
  // After a merge the existing entry stands for both places. The new location was never listed, so
  // it is disposed of here.
  if (reference.Get() != nullptr && location->MergeInto(reference.Get())) {
    location->Dispose();
    return;
  }
  if (m_page->ReusesEditors())
    DropFrom(m_activeIndex + 1 < 0 ? 0 : std::min(m_activeIndex + 1, GetSize()));
  // Both lists grow together; an entry's location and record share one index.
  m_locations.push_back(location);
  m_records.push_back({editor->GetEditorInput(), NavHistoryEditorId(editor), editor});
  // The 1001st entry pushes out the first. The active index is computed afterwards, so it becomes
  // 999 and not 1000.
  if (GetSize() > kMaxEntries) DropOldest();
  m_activeIndex = GetSize() - 1;
  m_latestIndex[editor] = m_activeIndex;
  m_page->NavigationHistoryChanged();
}

// During a navigation the active index still names the entry being left, so the target answers
// instead. An index past the end counts as having entries behind it and none ahead.
bool CNavigationHistory::CanBackward() {
  return m_navigating ? m_targetIndex > 0 : m_activeIndex > 0;
}

bool CNavigationHistory::CanForward() {
  return m_navigating ? m_targetIndex < GetSize() - 1 : m_activeIndex < GetSize() - 1;
}

void CNavigationHistory::Backward() { NavigateBy(-1); }

void CNavigationHistory::Forward() { NavigateBy(1); }

sgutil::TMngPointer<INavigationLocation> CNavigationHistory::GetLocationAt(int32_t offset) {
  // Added in 64 bits, so that a large offset cannot overflow before the range check.
  const int64_t index = static_cast<int64_t>(m_activeIndex) + offset;
  if (index < 0 || index >= GetSize())
    throw std::out_of_range("CNavigationHistory: no entry at that offset");
  return m_locations[static_cast<size_t>(index)];
}

void CNavigationHistory::NavigateBy(int32_t offset, bool fromRunner) {
  if (m_navigating) return;
  const int64_t target64 = static_cast<int64_t>(m_activeIndex) + offset;
  if (target64 < 0 || target64 >= GetSize()) return;
  const auto target = static_cast<int32_t>(target64);
  // Entries may go while the editor is found or opened; hold both.
  const sgutil::TMngPointer<INavigationLocation> current = GetCurrentLocation();
  // The place being left is taken before another editor is shown or activated.
  if (current.Get() != nullptr) current->Update();
  const sgutil::TMngPointer<INavigationLocation> targetLocation =
      m_locations[static_cast<size_t>(target)];
  const CEditorRecord record = m_records[static_cast<size_t>(target)];
  const sgutil::TMngPointer<IEditorInput> currentInput =
      current.Get() != nullptr ? current->GetInput() : sgutil::TMngPointer<IEditorInput>();
  // Compares the input objects by address, not by equality.
  const bool sameInput = currentInput.Get() != nullptr && currentInput.Get() == record.input.Get();

  sgutil::TMngPointer<IEditorPart> editor;
  if (sameInput) {
    editor = m_page->FindEditor(currentInput.Get());
  } else {
    // The remembered pointer may be out of date, so the page confirms that it is still an open
    // editor before it is used; otherwise the input decides.
    if (record.editor != nullptr) editor = m_page->LookupEditor(record.editor);
    if (editor.Get() == nullptr && record.input.Get() != nullptr)
      editor = m_page->FindEditor(record.input.Get());
  }
  if (editor.Get() != nullptr) m_records[static_cast<size_t>(target)].editor = editor.Get();

  {
    // Starts before the editor is shown, activated or opened, so that marks and activations set
    // off by those calls are ignored.
    CNavHistoryNavigationScope scope(m_navigating, m_page);
    m_targetIndex = target;
    if (editor.Get() != nullptr) {
      if (auto* show = dynamic_cast<IShowEditorInput*>(editor.Get()))
        show->ShowEditorInput(record.input);
      m_page->Activate(editor.Get());
    } else {
      scope.Defer();
      editor = m_page->OpenEditorForHistory(record.input, record.editorId);
      // Opening may have shortened the list, so the index is tested again before the record is
      // written.
      if (target < GetSize() && editor.Get() != nullptr)
        m_records[static_cast<size_t>(target)].editor = editor.Get();
    }
    targetLocation->RestoreLocation();
    // The active index still names the entry being left here; it moves further down.
    if (fromRunner && current.Get() != nullptr && m_activeIndex >= 0 && m_activeIndex < GetSize() &&
        m_records[static_cast<size_t>(m_activeIndex)].editor != nullptr) {
      current->Update();
    }
    // Opening may have changed the list (a closed editor leaves it alone,
    // but a page may mark while it opens): keep the index inside it.
    m_activeIndex = std::min(target, GetSize() - 1);
    if (editor.Get() != nullptr) m_latestIndex[editor.Get()] = m_activeIndex;
  }
  m_targetIndex = -1;
}

void CNavigationHistory::RemoveEditor(IEditorPart* editor) {
  if (m_locations.empty()) return;
  const int32_t index = IndexOf(editor);
  if (index < 0 || index >= GetSize()) return;
  // Taken while the editor still exists, so that a later return can reopen it at its last place.
  m_locations[static_cast<size_t>(index)]->Update();
  for (auto& record : m_records) {
    if (record.editor == editor) record.editor = nullptr;
  }
  m_latestIndex.erase(editor);
  // A running navigation sets the active index itself when it finishes.
  if (m_navigating || index != m_activeIndex) return;
  // Looks for an entry with an open editor, first after the closed one and then from the front.
  // With the closed one at 2 and open ones at 0 and 4, entry 4 becomes current; with none, the
  // index goes past the end.
  int32_t next = -1;
  for (int32_t i = index + 1; i < GetSize() && next < 0; ++i) {
    if (m_records[static_cast<size_t>(i)].editor != nullptr) next = i;
  }
  for (int32_t i = 0; i < index && next < 0; ++i) {
    if (m_records[static_cast<size_t>(i)].editor != nullptr) next = i;
  }
  m_activeIndex = next >= 0 ? next : GetSize();
  m_page->NavigationHistoryChanged();
}

void CNavigationHistory::EditorActivated(IEditorPart* editor) {
  if (m_navigating) return;
  int32_t index = IndexOf(editor);
  // An editor without entries leaves no current entry, past the end: Back
  // then returns to the newest place, and a place marked in this editor is
  // added after the others. Going to -1 instead would disable Back and make
  // the next mark drop every entry as "ahead" of the current one.
  if (index < 0) index = GetSize();
  if (index != m_activeIndex) {
    m_activeIndex = index;
    m_page->NavigationHistoryChanged();
  }
}

// The disposed locations stay in the list; Clear is what empties it.
void CNavigationHistory::DisposeLocations() {
  for (const auto& location : m_locations) location->Dispose();
}

void CNavigationHistory::Clear() {
  // Set while the locations are disposed of, so that a mark made meanwhile is ignored.
  m_navigating = true;
  DisposeLocations();
  m_locations.clear();
  m_records.clear();
  m_activeIndex = -1;
  m_targetIndex = -1;
  m_latestIndex.clear();
  m_navigating = false;
  // Told after the flag is cleared: with index -1 and size 0, both directions then report false.
  m_page->NavigationHistoryChanged();
}

}  // namespace appframework::internal
