#include "platform/system/systeminfo.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/internal/userdatabase.h"
#include "platform/system/codepage.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"

namespace platform {

namespace {

struct LocaleCodePage {
  uint32_t localeId;
  uint32_t codePage;
};

// Windows locale ids of the primary languages with the ANSI code page each
// uses; the first entry of a code page is its default locale.
constexpr std::array<LocaleCodePage, 43> kLocales = {{
    {0x0409, 1252},  // English (United States)
    {0x0407, 1252},  // German
    {0x040C, 1252},  // French
    {0x0410, 1252},  // Italian
    {0x0413, 1252},  // Dutch
    {0x0416, 1252},  // Portuguese (Brazil)
    {0x0C0A, 1252},  // Spanish
    {0x0406, 1252},  // Danish
    {0x0414, 1252},  // Norwegian
    {0x041D, 1252},  // Swedish
    {0x040B, 1252},  // Finnish
    {0x0809, 1252},  // English (United Kingdom)
    {0x0405, 1250},  // Czech
    {0x0415, 1250},  // Polish
    {0x040E, 1250},  // Hungarian
    {0x041A, 1250},  // Croatian
    {0x041B, 1250},  // Slovak
    {0x0424, 1250},  // Slovenian
    {0x0418, 1250},  // Romanian
    {0x041C, 1250},  // Albanian
    {0x0419, 1251},  // Russian
    {0x0422, 1251},  // Ukrainian
    {0x0402, 1251},  // Bulgarian
    {0x0423, 1251},  // Belarusian
    {0x0C1A, 1251},  // Serbian (Cyrillic)
    {0x0408, 1253},  // Greek
    {0x041F, 1254},  // Turkish
    {0x040D, 1255},  // Hebrew
    {0x0401, 1256},  // Arabic (Saudi Arabia)
    {0x0429, 1256},  // Persian
    {0x0420, 1256},  // Urdu
    {0x0425, 1257},  // Estonian
    {0x0426, 1257},  // Latvian
    {0x0427, 1257},  // Lithuanian
    {0x042A, 1258},  // Vietnamese
    {0x041E, 874},   // Thai
    {0x0411, 932},   // Japanese
    {0x0804, 936},   // Chinese (PRC)
    {0x1004, 936},   // Chinese (Singapore)
    {0x0412, 949},   // Korean
    {0x0404, 950},   // Chinese (Taiwan)
    {0x0C04, 950},   // Chinese (Hong Kong)
    {0x1404, 950},   // Chinese (Macao)
}};

// ISO 639 codes of the primary languages above, with their Windows
// primary language ids.
struct LanguageCode {
  const char* code;
  uint16_t primary;
};
constexpr std::array<LanguageCode, 37> kLanguageCodes = {{
    {"ar", 0x01}, {"bg", 0x02}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07},
    {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C}, {"he", 0x0D},
    {"hu", 0x0E}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"nb", 0x14},
    {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A},
    {"sk", 0x1B}, {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"ur", 0x20},
    {"uk", 0x22}, {"be", 0x23}, {"sl", 0x24}, {"et", 0x25}, {"lv", 0x26}, {"lt", 0x27},
    {"vi", 0x2A},
}};

// Territories whose own Windows ids the lookups of strings tell apart.
struct TerritoryLocale {
  const char* name;  // language_TERRITORY
  uint16_t localeId;
};
constexpr std::array<TerritoryLocale, 12> kTerritoryLocales = {{
    {"de_DE", 0x0407},
    {"de_CH", 0x0807},
    {"de_AT", 0x0C07},
    {"de_LU", 0x1007},
    {"de_LI", 0x1407},
    {"en_US", 0x0409},
    {"en_GB", 0x0809},
    {"en_AU", 0x0C09},
    {"en_CA", 0x1009},
    {"en_NZ", 0x1409},
    {"en_IE", 0x1809},
    {"en_ZA", 0x1C09},
}};

constexpr uint32_t kDefaultCodePage = 1252;

// Read on every call: callers above this layer cache the answer, and tests
// change the variable.
uint32_t ProcessCodePage() {
  if (const char* text = std::getenv(kAnsiCodePageVariable)) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end != text && *end == '\0' && value != 0 && value <= 0xFFFFFFFFul &&
        value != kCodePageUtf8 && IsValidCodePage(static_cast<uint32_t>(value))) {
      return static_cast<uint32_t>(value);
    }
  }
  return kDefaultCodePage;
}

uint32_t DefaultLocaleOf(uint32_t codePage) {
  for (const auto& entry : kLocales) {
    if (entry.codePage == codePage) return entry.localeId;
  }
  return 0x0409;
}

// 0 while the thread has not chosen a locale.
thread_local uint32_t t_threadLocale = 0;

long SystemValue(int name, long fallback) {
  const long value = sysconf(name);
  return value > 0 ? value : fallback;
}

}  // namespace

uint32_t AnsiCodePageOfLocale(uint32_t localeId) {
  // Sub-languages share the code page of their primary language, except the
  // Chinese ones, which are listed one by one.
  for (const auto& entry : kLocales) {
    if (entry.localeId == localeId) return entry.codePage;
  }
  const uint32_t primary = localeId & 0x3FF;
  if (primary == 0x04) return 0;
  for (const auto& entry : kLocales) {
    if ((entry.localeId & 0x3FF) == primary) return entry.codePage;
  }
  return 0;
}

uint32_t ThreadAnsiCodePage() {
  if (t_threadLocale != 0) return AnsiCodePageOfLocale(t_threadLocale);
  return ProcessCodePage();
}

bool SetThreadLocale(uint32_t localeId) {
  if (AnsiCodePageOfLocale(localeId) == 0) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  t_threadLocale = localeId;
  return true;
}

uint32_t GetThreadLocale() {
  return t_threadLocale != 0 ? t_threadLocale : DefaultLocaleOf(ProcessCodePage());
}

uint16_t DesktopLanguageId() {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  const std::string name = locale.substr(0, locale.find_first_of(".@"));
  for (const auto& entry : kTerritoryLocales) {
    if (name == entry.name) return entry.localeId;
  }
  const std::string language = name.substr(0, name.find('_'));
  for (const auto& code : kLanguageCodes) {
    if (language != code.code) continue;
    for (const auto& entry : kLocales) {
      if ((entry.localeId & 0x3FF) == code.primary) return static_cast<uint16_t>(entry.localeId);
    }
    return static_cast<uint16_t>(0x0400 | code.primary);
  }
  return 0;
}

std::size_t PageSize() { return static_cast<std::size_t>(SystemValue(_SC_PAGESIZE, 4096)); }

std::size_t AllocationGranularity() {
  // Mapped views must start at a multiple of the page size here; Windows
  // uses 64 KiB, which is also a multiple of every page size in use, so the
  // larger of the two keeps offsets valid on both.
  return std::max<std::size_t>(PageSize(), 65536);
}

std::u16string CurrentUserName() {
  const std::optional<internal::SUserEntry> user = internal::CurrentUserEntry();
  return user ? FromUtf8(user->name) : std::u16string();
}

}  // namespace platform
