/*
 * Keeps the shared, ordered list of presentable parts behind a stack presentation, and the
 * selected one. Listing and listening go together: AddPart registers the site with the part,
 * RemovePart and the destructor unregister it. A layout property change runs from the part through
 * PropertyChanged to FlushLayout and on to the page that Page finds.
 */
#include "appframework/layout/stackpresentationsite.h"

#include "appframework/layout/ilayoutpage.h"
#include "appframework/perspectives/internal/perspectivehost.h"

namespace appframework::internal {

CStackPresentationSite::CStackPresentationSite(ILayoutPage* page) : m_page(page) {}

CStackPresentationSite::CStackPresentationSite(IPerspectiveHost* perspectiveHost)
    : m_perspectiveHost(perspectiveHost) {}

// The parts outlive the site's listening: stop it before they are released.
CStackPresentationSite::~CStackPresentationSite() {
  for (const sgutil::TMngPointer<IPresentablePart>& part : m_parts)
    part->RemovePropertyListener(this);
}

ILayoutPage* CStackPresentationSite::Page() const {
  if (m_page != nullptr) return m_page;
  // The cast yields null for a null host and for one that is no layout page; FlushLayout then does
  // nothing.
  return dynamic_cast<ILayoutPage*>(m_perspectiveHost);
}

void CStackPresentationSite::FlushLayout() {
  if (ILayoutPage* page = Page()) page->FlushLayout();
}

std::vector<IPresentablePart*> CStackPresentationSite::GetPartList() {
  std::vector<IPresentablePart*> list;
  list.reserve(m_parts.size());
  // The pointers are borrowed: they stay valid only while the list or another holder keeps the
  // parts.
  for (const sgutil::TMngPointer<IPresentablePart>& part : m_parts) list.push_back(part.Get());
  return list;
}

std::u16string CStackPresentationSite::GetProperty(const std::u16string&) { return {}; }

IPresentablePart* CStackPresentationSite::GetSelectedPart() { return m_selected.Get(); }

void CStackPresentationSite::SelectPart(IPresentablePart* part) {
  if (part == nullptr) {
    m_selected.Release();
    return;
  }
  // Turns the raw pointer into the shared entry, so the selection holds the part even after
  // RemovePart.
  for (const sgutil::TMngPointer<IPresentablePart>& listed : m_parts) {
    if (listed.Get() == part) {
      m_selected = listed;
      return;
    }
  }
  // A part that is not listed cannot be kept alive by the site: no selection.
  m_selected.Release();
}

void CStackPresentationSite::AddPart(const sgutil::TMngPointer<IPresentablePart>& part) {
  if (part.Get() == nullptr) return;
  m_parts.push_back(part);
  part->AddPropertyListener(this);
}

void CStackPresentationSite::RemovePart(IPresentablePart* part) {
  for (auto it = m_parts.begin(); it != m_parts.end(); ++it) {
    if (it->Get() == part) {
      // This copy keeps the part alive until the erase is done.
      const sgutil::TMngPointer<IPresentablePart> removed = *it;
      removed->RemovePropertyListener(this);
      m_parts.erase(it);
      return;
    }
  }
}

void CStackPresentationSite::PropertyChanged(uint32_t propertyId) {
  if (propertyId == kPropertyIdLayout) FlushLayout();
}

}  // namespace appframework::internal
