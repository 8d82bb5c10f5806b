/*
 * Collects the coloured ranges that overlap a byte range.
 */
#include "fenkbrowser/layout/browsermodel.h"

namespace fenk {

void CBrowserModel::GetTextAdornmentsIn(uint32_t start, uint32_t length, std::vector<STextAdornment>& out) {
  // 64 bits keep start + length from wrapping. An adornment that ends exactly at start is left
  // out.
  const uint64_t end = uint64_t{start} + length;
  for (const STextAdornment& adornment : m_adornments) {
    if (adornment.start < end && adornment.end > start) out.push_back(adornment);
  }
}

}  // namespace fenk
