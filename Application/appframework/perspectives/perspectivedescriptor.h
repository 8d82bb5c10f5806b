#pragma once
// A perspective's description (id, label, description, image) and the
// factory that lays out its initial page. The perspective registry
// (plugins/extensionregistries.h) keeps both by perspective id.

#include <string>

#include "appframework/actions/imagedescriptor.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IPageLayout;

class IPerspectiveDescriptor {
 public:
  virtual ~IPerspectiveDescriptor() = default;
  virtual std::u16string GetDescription() = 0;
  virtual std::u16string GetId() = 0;
  // May be empty.
  virtual sgutil::TMngPointer<CImageDescriptor> GetImageDescriptor() = 0;
  virtual std::u16string GetLabel() = 0;
};

// Implemented by the application, one class per perspective.
class IPerspectiveFactory {
 public:
  virtual ~IPerspectiveFactory() = default;
  // Arranges the views of a new page around its editor area.
  virtual void CreateInitialLayout(IPageLayout* layout) = 0;
};

namespace internal {

class CPerspectiveDescriptor : public IPerspectiveDescriptor {
 public:
  CPerspectiveDescriptor(std::u16string id, std::u16string label, std::u16string description,
                         sgutil::TMngPointer<CImageDescriptor> imageDescriptor);
  ~CPerspectiveDescriptor() override;
  std::u16string GetDescription() override { return m_description; }
  std::u16string GetId() override { return m_id; }
  sgutil::TMngPointer<CImageDescriptor> GetImageDescriptor() override { return m_imageDescriptor; }
  std::u16string GetLabel() override { return m_label; }

 private:
  std::u16string m_id;
  std::u16string m_label;
  std::u16string m_description;
  sgutil::TMngPointer<CImageDescriptor> m_imageDescriptor;
};

}  // namespace internal
}  // namespace appframework
