/*
 * Looks a variable up with getenv first, then by a scan of environ that ignores case, working in
 * UTF-8 and converting the value found.
 */
#include "platform/processes/environment.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/internal/casefold.h"
#include "platform/system/utf.h"

namespace platform {

std::optional<std::u16string> GetEnvironmentVariable(std::u16string_view name) {
  if (name.empty() || name.find(u'=') != std::u16string_view::npos) return std::nullopt;
  const std::string narrow = ToUtf8(name);
  if (const char* value = std::getenv(narrow.c_str())) return FromUtf8(value);
  // With both Path and PATH set, asking for path gives whichever stands first in environ.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals == nullptr) continue;
    const std::string_view entryName(*entry, static_cast<std::size_t>(equals - *entry));
    if (internal::EqualIgnoringCaseUtf8(entryName, narrow)) return FromUtf8(equals + 1);
  }
  return std::nullopt;
}

}  // namespace platform
