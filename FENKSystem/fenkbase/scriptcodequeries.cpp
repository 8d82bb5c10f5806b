/*
 * Answers questions about script codes through an atomic pointer to an installed object, with a
 * built-in fixed object standing in while the pointer is null.
 */
#include "fenkbase/scriptcodequeries.h"

#include <atomic>

#include "fenkbase/internal/latincodes.h"

namespace fenk {

namespace {

class CFixedScriptCodeQueries : public IScriptCodeQueries {
 public:
  uint32_t GetScriptCount() override { return 44; }
  bool IsDiacritic(char16_t) override { return false; }
  bool IsNumericCode(char16_t code) override {
    return code >= internal::kLatinDigitOneCode && code <= internal::kLatinDigitZeroCode;
  }
};

CFixedScriptCodeQueries g_fixedQueries;
std::atomic<IScriptCodeQueries*> g_installedQueries{nullptr};

}  // namespace

IScriptCodeQueries* SetScriptCodeQueries(IScriptCodeQueries* queries) {
  return g_installedQueries.exchange(queries, std::memory_order_acq_rel);
}

IScriptCodeQueries& GetScriptCodeQueries() {
  // Loaded once, so the null test and the dereference see the same pointer even if another thread
  // swaps it meanwhile.
  IScriptCodeQueries* installed = g_installedQueries.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : g_fixedQueries;
}

}  // namespace fenk
