#pragma once
// CViewFactory: the view references of one page, each with the number of
// times it was added. The page adds a reference whenever it puts a view into
// a perspective and looks its views up here. The order of the references
// means nothing to callers. User-interface thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "appframework/parts/iworkbenchpartreference.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {

// A view reference that can let its view go (saving its state first);
// the page's view references are.
class IViewReleaser {
 public:
  virtual ~IViewReleaser() = default;
  virtual void ReleaseView() = 0;
};

class CViewFactory {
 public:
  CViewFactory() = default;
  virtual ~CViewFactory() = default;
  CViewFactory(const CViewFactory&) = delete;
  CViewFactory& operator=(const CViewFactory&) = delete;

  // A new reference enters with 1; a present one counts one more.
  void AddReference(const sgutil::TMngPointer<IViewReference>& reference);
  // 0 for a reference that was never added.
  int32_t GetUseCount(const IViewReference* reference) const;
  std::vector<sgutil::TMngPointer<IViewReference>> GetViewReferences() const;
  // Every reference lets its view go, then the factory forgets them all.
  void ReleaseAll();
  // The first match, or empty. Ids compare exactly, letter case counting.
  sgutil::TMngPointer<IViewReference> FindReference(const std::u16string& id) const;
  sgutil::TMngPointer<IViewReference> FindReference(const std::u16string& id,
                                                    const std::u16string& secondaryId) const;
  // Makes no view: a reference whose view does not exist never matches.
  sgutil::TMngPointer<IViewReference> FindReferenceOfView(const IViewPart* view) const;

 private:
  struct SEntry {
    sgutil::TMngPointer<IViewReference> reference;
    int32_t count = 0;
  };
  std::map<const IViewReference*, SEntry> m_references;
};

}  // namespace appframework::internal
