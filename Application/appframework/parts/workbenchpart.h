#pragma once
// CWorkbenchPart: the base of views and editors. It keeps the site, the
// titles and the property listeners, and tells the listeners when a title
// changes: first the specific property, then kPropertyIdTitle, so that a
// listener that only watches the title hears every title change. Setting
// the part name or the content description tells even when the text did
// not change; the tool tip and the image tell only on a change.
//
// Listeners are not owned. A listener removed while the part tells a
// change (by itself or by another listener) is not told any more in that
// round; one added meanwhile hears the next change. User-interface thread.

#include <cstdint>
#include <string>
#include <vector>

#include "appframework/parts/iworkbenchpart.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class CWorkbenchPart : public virtual IWorkbenchPart2, public IWorkbenchPartOrientation {
 public:
  CWorkbenchPart() = default;
  ~CWorkbenchPart() override = default;
  CWorkbenchPart(const CWorkbenchPart&) = delete;
  CWorkbenchPart& operator=(const CWorkbenchPart&) = delete;

  // Itself as IWorkbenchPart; null for any other type.
  void* GetAdapter(const std::type_info& type) override;
  void AddPropertyListener(IPropertyListener* listener) override;
  void RemovePropertyListener(IPropertyListener* listener) override;
  // Nothing to let go here; subclasses release their windows.
  void Dispose() override {}
  sgutil::TMngPointer<IWorkbenchPartSite> GetSite() override { return m_site; }
  // The part name.
  std::u16string GetTitle() override { return m_partName; }
  sgutil::TMngPointer<CImage> GetTitleImage() override { return m_titleImage; }
  std::u16string GetTitleToolTip() override { return m_titleToolTip; }
  std::u16string GetContentDescription() override { return m_contentDescription; }
  std::u16string GetPartName() override { return m_partName; }
  // Left to right unless a subclass says otherwise.
  int32_t GetOrientation() override { return 0; }

  virtual void FirePropertyChange(uint32_t propertyId);
  virtual void SetPartName(const std::u16string& name);
  virtual void SetContentDescription(const std::u16string& description);
  virtual void SetSite(const sgutil::TMngPointer<IWorkbenchPartSite>& site) { m_site = site; }
  // Tells only when it is another image object.
  virtual void SetTitleImage(const sgutil::TMngPointer<CImage>& image);
  virtual void SetTitleToolTip(const std::u16string& toolTip);

 private:
  sgutil::TMngPointer<IWorkbenchPartSite> m_site;
  std::vector<IPropertyListener*> m_propertyListeners;
  std::u16string m_partName;
  std::u16string m_contentDescription;
  sgutil::TMngPointer<CImage> m_titleImage;
  std::u16string m_titleToolTip;
};

}  // namespace appframework
