/*
 * Stores the container's rectangle and lays out either the exclusive part or the root tree in it;
 * SetBounds here moves nothing until LayoutChildren runs.
 */
#include "appframework/layout/partsashcontainer.h"

namespace appframework::internal {

CPartSashContainer::~CPartSashContainer() = default;

void CPartSashContainer::SetBounds(const sggui::CRect& bounds) { m_bounds = bounds; }

void CPartSashContainer::LayoutChildren() {
  if (m_root.Get() == nullptr) return;
  if (m_exclusivePart.Get() != nullptr) {
    m_exclusivePart->SetBounds(m_bounds);
  } else {
    m_root->SetBounds(m_bounds);
  }
}

}  // namespace appframework::internal
