#pragma once
// The per-language text files of the line-break rules and of the date and
// ordinal texts: every entry of the string data of a file in the language's
// folder, and the forms of a word kept in one string.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "sgutil/threads/mutex.h"
#include "sgutil/threads/mutexlock.h"

namespace fenk::internal {

// The entries of the file in the folder of the language (its symbol) under
// "LANGUAGE" of the default session (a missing entry is empty). The
// exceptions of the languages information (an
// unknown language), the data access and the document reader pass on.
std::vector<std::u16string> ReadLanguageTextFile(uint16_t language, const char16_t* name);

// The text with its blank codes made the regular space 0xFB61.
std::u16string WithRegularSpaces(std::u16string text);

// Form `form` (0-based) of a string whose forms are separated by the
// separator code; empty when the string has fewer forms.
std::u16string_view FormOf(std::u16string_view forms, char16_t separator, int form);

// Empties the caches of SharedLanguageTexts, for tests that each install a
// unit of their own: objects made before keep what they read.
void ForgetSharedLanguageTexts();
// How many times that was done.
uint32_t SharedLanguageTextsGeneration();

// The texts of the language that one class of readers shares: read by
// `read` (language) the first time and kept for the process. The cache of
// the class is created on first use and guarded by its own mutex for the
// whole call, the reading included; a failed read caches nothing.
template <class Texts, class Read>
sgutil::TMngPointer<Texts> SharedLanguageTexts(uint16_t language, Read read) {
  static sgutil::CMutex mutex(0);
  static std::map<uint16_t, sgutil::TMngPointer<Texts>> cache;
  static uint32_t generation = 0;
  sgutil::CMutexLock lock(mutex);
  if (generation != SharedLanguageTextsGeneration()) {
    cache.clear();
    generation = SharedLanguageTextsGeneration();
  }
  auto found = cache.find(language);
  if (found == cache.end()) found = cache.emplace(language, read(language)).first;
  return found->second;
}

}  // namespace fenk::internal
