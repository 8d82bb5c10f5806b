#include "appframework/perspectives/viewfactory.h"

#include <exception>

namespace appframework::internal {

void CViewFactory::AddReference(const sgutil::TMngPointer<IViewReference>& reference) {
  if (reference.Get() == nullptr) return;
  SEntry& entry = m_references[reference.Get()];
  entry.reference = reference;
  ++entry.count;
}

int32_t CViewFactory::GetUseCount(const IViewReference* reference) const {
  const auto found = m_references.find(reference);
  return found == m_references.end() ? 0 : found->second.count;
}

std::vector<sgutil::TMngPointer<IViewReference>> CViewFactory::GetViewReferences() const {
  std::vector<sgutil::TMngPointer<IViewReference>> references;
  references.reserve(m_references.size());
  for (const auto& [key, entry] : m_references) references.push_back(entry.reference);
  return references;
}

// Releasing a view may call back into the page, which may look here: the
// map stays whole until every view is let go. A view that fails to save
// its state is let go all the same; the first failure passes on after all.
void CViewFactory::ReleaseAll() {
  std::exception_ptr failure;
  for (const sgutil::TMngPointer<IViewReference>& reference : GetViewReferences()) {
    auto* releaser = dynamic_cast<IViewReleaser*>(reference.Get());
    if (releaser == nullptr) continue;
    try {
      releaser->ReleaseView();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  m_references.clear();
  if (failure) std::rethrow_exception(failure);
}

sgutil::TMngPointer<IViewReference> CViewFactory::FindReference(const std::u16string& id) const {
  for (const auto& [key, entry] : m_references) {
    if (entry.reference->GetId() == id) return entry.reference;
  }
  return {};
}

sgutil::TMngPointer<IViewReference> CViewFactory::FindReference(
    const std::u16string& id, const std::u16string& secondaryId) const {
  for (const auto& [key, entry] : m_references) {
    if (entry.reference->GetId() == id && entry.reference->GetSecondaryId() == secondaryId) {
      return entry.reference;
    }
  }
  return {};
}

sgutil::TMngPointer<IViewReference> CViewFactory::FindReferenceOfView(const IViewPart* view) const {
  if (view == nullptr) return {};
  for (const auto& [key, entry] : m_references) {
    if (entry.reference->GetView(false).Get() == view) return entry.reference;
  }
  return {};
}

}  // namespace appframework::internal
