#pragma once
// CStackPresentationSite: what stands between a part stack and its
// presentation: the ordered list of the parts the stack shows and the
// selected one. It listens to the properties of its parts: property 771
// lays the page out again. A site is made for the page (the editor stack)
// or for a perspective (its view stacks); layout requests go to that page.
// User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "appframework/parts/iworkbenchpart.h"
#include "appframework/presentations/ipresentablepart.h"
#include "appframework/presentations/istackpresentationsite.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {

class ILayoutPage;
class IPerspectiveHost;

// The part property that asks for a new layout of the page.
inline constexpr uint32_t kPropertyIdLayout = 0x303;

class CStackPresentationSite : public IStackPresentationSite, public IPropertyListener {
 public:
  // For the page's editor stack; the page is not owned and may be null.
  explicit CStackPresentationSite(ILayoutPage* page);
  // For a perspective's view stacks: the perspective's page, found behind
  // its host (not owned, may be null).
  explicit CStackPresentationSite(IPerspectiveHost* perspectiveHost);
  ~CStackPresentationSite() override;

  void FlushLayout() override;
  std::vector<IPresentablePart*> GetPartList() override;
  std::u16string GetProperty(const std::u16string& key) override;
  IPresentablePart* GetSelectedPart() override;
  void SelectPart(IPresentablePart* part) override;

  // Appends the part and listens to its properties.
  virtual void AddPart(const sgutil::TMngPointer<IPresentablePart>& part);
  // The first entry for the part: no longer listened to and dropped; the
  // selection is left as it is. Nothing when absent.
  virtual void RemovePart(IPresentablePart* part);
  // The shared entries, in order; the selected one (empty when none).
  std::vector<sgutil::TMngPointer<IPresentablePart>> GetParts() const { return m_parts; }
  sgutil::TMngPointer<IPresentablePart> GetSelected() const { return m_selected; }
  void SelectPart(const sgutil::TMngPointer<IPresentablePart>& part) { m_selected = part; }

  void PropertyChanged(uint32_t propertyId) override;

 private:
  ILayoutPage* Page() const;

  std::vector<sgutil::TMngPointer<IPresentablePart>> m_parts;
  sgutil::TMngPointer<IPresentablePart> m_selected;
  ILayoutPage* m_page = nullptr;
  IPerspectiveHost* m_perspectiveHost = nullptr;
};

}  // namespace appframework::internal
