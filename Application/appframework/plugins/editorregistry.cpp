/*
 * Maps editor ids to descriptors and builds an editor's matching strategy only when it is first
 * asked for. RegisterEditor packs its arguments into a new descriptor without running either
 * factory; FindEditor hands that descriptor out, and GetMatchingStrategy on it runs the stored
 * strategy factory and keeps the result. No step takes a lock, so the single-thread rule is what
 * keeps the late creation sound.
 */
#include "appframework/plugins/editorregistry.h"

#include "appframework/actions/imagedescriptor.h"

namespace appframework {

namespace ext {

sgutil::TMngPointer<CEditorRegistry> CEditorRegistry::GetInstance() {
  static sgutil::TMngPointer<CEditorRegistry> instance;
  // The test and the Reset are separate steps, so only calls from one thread are sure to share one
  // registry.
  if (instance == nullptr) instance.Reset(new CEditorRegistry());
  return instance;
}

sgutil::TMngPointer<IEditorDescriptor> CEditorRegistry::FindEditor(const std::u16string& editorId) {
  const auto found = m_descriptors.find(editorId);
  return found == m_descriptors.end() ? sgutil::TMngPointer<IEditorDescriptor>() : found->second;
}

void CEditorRegistry::RegisterEditor(
    const std::u16string& editorId, const sgutil::TMngPointer<CImageDescriptor>& imageDescriptor,
    const std::u16string& label, bool firstFlag, bool secondFlag, bool thirdFlag,
    const ContributorInstantiator& contributorInstantiator,
    const MatchingStrategyInstantiator& matchingStrategyInstantiator) {
  // For a new id operator[] first inserts an empty pointer, which Reset fills. For a present id
  // the new descriptor starts without a strategy, so the next request to it runs the newly
  // registered factory.
  m_descriptors[editorId].Reset(new internal::CEditorDescriptor(
      editorId, imageDescriptor, label, firstFlag, secondFlag, thirdFlag, contributorInstantiator,
      matchingStrategyInstantiator));
}

}  // namespace ext

namespace internal {

CEditorDescriptor::CEditorDescriptor(std::u16string id,
                                     sgutil::TMngPointer<CImageDescriptor> imageDescriptor,
                                     std::u16string label, bool firstFlag, bool secondFlag,
                                     bool thirdFlag,
                                     ext::ContributorInstantiator contributorInstantiator,
                                     ext::MatchingStrategyInstantiator matchingStrategyInstantiator)
    : m_id(std::move(id)),
      m_imageDescriptor(std::move(imageDescriptor)),
      m_label(std::move(label)),
      m_firstFlag(firstFlag),
      m_secondFlag(secondFlag),
      m_thirdFlag(thirdFlag),
      m_contributorInstantiator(std::move(contributorInstantiator)),
      m_matchingStrategyInstantiator(std::move(matchingStrategyInstantiator)) {}

CEditorDescriptor::~CEditorDescriptor() = default;

sgutil::TMngPointer<IEditorMatchingStrategy> CEditorDescriptor::GetMatchingStrategy() {
  // A kept strategy skips the factory; without a factory the member stays empty and is returned
  // so.
  if (m_matchingStrategy == nullptr && m_matchingStrategyInstantiator != nullptr) {
    m_matchingStrategy.Reset(m_matchingStrategyInstantiator->Create());
  }
  return m_matchingStrategy;
}

}  // namespace internal
}  // namespace appframework
