#pragma once
// The site a part stack gives its presentation: the stack's parts in order
// and the selected one. Presentations keep it and hand it back; the parts
// are owned by the site and live while they are listed.
// User-interface thread only.

#include <string>
#include <vector>

namespace appframework {

class IPresentablePart;

class IStackPresentationSite {
 public:
  virtual ~IStackPresentationSite() = default;
  // Lays the page out again now.
  virtual void FlushLayout() = 0;
  virtual std::vector<IPresentablePart*> GetPartList() = 0;
  // "" for every key.
  virtual std::u16string GetProperty(const std::u16string& key) = 0;
  // Null when none.
  virtual IPresentablePart* GetSelectedPart() = 0;
  // Only records the selection; the presentation shows it.
  virtual void SelectPart(IPresentablePart* part) = 0;
};

}  // namespace appframework
