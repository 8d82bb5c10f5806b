#pragma once
// Every kind of editor by id: its label, image, three flags, and the
// factories of its action-bar contributor and matching strategy. Plug-in
// modules register editors while they are enumerated; the editor manager
// reads them. One process-wide registry; user-interface thread only.

#include <map>
#include <string>

#include "appframework/actions/imagedescriptor.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/workbench/editorinterfaces.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IWorkbenchPartDescriptor {
 public:
  virtual ~IWorkbenchPartDescriptor() = default;
  virtual std::u16string GetId() = 0;
  // May be empty.
  virtual sgutil::TMngPointer<CImageDescriptor> GetImageDescriptor() = 0;
  virtual std::u16string GetLabel() = 0;
};

class IEditorDescriptor : public IWorkbenchPartDescriptor {
 public:
  virtual bool GetFirstFlag() = 0;
  virtual bool GetSecondFlag() = 0;
  virtual bool GetThirdFlag() = 0;
  // Made on the first call and shared by every later one; empty when the
  // editor has no strategy factory.
  virtual sgutil::TMngPointer<IEditorMatchingStrategy> GetMatchingStrategy() = 0;
};

class IEditorRegistry {
 public:
  virtual ~IEditorRegistry() = default;
  // Empty for an id that was never registered.
  virtual sgutil::TMngPointer<IEditorDescriptor> FindEditor(const std::u16string& editorId) = 0;
};

namespace ext {

using ContributorInstantiator =
    sgutil::TMngPointer<TDynamicInstantiator<IEditorActionBarContributor>>;
using MatchingStrategyInstantiator =
    sgutil::TMngPointer<TDynamicInstantiator<IEditorMatchingStrategy>>;

class CEditorRegistry : public IEditorRegistry {
 public:
  // The one registry, made on the first call.
  static sgutil::TMngPointer<CEditorRegistry> GetInstance();

  sgutil::TMngPointer<IEditorDescriptor> FindEditor(const std::u16string& editorId) override;
  // Replaces an earlier descriptor of the id.
  virtual void RegisterEditor(const std::u16string& editorId,
                              const sgutil::TMngPointer<CImageDescriptor>& imageDescriptor,
                              const std::u16string& label, bool firstFlag, bool secondFlag,
                              bool thirdFlag,
                              const ContributorInstantiator& contributorInstantiator,
                              const MatchingStrategyInstantiator& matchingStrategyInstantiator);

 private:
  std::map<std::u16string, sgutil::TMngPointer<IEditorDescriptor>> m_descriptors;
};

}  // namespace ext

namespace internal {

class CEditorDescriptor : public IEditorDescriptor {
 public:
  CEditorDescriptor(std::u16string id, sgutil::TMngPointer<CImageDescriptor> imageDescriptor,
                    std::u16string label, bool firstFlag, bool secondFlag, bool thirdFlag,
                    ext::ContributorInstantiator contributorInstantiator,
                    ext::MatchingStrategyInstantiator matchingStrategyInstantiator);
  ~CEditorDescriptor() override;

  std::u16string GetId() override { return m_id; }
  sgutil::TMngPointer<CImageDescriptor> GetImageDescriptor() override { return m_imageDescriptor; }
  std::u16string GetLabel() override { return m_label; }
  bool GetFirstFlag() override { return m_firstFlag; }
  bool GetSecondFlag() override { return m_secondFlag; }
  bool GetThirdFlag() override { return m_thirdFlag; }
  sgutil::TMngPointer<IEditorMatchingStrategy> GetMatchingStrategy() override;
  // May be empty.
  ext::ContributorInstantiator GetActionBarContributorInstantiator() const {
    return m_contributorInstantiator;
  }

 private:
  std::u16string m_id;
  sgutil::TMngPointer<CImageDescriptor> m_imageDescriptor;
  std::u16string m_label;
  bool m_firstFlag;
  bool m_secondFlag;
  bool m_thirdFlag;
  ext::ContributorInstantiator m_contributorInstantiator;
  ext::MatchingStrategyInstantiator m_matchingStrategyInstantiator;
  sgutil::TMngPointer<IEditorMatchingStrategy> m_matchingStrategy;
};

}  // namespace internal
}  // namespace appframework
