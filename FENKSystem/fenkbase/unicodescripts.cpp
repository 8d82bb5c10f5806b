/*
 * Maps a UTF-16 unit to a FENK script by way of its Unicode block, and a script to its default
 * language. The table gives one script per block; the membership test starts from that answer and
 * widens it where scripts 23, 24, 25 and 29 share blocks. The language lookup stands apart and
 * remembers only its last answer, under a mutex.
 */
#include "fenkbase/unicodescripts.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>

#include "fenkbase/fenksystemobjectsprovider.h"
#include "fenkboimp/ilanguagesinfo.h"
#include "sgutil/unicodeproperties.h"

namespace fenk {

using Provider = CFENKSystemObjectsProvider;

namespace {

// Rows of the Unicode block table (sgutil/unicodeproperties.h) and their
// FENK scripts.
struct SBlockScript {
  int block;
  int script;
};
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
  // The script argument is left as the caller set it.
  return false;
}

bool IsUnicodeCharacterOfScript(sgutil::CSession* session, int script, char16_t code) {
  int found = -1;
  if (!GetScriptOfUnicodeCharacter(session, code, found)) return false;
  if (found == script) return true;
  if (found != 23 && found != 24 && found != 25) return false;
  const int block = sgutil::GetUnicodeBlockIndex(code);
  // Block 111 is listed as script 25, yet it also passes for 23, 24 and 29; block 109, listed as
  // 23, passes for 24 but not for 29.
  if (script == 23 || script == 29) return IsBlockOf(block, {111, 113, 142});
  if (script == 24) return IsBlockOf(block, {109, 111, 113, 142});
  return false;
}

uint16_t GetDefaultLanguageOfScript(sgutil::CSession*, int script) {
  // One entry shared by every caller: the last script asked and its answer.
  static std::mutex mutex;
  static int cachedScript = -1;
  static uint16_t cachedLanguage = 0xFFFF;
  {
    std::lock_guard lock(mutex);
    if (cachedScript == script) return cachedLanguage;
  }
  const uint16_t language = Provider::GetLanguagesInfo()->GetDefaultLanguage(script, true);
  // The lookup above ran without the lock, so two threads may both ask. Script and language are
  // stored together, so no reader gets a mismatched pair.
  std::lock_guard lock(mutex);
  cachedScript = script;
  cachedLanguage = language;
  return language;
}

}  // namespace fenk
