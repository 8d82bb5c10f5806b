/*
 * Keeps one view site behind both site getters, and answers for IViewPart before it leaves other
 * types to the base.
 */
#include "appframework/parts/viewpart.h"

namespace appframework {

void* CViewPart::GetAdapter(const std::type_info& type) {
  if (type == typeid(IViewPart)) return static_cast<IViewPart*>(this);
  return CWorkbenchPart::GetAdapter(type);
}

sgutil::TMngPointer<IWorkbenchPartSite> CViewPart::GetSite() { return m_viewSite; }

void CViewPart::Init(const sgutil::TMngPointer<IViewSite>& site, IMemento*) { m_viewSite = site; }

}  // namespace appframework
