/*
 * Tells, for one language, whether a line break is ruled out or suggested next to a code. The
 * constructor copies four lists of codes from a cache shared by the whole process, and fills that
 * cache from the language's text file when the language is first asked for. The queries then
 * search the object's own copies without taking the lock. Only the break-after query also asks the
 * scripts information, and it does so before looking at its list.
 */
#include "fenkboimp/suggestedlinebreakinfo.h"

#include <array>
#include <map>
#include <string>
#include <vector>

#include "fenkbase/fenksystemobjectsprovider.h"
#include "fenkboimp/internal/languagetextfile.h"
#include "fenkboimp/iscript.h"
#include "fenkboimp/iscriptsinfo.h"
#include "sgdas/istreambuffercreator.h"
#include "sgutil/mutex.h"
#include "sgutil/mutexlock.h"

namespace fenk {

namespace {

constexpr char16_t kFileName[] = u"LINE_BRE.AK";
constexpr int kSpecialScript = 26;

// The four lists of the languages read so far, by entry 1 to 4.
struct SCache {
  sgutil::CMutex mutex{0};
  std::array<std::map<uint16_t, CFENKString>, 4> lists;
};

SCache& Cache() {
  static SCache cache;
  return cache;
}

bool Contains(const CFENKString& list, char16_t code) {
  return list.find(code) != CFENKString::npos;
}

// The blanks after which a line does not break of itself.
bool IsNonBreakingSpecialCode(char16_t code) {
  switch (code) {
    case 0xFB58:
    case 0xFB5A:
    case 0xFB5C:
    case 0xFB5E:
    case 0xFB60:
    case 0xFB62:
    case 0xFB6C:
      return true;
    default:
      return false;
  }
}

}  // namespace

CSuggestedLineBreakInfo::CSuggestedLineBreakInfo(uint16_t language) : m_language(language) {
  SCache& cache = Cache();
  sgutil::CMutexLock lock(cache.mutex);
  // One list can stand for all four, because the loop below adds the language to each of them
  // under the same lock.
  if (!cache.lists[1].contains(language)) {
    std::vector<std::u16string> entries;
    try {
      entries = internal::ReadLanguageTextFile(language, kFileName);
    } catch (const sgdas::CStreamBufferCreatorBufferNotAvailableException&) {
      // No file: the language has no rules of its own.
    }
    // Entry 0 is not used. A file with entries 0 to 2 fills the first two lists and leaves the
    // last two empty. Empty lists are stored as well, so a missing file is looked for only once
    // per language.
    for (std::size_t entry = 1; entry <= 4; ++entry) {
      cache.lists[entry - 1].emplace(language,
                                     entry < entries.size() ? entries[entry] : std::u16string());
    }
  }
  m_noBreakAfter = cache.lists[0][language];
  m_noBreakBefore = cache.lists[1][language];
  m_breakBefore = cache.lists[2][language];
  m_breakAfter = cache.lists[3][language];
}

bool CSuggestedLineBreakInfo::IsNoBreakAfter(char16_t code) const {
  return Contains(m_noBreakAfter, code);
}

bool CSuggestedLineBreakInfo::IsNoBreakBefore(char16_t code) const {
  return Contains(m_noBreakBefore, code);
}

bool CSuggestedLineBreakInfo::IsBreakBefore(char16_t code) const {
  return Contains(m_breakBefore, code);
}

bool CSuggestedLineBreakInfo::IsBreakAfter(char16_t code) const {
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  if (scripts.HasScript(code)) {
    const int script = scripts.GetBaseScriptOfCode(code);
    // The seven excepted codes are not refused here: they go on to the group test and the list,
    // and either may still give a break.
    if (script == kSpecialScript && !IsNonBreakingSpecialCode(code)) return true;
    const sgutil::TMngPointer<IScript> object = scripts.GetScript(script);
    if (object != nullptr && object->IsInScriptGroupB()) return true;
  }
  return Contains(m_breakAfter, code);
}

}  // namespace fenk
