#include "ure/references/publicationcitationinfo.h"

namespace ure {

namespace {
// The flag that a citation starts with set.
constexpr uint32_t kInitiallySetFlag = 5;
}  // namespace

CPublicationCitationInfo::CPublicationCitationInfo() {
  m_numbers.fill(kNotSet);
  m_flags.fill(0);
  m_flags[kInitiallySetFlag] = 1;
}

}  // namespace ure
