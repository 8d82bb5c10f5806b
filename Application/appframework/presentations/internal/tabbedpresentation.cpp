/*
 * Shows a stack's parts as tabs of a document tab control, with the current part placed under the
 * strip. Control runs two ways: the stack calls AddPart, SelectPart and RemovePart, which change
 * the tabs, while the tab control reports user choices through ItemSelected and BeforeCommand,
 * which go through TargetOf to the part's page. Parts report title, dirty and name changes through
 * one listener per part. Both directions share m_current and m_adding; the latter is raised around
 * the presentation's own tab changes so that they activate nothing. Dispose destroys the windows,
 * while the destructor only takes off listeners and layout.
 */
#include "appframework/presentations/internal/tabbedpresentation.h"

#include <algorithm>
#include <utility>

#include "appframework/nativewindow/layout.h"
#include "appframework/nativewindow/mfcimagelistimage.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/presentations/ipresentablepart.h"
#include "appframework/presentations/nativewindow/win32iconimage.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/sgimagelist.h"
#include "sgutil/core/exception.h"

namespace appframework::internal {

// Keeps the tab strip along the top of the composite.
class CTabbedPresentation::CLayoutImpl : public CLayout {
 public:
  explicit CLayoutImpl(CTabbedPresentation* presentation) : m_presentation(presentation) {}
  sggui::CSize ComputeSize(ext::win32::CWin32Composite&, int32_t, int32_t, bool) override {
    // Asks for no size of its own: the composite gets its size from the presentation's SetBounds.
    return {};
  }
  void Layout(ext::win32::CWin32Composite&, bool changed) override {
    m_presentation->LayoutTabs(changed);
  }

 private:
  // A bare pointer back; the presentation's destructor takes this layout off the composite, so no
  // layout pass reaches it afterwards.
  CTabbedPresentation* m_presentation;
};

// Ties one part to the presentation, because the property event carries only a property id and not
// the part it came from.
class CTabbedPresentation::CPropertyListener : public IPropertyListener {
 public:
  CPropertyListener(CTabbedPresentation* presentation,
                    const sgutil::TMngPointer<IPresentablePart>& part)
      : m_presentation(presentation), m_part(part) {}
  void PropertyChanged(uint32_t propertyId) override {
    m_presentation->PropertyChanged(*m_part, propertyId);
  }
  IPresentablePart& GetPart() const { return *m_part; }

 private:
  CTabbedPresentation* m_presentation;
  // Holds the part as long as the listener lives, so StopListening can still unregister from it.
  sgutil::TMngPointer<IPresentablePart> m_part;
};

namespace {

constexpr uint32_t kPresentationCompositeStyle = platform::kWsChild | platform::kWsGroup;

// Compares by address only; b is never dereferenced and may be null.
bool TabbedSamePart(const sgutil::TMngPointer<IPresentablePart>& a, const IPresentablePart* b) {
  return a.Get() == b;
}

}  // namespace

// Builds composite, tab control, event listener and layout in that order. The listener and the
// layout come last because both lead back into code that uses the tab control's window.
CTabbedPresentation::CTabbedPresentation(EKind kind, platform::WindowHandle parent,
                                         const sgutil::TMngPointer<IStackPresentationSite>& site,
                                         int32_t failureLine)
    : CStackPresentation(site), m_kind(kind), m_composite(new ext::win32::CWin32Composite) {
  m_composite->Create(parent, sggui::CRect{}, false, false, kPresentationCompositeStyle,
                      platform::kWsExControlParent, 0, false);
  if (!m_tabs.Create(platform::kWsChild, platform::Rect{}, m_composite->GetHWND(), kTabControlId)) {
    // A constructor that throws never gets its destructor run, so the composite's window is
    // destroyed here first.
    m_composite->Destroy();
    throw sgutil::CException(u"workbenchpresentationfactory", failureLine);
  }
  m_tabs.ShowCloseButton(false);
  m_tabs.SetCommandEnabled(sgctls::CDocumentTabCtrl::kCloseGroup, false);
  // Views are closed one at a time, so the commands for several tabs are switched off, and even
  // the last view may be closed. BeforeCommand refuses the same commands for views.
  if (kind == EKind::kView) {
    m_tabs.SetCommandEnabled(sgctls::CDocumentTabCtrl::kCloseOthers, false);
    m_tabs.SetCommandEnabled(sgctls::CDocumentTabCtrl::kCloseAll, false);
    m_tabs.SetAllowCloseLast(true);
  }
  m_tabs.SetEventListener(this);
  m_composite->SetLayout(sgutil::TMngPointer<CLayout>(new CLayoutImpl(this)));
}

// Works after Dispose as well as without it: StopListening leaves its map empty, so a second run
// finds nothing to unregister.
CTabbedPresentation::~CTabbedPresentation() {
  StopListening();
  m_tabs.SetEventListener(nullptr);
  if (m_composite.Get() != nullptr) m_composite->SetLayout({});
}

void CTabbedPresentation::StopListening() {
  for (const auto& [part, listener] : m_propertyListeners) {
    listener->GetPart().RemovePropertyListener(listener.get());
  }
  // Frees the listeners only after the loop has unregistered each one; the parts hold bare
  // pointers to them.
  m_propertyListeners.clear();
}

std::u16string CTabbedPresentation::TabText(IPresentablePart& part) const {
  return part.IsDirty() ? u"*" + part.GetTitle() : part.GetTitle();
}

// Picks the list and index for a part's tab in three cases: an entry of a shared list, an icon of
// its own, or no image. The result points into lists this presentation owns, so they must outlive
// the tabs that use them.
CTabbedPresentation::STabImage CTabbedPresentation::WorkOutImage(IPresentablePart& part,
                                                                 bool fromPropertyChange) {
  const sgutil::TMngPointer<CImage> image = part.GetTitleImage();
  if (auto* listImage = dynamic_cast<ext::win32::CMFCImageListImage*>(image.Get())) {
    const sgutil::TMngPointer<sgctls::CSGImageList>& source = listImage->GetImageList();
    if (source.Get() != nullptr) {
      // Keyed by the source list's address. The entry also holds the source, so that address
      // cannot come to mean another list while the entry exists.
      std::unique_ptr<SForeignList>& kept = m_foreignLists[source.Get()];
      if (kept == nullptr) {
        kept = std::make_unique<SForeignList>();
        kept->source = source;
      }
      // The list may have grown since it was copied.
      if (static_cast<int32_t>(kept->images.size()) != source->GetImageCount()) {
        // Refills the same list object, so tabs already pointing at it stay valid. With 3 images
        // copied and 5 in the source, all 5 are copied anew.
        kept->images.clear();
        for (int32_t i = 0; i < source->GetImageCount(); ++i)
          kept->images.push_back(source->GetImage(i));
      }
      return {&kept->images, listImage->GetIndex()};
    }
  }
  if (auto* icon = dynamic_cast<win32::CWin32IconImage*>(image.Get())) {
    if (m_imageList == nullptr)
      m_imageList = std::make_unique<sgctls::CDocumentTabCtrl::ImageList>();
    const auto recorded = m_imageIndexes.find(&part);
    // A changed icon overwrites the slot the part already has, so the indexes of other tabs stay
    // right. A part without a slot falls through and gets a new one.
    if (fromPropertyChange && recorded != m_imageIndexes.end()) {
      (*m_imageList)[static_cast<size_t>(recorded->second)] = icon->GetIcon();
      return {m_imageList.get(), recorded->second};
    }
    m_imageList->push_back(icon->GetIcon());
    // The new icon is the last entry: with two icons already kept, the third gets index 2.
    const auto index = static_cast<int32_t>(m_imageList->size()) - 1;
    m_imageIndexes[&part] = index;
    return {m_imageList.get(), index};
  }
  // No image: an editor's tab keeps the own list but shows no entry of it.
  if (m_kind == EKind::kEditor) {
    if (m_imageList == nullptr)
      m_imageList = std::make_unique<sgctls::CDocumentTabCtrl::ImageList>();
    return {m_imageList.get(), -1};
  }
  return {nullptr, fromPropertyChange ? -1 : 0};
}

// The newest part always becomes the current one. A null part is ignored, so m_parts never holds
// an empty entry.
void CTabbedPresentation::AddPart(const sgutil::TMngPointer<IPresentablePart>& part) {
  if (part.Get() == nullptr) return;
  const sgutil::TMngPointer<IPresentablePart> previous = m_current;
  m_parts.push_back(part);
  m_current = part;
  const STabImage image = WorkOutImage(*part, false);
  m_adding = true;
  // The cast through uint32_t keeps an index of -1 from being sign-extended: it is passed as
  // 0xFFFFFFFF also where uintptr_t has 64 bits.
  m_tabs.InsertItem(TabText(*part), static_cast<uintptr_t>(static_cast<uint32_t>(image.index)),
                    part.Get(), image.list, image.index);
  m_adding = false;
  std::unique_ptr<CPropertyListener>& slot = m_propertyListeners[part.Get()];
  // If the part was added before, its old listener is unregistered first, since the assignment
  // below destroys it.
  if (slot != nullptr) part->RemovePropertyListener(slot.get());
  slot = std::make_unique<CPropertyListener>(this, part);
  part->AddPropertyListener(slot.get());
  // On screen the new current part is shown at once: the stack's SelectPart
  // that follows finds it current already and changes nothing.
  if (m_visible) {
    if (previous.Get() != nullptr && previous.Get() != part.Get()) previous->SetVisible(false);
    part->SetVisible(true);
    part->SetBounds({m_bounds.x, m_bounds.y + kTabStripHeight, m_bounds.width,
                     m_bounds.height - kTabStripHeight});
  }
}

// Takes the part out of the tabs, the part list, the icon indexes and the listeners. A new current
// part is chosen early, but shown only at the end, when all of these agree again.
void CTabbedPresentation::RemovePart(const sgutil::TMngPointer<IPresentablePart>& part) {
  IPresentablePart* const removed = part.Get();
  const auto found = std::find_if(m_parts.begin(), m_parts.end(), [removed](const auto& each) {
    return TabbedSamePart(each, removed);
  });
  if (found != m_parts.end()) {
    m_adding = true;
    m_tabs.RemoveItem(m_tabs.FindItem(removed));
    m_adding = false;
    m_parts.erase(found);
  }
  // Worked out before m_current is replaced, because the last step needs to know it. The first
  // part left takes over: of A, B and C with B current, removing B makes A current.
  const bool removedCurrent = m_current.Get() == removed;
  if (removedCurrent)
    m_current = m_parts.empty() ? sgutil::TMngPointer<IPresentablePart>() : m_parts.front();
  if (m_current.Get() != nullptr) {
    // The control keeps the number of its selected tab, which after a tab
    // left of it went is the next tab: the shown part's tab stays selected.
    const int32_t tab = m_tabs.FindItem(m_current.Get());
    if (tab >= 0 && tab != m_tabs.GetCurrentItem()) {
      m_adding = true;
      m_tabs.SelectItem(tab);
      m_adding = false;
    }
  }
  const auto recorded = m_imageIndexes.find(removed);
  if (recorded != m_imageIndexes.end()) {
    // Closes the gap in the own icon list. With A at 0, B at 1 and C at 2, removing A moves B to 0
    // and C to 1; map, list and tabs must all be changed together or tabs would show another
    // part's icon.
    const int32_t gone = recorded->second;
    m_imageIndexes.erase(recorded);
    for (auto& [other, index] : m_imageIndexes) {
      if (index > gone) --index;
    }
    m_imageList->erase(m_imageList->begin() + gone);
    // Only tabs with an icon of the own list hold indexes into it.
    for (int32_t tab = 0; tab < m_tabs.GetItemCount(); ++tab) {
      const auto owner =
          m_imageIndexes.find(static_cast<const IPresentablePart*>(m_tabs.GetItemData(tab)));
      if (owner != m_imageIndexes.end()) m_tabs.SetItemImageIndex(tab, owner->second);
    }
    m_tabs.Invalidate();
  }
  const auto listener = m_propertyListeners.find(removed);
  if (listener != m_propertyListeners.end()) {
    // Unregistered before the erase below, which destroys the listener.
    if (removed != nullptr) removed->RemovePropertyListener(listener->second.get());
    m_propertyListeners.erase(listener);
  }
  // On screen the part that takes the removed one's place is shown, or the
  // stack would show an empty area under a selected tab.
  if (removedCurrent && m_visible && m_current.Get() != nullptr) {
    m_current->SetVisible(true);
    m_current->SetBounds({m_bounds.x, m_bounds.y + kTabStripHeight, m_bounds.width,
                          m_bounds.height - kTabStripHeight});
  }
}

// Hides the old part, shows the new one below the strip and then brings the tab selection into
// line. A null part leaves nothing current and the tabs as they are.
void CTabbedPresentation::SelectPart(const sgutil::TMngPointer<IPresentablePart>& part) {
  if (part.Get() == m_current.Get()) return;
  if (m_current.Get() != nullptr) m_current->SetVisible(false);
  m_current = part;
  if (part.Get() == nullptr) return;
  part->SetVisible(true);
  part->SetBounds({m_bounds.x, m_bounds.y + kTabStripHeight, m_bounds.width,
                   m_bounds.height - kTabStripHeight});
  const int32_t tab = m_tabs.FindItem(part.Get());
  // With the tab already selected nothing is activated from here; only a selection this method
  // makes itself leads on to ItemSelected.
  if (tab < 0 || tab == m_tabs.GetCurrentItem()) return;
  // The control tells a selection more than once; the part is activated
  // once.
  m_adding = true;
  m_tabs.SelectItem(tab);
  m_adding = false;
  // Called by hand after m_adding is lowered, since ItemSelected returns at once while it is set.
  ItemSelected(tab);
}

// The part is placed in the same coordinates as the composite, not inside it, so x and y are
// carried over. Bounds of {10, 20, 400, 300} put the part at {10, 48, 400, 272}.
void CTabbedPresentation::SetBounds(const sggui::CRect& bounds) {
  m_composite->SetBounds(bounds);
  if (m_current.Get() != nullptr) {
    m_current->SetBounds(
        {bounds.x, bounds.y + kTabStripHeight, bounds.width, bounds.height - kTabStripHeight});
  }
  m_bounds = bounds;
}

void CTabbedPresentation::SetVisible(bool visible) {
  // Places everything before it is shown, using the bounds last given, which may have arrived
  // while the stack was hidden.
  if (visible) SetBounds(m_bounds);
  m_composite->SetVisible(visible);
  platform::ShowWindow(m_tabs.GetHandle(), visible ? platform::kSwShow : platform::kSwHide);
  if (m_current.Get() != nullptr) m_current->SetVisible(visible);
  m_visible = visible;
}

// Reacts only to becoming active. The part is not made for this, and it is activated only if its
// page says it is visible.
void CTabbedPresentation::SetActive(int32_t state) {
  if (state != kStackActive) return;
  const STarget target = TargetOf(m_current.Get(), false);
  if (target.part.Get() != nullptr && target.page->IsPartVisible(target.part.Get())) {
    target.page->Activate(target.part.Get());
  }
}

void CTabbedPresentation::Dispose() {
  // Comes first, so no part reports a change to a tab control whose window is gone.
  StopListening();
  // The tab window is a child of the composite and may already have gone with it, so its handle is
  // checked before use.
  if (m_tabs.GetHandle() != platform::kNoWindow && platform::IsWindow(m_tabs.GetHandle())) {
    platform::DestroyWindow(m_tabs.GetHandle());
  }
  if (m_composite->GetHWND() != platform::kNoWindow) m_composite->Destroy();
}

platform::WindowHandle CTabbedPresentation::GetControl() { return m_composite->GetHWND(); }

void CTabbedPresentation::LayoutTabs(bool flush) {
  platform::Rect client{};
  platform::GetClientRect(m_composite->GetHWND(), client);
  const int32_t width = client.right - client.left;
  const int32_t height = client.bottom - client.top;
  // Skips the move when the client size is unchanged, unless a flush is asked for. The cache
  // starts at 0 by 0, so an empty composite moves nothing either.
  if (!flush && width == m_cachedWidth && height == m_cachedHeight) return;
  platform::MoveWindow(m_tabs.GetHandle(), 0, 0, width, kTabStripHeight, true);
  m_cachedWidth = width;
  m_cachedHeight = height;
}

int32_t CTabbedPresentation::GetRecordedImageIndex(const IPresentablePart* part) const {
  const auto found = m_imageIndexes.find(part);
  return found == m_imageIndexes.end() ? -1 : found->second;
}

// Follows a tab's part to the real workbench part and its page, through the editor or view
// reference depending on the kind. A null part, or one without a reference, gives an empty target.
CTabbedPresentation::STarget CTabbedPresentation::TargetOf(IPresentablePart* part,
                                                           bool restore) const {
  STarget target;
  auto* references = dynamic_cast<IPresentablePartReference*>(part);
  if (references == nullptr) return target;
  if (m_kind == EKind::kEditor) {
    const sgutil::TMngPointer<IEditorReference> reference = references->GetEditorReference();
    if (reference.Get() == nullptr) return target;
    target.part = reference->GetEditor(restore);
    target.page = reference->GetPage();
    target.editorReference = reference;
  } else {
    const sgutil::TMngPointer<IViewReference> reference = references->GetViewReference();
    if (reference.Get() == nullptr) return target;
    target.part = reference->GetView(restore);
    target.page = reference->GetPage();
  }
  // Without a page the part is dropped too, so callers that find target.part set may use
  // target.page unchecked.
  if (target.page == nullptr) {
    target.part.Release();
    target.editorReference.Release();
  }
  return target;
}

// The pointer from the tab is only compared, never dereferenced; null or unknown data gives an
// empty result.
sgutil::TMngPointer<IPresentablePart> CTabbedPresentation::FindPart(const void* data) const {
  for (const auto& part : m_parts) {
    if (part.Get() == data) return part;
  }
  return {};
}

sgutil::TMngPointer<IPresentablePart> CTabbedPresentation::CommandTarget() const {
  const sgutil::TMngPointer<IPresentablePart> tab =
      FindPart(m_tabs.GetItemData(m_tabs.GetCurrentItem()));
  return tab.Get() != nullptr ? tab : m_current;
}

void CTabbedPresentation::ItemSelected(int32_t index) {
  if (m_adding) return;
  const sgutil::TMngPointer<IPresentablePart> part = FindPart(m_tabs.GetItemData(index));
  // Selecting a view's tab makes the view if needed; an editor that is not made yet stays so, and
  // nothing is activated.
  const STarget target = TargetOf(part.Get(), m_kind == EKind::kView);
  if (target.part.Get() != nullptr) target.page->Activate(target.part.Get());
}

// An editor tab may stand for an editor that is not made yet (selecting its
// tab does not make it): closing the tab makes the editor so that the page
// can close it, and "Close Others" keeps that tab's editor by its reference.
bool CTabbedPresentation::BeforeCommand(int32_t command) {
  const bool makeEditor = m_kind == EKind::kEditor && command == sgctls::CDocumentTabCtrl::kClose;
  const STarget target = TargetOf(CommandTarget().Get(), makeEditor);
  if (m_kind == EKind::kView) {
    if (command == sgctls::CDocumentTabCtrl::kClose) {
      // A target without a page has no part either, so the cast fails and the page is not touched.
      if (auto* view = dynamic_cast<IViewPart*>(target.part.Get())) target.page->HideView(view);
      return false;
    }
    return command != sgctls::CDocumentTabCtrl::kCloseGroup &&
           command != sgctls::CDocumentTabCtrl::kCloseOthers &&
           command != sgctls::CDocumentTabCtrl::kCloseAll;
  }
  switch (command) {
    case sgctls::CDocumentTabCtrl::kClose:
      if (auto* editor = dynamic_cast<IEditorPart*>(target.part.Get())) {
        target.page->CloseEditor(editor, true);
      }
      return false;
    case sgctls::CDocumentTabCtrl::kCloseGroup:
      return false;
    case sgctls::CDocumentTabCtrl::kCloseOthers:
      CloseOtherEditors(target);
      return false;
    case sgctls::CDocumentTabCtrl::kCloseAll:
      if (target.page != nullptr) target.page->CloseAllEditors(true);
      return false;
    default:
      return true;
  }
}

// The page's list is copied first: every close changes it.
void CTabbedPresentation::CloseOtherEditors(const STarget& keep) {
  if (keep.page == nullptr) return;
  const std::vector<sgutil::TMngPointer<IEditorReference>> references =
      keep.page->GetEditorReferences();
  for (const auto& reference : references) {
    // Comparing references spares the kept editor even when it is not made yet and keep.part is
    // empty.
    if (reference.Get() == keep.editorReference.Get()) continue;
    // Makes editors that do not exist yet, because CloseEditor takes an editor and not a
    // reference.
    const sgutil::TMngPointer<IEditorPart> editor = reference->GetEditor(true);
    if (editor.Get() == nullptr || static_cast<IWorkbenchPart*>(editor.Get()) == keep.part.Get()) {
      continue;
    }
    // The first close that fails ends the run: editors closed so far stay closed and the rest stay
    // open.
    if (!keep.page->CloseEditor(editor.Get(), true)) return;
  }
}

// Editors can always be closed; a view decides for itself, and a tab with no known part cannot be
// closed.
bool CTabbedPresentation::IsItemClosable(int32_t index) {
  if (m_kind == EKind::kEditor) return true;
  const sgutil::TMngPointer<IPresentablePart> part = FindPart(m_tabs.GetItemData(index));
  return part.Get() != nullptr && part->IsCloseable();
}

// A title change renews only the image, while a dirty or name change renews only the text. Parts
// without a tab are ignored.
void CTabbedPresentation::PropertyChanged(IPresentablePart& part, uint32_t propertyId) {
  const int32_t tab = m_tabs.FindItem(&part);
  if (tab < 0) return;
  if (propertyId == kPropertyIdTitle) {
    const STabImage image = WorkOutImage(part, true);
    m_tabs.SetItemImage(tab, image.list, image.index);
  } else if (propertyId == kPropertyIdDirty || propertyId == kPropertyIdPartName) {
    m_tabs.SetItemText(tab, TabText(part));
  }
}

}  // namespace appframework::internal
