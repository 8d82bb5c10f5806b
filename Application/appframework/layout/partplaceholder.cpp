/*
 * Stores the placeholder's id, relationship, ratio and reference id as given, and makes a separate
 * view layout for each placeholder.
 */
#include "appframework/layout/partplaceholder.h"

namespace appframework::internal {

CPartPlaceholder::CPartPlaceholder(const std::u16string& id, int32_t relationship, float ratio,
                                   const std::u16string& referenceId)
    : m_id(id),
      m_relationship(relationship),
      m_ratio(ratio),
      m_referenceId(referenceId),
      m_viewLayout(new CViewLayout(true, true, true, false)) {}

}  // namespace appframework::internal
