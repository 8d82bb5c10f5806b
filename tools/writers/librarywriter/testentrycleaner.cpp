/*
 * Runs caller-given text functions as numbered cleaning levels. CleanLevel applies one level and
 * reports whether the text changed; CleanAll and CleanUntilEnough feed each level the result of
 * the level before, the latter stopping once the notifier accepts the text. IsCleanEnough takes
 * the same path and drops the text.
 */
#include "librarywriter/testentrycleaner.h"

namespace librarywriter {

CTestEntryCleaner::Step CTestEntryCleaner::RemoveCodes(std::u16string codes) {
  return [codes](const fenk::CFENKString& text) {
    fenk::CFENKString out;
    for (const char16_t code : text) {
      if (codes.find(code) == std::u16string::npos) out.push_back(code);
    }
    return out;
  };
}

CTestEntryCleaner::Step CTestEntryCleaner::KeepFirst(size_t count) {
  return
      [count](const fenk::CFENKString& text) { return fenk::CFENKString(text.substr(0, count)); };
}

bool CTestEntryCleaner::CleanLevel(const fenk::CFENKString& entry, uint32_t level,
                                   fenk::CFENKString& out) const {
  // Levels count from 1. One outside the range copies the entry through, reports no change and
  // leaves the counter alone.
  if (level == 0 || level > m_steps.size()) {
    out = entry;
    return false;
  }
  ++m_levelsApplied;
  out = m_steps[level - 1](entry);
  return out != entry;
}

bool CTestEntryCleaner::CleanAll(const fenk::CFENKString& entry, uint32_t count,
                                 fenk::CFENKString& out) const {
  out = entry;
  bool changed = false;
  for (uint32_t level = 1; level <= count; ++level) {
    // CleanLevel compares its output with its input at the end, so the two must be separate
    // objects here.
    fenk::CFENKString cleaned;
    if (CleanLevel(out, level, cleaned)) {
      out = cleaned;
      changed = true;
    }
  }
  return changed;
}

bool CTestEntryCleaner::CleanUntilEnough(const fenk::CFENKString& entry,
                                         ICleanEnoughNotifier& notifier,
                                         fenk::CFENKString& out) const {
  out = entry;
  bool enough = notifier.IsCleanEnough(out);
  // Levels 1 and 2 only, as every cleaner does.
  for (uint32_t level = 1; !enough && level <= 2; ++level) {
    fenk::CFENKString cleaned;
    // An unchanged text already failed the check, so the notifier isn't asked again.
    if (!CleanLevel(out, level, cleaned)) continue;
    out = cleaned;
    enough = notifier.IsCleanEnough(out);
  }
  return enough;
}

bool CTestEntryCleaner::IsCleanEnough(const fenk::CFENKString& entry,
                                      ICleanEnoughNotifier& notifier) const {
  fenk::CFENKString scratch;
  return CleanUntilEnough(entry, notifier, scratch);
}

}  // namespace librarywriter
