#pragma once
// CTestEntryCleaner: an entry cleaner for tests whose levels are functions
// the test gives, applied as every cleaner applies its levels; it counts
// the levels it was asked to apply.

#include <cstdint>
#include <functional>
#include <vector>

#include "ureformats/libraryindex/ientrycleaner.h"

namespace librarywriter {

class CTestEntryCleaner : public ure::IEntryCleaner {
 public:
  using Step = std::function<fenk::CFENKString(const fenk::CFENKString&)>;

  // Level k (from 1) is steps[k - 1].
  explicit CTestEntryCleaner(std::vector<Step> steps) : m_steps(std::move(steps)) {}

  // A step that removes every code of the text.
  static Step RemoveCodes(std::u16string codes);
  // A step that keeps the first count code units.
  static Step KeepFirst(size_t count);

  uint32_t GetLevelCount() const override { return static_cast<uint32_t>(m_steps.size()); }
  bool CleanAll(const fenk::CFENKString& entry, uint32_t count,
                fenk::CFENKString& out) const override;
  bool CleanLevel(const fenk::CFENKString& entry, uint32_t level,
                  fenk::CFENKString& out) const override;
  bool CleanUntilEnough(const fenk::CFENKString& entry, ICleanEnoughNotifier& notifier,
                        fenk::CFENKString& out) const override;
  bool IsCleanEnough(const fenk::CFENKString& entry, ICleanEnoughNotifier& notifier) const override;

  uint32_t GetLevelsApplied() const { return m_levelsApplied; }

 private:
  std::vector<Step> m_steps;
  mutable uint32_t m_levelsApplied = 0;
};

}  // namespace librarywriter
