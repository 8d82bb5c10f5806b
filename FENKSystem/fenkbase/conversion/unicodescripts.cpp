/*
 * Finds a UTF-16 unit's script by looking up its Unicode block in a fixed table, and builds the
 * script membership test on that lookup. A separate part keeps the default language of the last
 * script asked in one entry shared by all threads behind a mutex, so repeated calls for one script
 * skip the languages information.
 */
#include "fenkbase/conversion/unicodescripts.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "sgutil/text/unicodeproperties.h"

namespace fenk {

using Provider = CFENKSystemObjectsProvider;

namespace {

// Rows of the Unicode block table (sgutil/text/unicodeproperties.h) and their
// FENK scripts.
struct SBlockScript {
  int block;
  int script;
};
// Each block appears once, so the order of the rows does not matter.
constexpr SBlockScript kBlockScripts[] = {
    {0, 9},    {1, 9},    {2, 9},    {3, 9},    {4, 9},    {5, 9},    {6, 9},    {63, 9},
    {65, 9},   {7, 8},    {64, 8},   {8, 10},   {11, 7},   {33, 38},  {72, 1},   {81, 42},
    {97, 25},  {98, 25},  {103, 25}, {106, 25}, {111, 25}, {113, 25}, {142, 25}, {101, 23},
    {102, 23}, {105, 23}, {109, 23}, {110, 23}, {148, 23}, {151, 23}, {136, 24},
};

bool IsBlockOf(int block, std::initializer_list<int> blocks) {
  return std::find(blocks.begin(), blocks.end(), block) != blocks.end();
}

}  // namespace

bool GetScriptOfUnicodeCharacter(sgutil::CSession*, char16_t code, int& script) {
  const int block = sgutil::GetUnicodeBlockIndex(code);
  for (const SBlockScript& entry : kBlockScripts) {
    if (entry.block == block) {
      script = entry.script;
      return true;
    }
  }
  return false;
}

bool IsUnicodeCharacterOfScript(sgutil::CSession* session, int script, char16_t code) {
  int found = -1;
  if (!GetScriptOfUnicodeCharacter(session, code, found)) return false;
  if (found == script) return true;
  // Only characters found under 23, 24 or 25 can count for a second script. Block 111 is listed
  // under 25 but also passes for 23, 24 and 29; block 109, listed under 23, also passes for 24 but
  // not for 25.
  if (found != 23 && found != 24 && found != 25) return false;
  const int block = sgutil::GetUnicodeBlockIndex(code);
  if (script == 23 || script == 29) return IsBlockOf(block, {111, 113, 142});
  if (script == 24) return IsBlockOf(block, {109, 111, 113, 142});
  return false;
}

namespace {

// One entry shared by every caller: the last script asked and its answer.
struct SDefaultLanguageCache {
  std::mutex mutex;
  int script = -1;
  uint16_t language = 0xFFFF;
};

SDefaultLanguageCache& DefaultLanguageCache() {
  static SDefaultLanguageCache cache;
  return cache;
}

}  // namespace

uint16_t GetDefaultLanguageOfScript(sgutil::CSession*, int script) {
  SDefaultLanguageCache& cache = DefaultLanguageCache();
  {
    std::lock_guard lock(cache.mutex);
    if (cache.script == script) return cache.language;
  }
  // Asked without the lock, so other threads are not held up meanwhile. Two threads may both ask;
  // the later one's answer stays in the entry, and each returns its own. If the call throws, the
  // entry keeps its former pair.
  const uint16_t language = Provider::GetLanguagesInfo()->GetDefaultLanguage(script, true);
  std::lock_guard lock(cache.mutex);
  cache.script = script;
  cache.language = language;
  return language;
}

void internal::ForgetDefaultLanguageOfScript() {
  SDefaultLanguageCache& cache = DefaultLanguageCache();
  std::lock_guard lock(cache.mutex);
  cache.script = -1;
}

}  // namespace fenk
