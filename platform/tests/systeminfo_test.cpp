/*
 * Checks what the platform layer reports about the system: the ANSI code page of a thread or a
 * locale, memory page sizes, the login name and the desktop's message language. The inputs are
 * environment variables, which belong to the whole process, and the locale of a thread, so each
 * test sets them just before the call it checks and clears or restores the variables afterwards.
 * The thread code page checks run on short-lived threads, so a locale chosen there ends with the
 * thread.
 */
#include "platform/system/systeminfo.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/utf.h"

namespace {

// Null removes the variable, which is a different case from an empty value. The destructor removes
// it too and does not bring back an earlier value, so two of these must not be nested.
class ScopedCodePageVariable {
 public:
  explicit ScopedCodePageVariable(const char* value) {
    if (value) {
      setenv(platform::kAnsiCodePageVariable, value, 1);
    } else {
      unsetenv(platform::kAnsiCodePageVariable);
    }
  }
  ~ScopedCodePageVariable() { unsetenv(platform::kAnsiCodePageVariable); }
};

TEST(SystemInfo, ProcessCodePageComesFromTheEnvironmentWhenValid) {
  // Everything from the empty string down falls back to 1252. That includes two well-formed
  // numbers, 65001 (UTF-8) and 437 (an OEM page), which are no ANSI pages, and a number too large
  // for any integer type.
  const struct {
    const char* value;
    uint32_t expected;
  } cases[] = {
      {nullptr, 1252},
      {"1251", 1251},
      {"932", 932},
      {"874", 874},
      {"", 1252},
      {"abc", 1252},
      {"12x", 1252},
      {"0", 1252},
      {"65001", 1252},
      {"437", 1252},
      {"99999999999999999999", 1252},
  };
  // A new thread has no locale of its own, whatever earlier tests chose for
  // the main thread.
  std::thread([&] {
    // The main thread is blocked in join meanwhile, so it does not read the environment while
    // setenv changes it, and the captured table stays alive.
    for (const auto& c : cases) {
      SCOPED_TRACE(c.value ? c.value : "(unset)");
      ScopedCodePageVariable variable(c.value);
      EXPECT_EQ(platform::ThreadAnsiCodePage(), c.expected);
    }
  }).join();
}

TEST(SystemInfo, ThreadLocaleOverridesTheProcessCodePage) {
  ScopedCodePageVariable variable(nullptr);
  std::thread([] {
    EXPECT_EQ(platform::GetThreadLocale(), 0x0409u);
    // A refused locale must leave the thread as it was, still on 1252.
    EXPECT_FALSE(platform::SetThreadLocale(0x7777));
    EXPECT_EQ(platform::ThreadAnsiCodePage(), 1252u);

    // A failed ASSERT leaves just the lambda, so the thread is joined either way.
    ASSERT_TRUE(platform::SetThreadLocale(0x0411));
    EXPECT_EQ(platform::GetThreadLocale(), 0x0411u);
    EXPECT_EQ(platform::ThreadAnsiCodePage(), 932u);
    ASSERT_TRUE(platform::SetThreadLocale(0x0409));
    EXPECT_EQ(platform::ThreadAnsiCodePage(), 1252u);
  }).join();
}

TEST(SystemInfo, LocaleCodePages) {
  // The low ten bits of a locale are the language and the bits above them the region. The language
  // alone is not enough: 0x0804, 0x0404 and 0x0C04 share language 0x04 but need pages 936, 950 and
  // 950. Without a region, 0x0004 gives 0, as does 0x0000.
  const struct {
    uint32_t locale;
    uint32_t codePage;
  } cases[] = {
      {0x0409, 1252}, {0x0407, 1252}, {0x0807, 1252},  // Swiss German shares German's page
      {0x0419, 1251}, {0x0408, 1253}, {0x040D, 1255}, {0x0401, 1256}, {0x1401, 1256},
      {0x041E, 874},  {0x0411, 932},  {0x0804, 936},  {0x0412, 949},  {0x0404, 950},
      {0x0C04, 950},  {0x0000, 0},    {0x0004, 0},
  };
  for (const auto& c : cases) {
    // Printed in decimal: 0x0409 appears as 1033.
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(platform::AnsiCodePageOfLocale(c.locale), c.codePage);
  }
}

TEST(SystemInfo, MemoryFacts) {
  const std::size_t page = platform::PageSize();
  EXPECT_GT(page, 0u);
  // True for powers of two: 4096 & 4095 is 0, but 6144 & 6143 is 4096. Zero would pass as well,
  // hence the check before it.
  EXPECT_EQ(page & (page - 1), 0u);
  EXPECT_EQ(platform::AllocationGranularity() % page, 0u);
}

TEST(SystemInfo, UserNameIsTheLoginName) {
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(platform::ToUtf8(platform::CurrentUserName()), entry->pw_name);
}

}  // namespace

// The desktop's message language: LC_ALL before LC_MESSAGES before LANG,
// an empty variable counting as unset; codeset and modifier are ignored.
TEST(SystemInfo, DesktopLanguageFollowsTheMessageLocaleVariables) {
  struct Saved {
    const char* name;
    // A copy, as the pointer from getenv may not survive a later setenv; nullopt keeps unset apart
    // from empty.
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    saved.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
  }
  const struct {
    const char* all;
    const char* messages;
    const char* lang;
    uint16_t expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, 0},
      {nullptr, nullptr, "C.UTF-8", 0},
      {nullptr, nullptr, "POSIX", 0},
      {nullptr, nullptr, "de_DE.UTF-8", 0x0407},
      {nullptr, nullptr, "de_CH.UTF-8@euro", 0x0807},
      {nullptr, nullptr, "de", 0x0407},
      {nullptr, nullptr, "en_GB.UTF-8", 0x0809},
      {nullptr, nullptr, "en_IN.UTF-8", 0x0409},
      {nullptr, nullptr, "fr_FR", 0x040C},
      {nullptr, nullptr, "xx_YY", 0},
      {nullptr, "en_US.UTF-8", "de_DE.UTF-8", 0x0409},
      {"de_AT.UTF-8", "en_US.UTF-8", "C", 0x0C07},
      {"", "", "de_DE.UTF-8", 0x0407},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") + " " +
                 (c.lang ? c.lang : "-"));
    const auto put = [](const char* name, const char* value) {
      if (value != nullptr) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    };
    // All three are written in every round, so nothing from the user's session or the row before
    // can decide the result.
    put("LC_ALL", c.all);
    put("LC_MESSAGES", c.messages);
    put("LANG", c.lang);
    EXPECT_EQ(platform::DesktopLanguageId(), c.expected);
  }
  // The loop above uses EXPECT and no ASSERT, so a failed row still gets here and the environment
  // is restored.
  for (const Saved& each : saved) {
    if (each.value) {
      setenv(each.name, each.value->c_str(), 1);
    } else {
      unsetenv(each.name);
    }
  }
}
