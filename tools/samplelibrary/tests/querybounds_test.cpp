// Queries as long as a query may be, and wildcard words that match
// thousands of words, over the whole sample library built
// from the installed modules' export as scripts/run builds it: each is
// refused while it is parsed, or evaluated at every scope within a bounded
// number of cursor steps and a bounded rise of the heap. The work is
// counted, not timed: the terms' cursors ask the search's cancel callback
// once every fixed number of steps, and the heap is followed through the
// sanitizer's allocation hooks.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/parsing/parseexception.h"
#include "fenkunit/conversiontables.h"
#include "libraryfixture.h"
#include "platform/system/utf.h"
#include "samplelibrary/commentaryreader.h"
#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/topicreader.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/library/ilibrarian.h"
#include "ure/search/iresultset.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ure/search/searchsettings.h"
#include "uresearch/booleanconditionclauseparser.h"
#include "uresearch/booleanstrategy.h"
#include "uresearch/internal/cancelprobe.h"

extern "C" {
// The sanitizers' allocation hooks; absent without a sanitizer.
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                              void (*)(const volatile void*)) __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void*) __attribute__((weak));
}

namespace samplelibrary::librarytest {
namespace {

namespace fs = std::filesystem;

// The heap's bytes since Start() and the most they rose to, over every
// thread.
class CHeapRise {
 public:
  static bool Available() {
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks != nullptr &&
        __sanitizer_get_allocated_size != nullptr &&
        __sanitizer_install_malloc_and_free_hooks(&Allocated, &Freed) != 0;
    return installed;
  }
  static void Start() {
    s_now = 0;
    s_peak = 0;
    s_on = true;
  }
  static int64_t Stop() {
    s_on = false;
    return s_peak;
  }

 private:
  static void Allocated(const volatile void*, size_t size) {
    if (!s_on) return;
    const int64_t now = s_now += static_cast<int64_t>(size);
    int64_t peak = s_peak;
    while (now > peak && !s_peak.compare_exchange_weak(peak, now)) {
    }
  }
  static void Freed(const volatile void* block) {
    if (s_on && block != nullptr)
      s_now -= static_cast<int64_t>(__sanitizer_get_allocated_size(block));
  }

  static inline std::atomic<bool> s_on{false};
  static inline std::atomic<int64_t> s_now{0};
  static inline std::atomic<int64_t> s_peak{0};
};

// Never cancels; counts the questions, each asked after a fixed number of
// cursor steps.
class CStepCounter final : public ure::ISearchCancelledCallback {
 public:
  bool IsCancelled() override {
    ++m_questions;
    return false;
  }
  uint64_t Steps() const { return m_questions * ure::internal::CCancelProbe::kStepsPerQuestion; }

 private:
  uint64_t m_questions = 0;
};

// Writes the exporter's text of an installed module; false when there is
// none (the module or the exporter is missing).
bool Export(const std::string& module, const fs::path& target, const std::string& swordPath = {}) {
  const std::string command = (swordPath.empty() ? "" : "SWORD_PATH='" + swordPath + "' ") +
                              "mod2imp " + module + " 2>/dev/null";
  FILE* in = ::popen(command.c_str(), "r");
  if (in == nullptr) return false;
  std::ofstream out(target, std::ios::binary);
  char block[65536];
  size_t read = 0;
  size_t total = 0;
  while ((read = std::fread(block, 1, sizeof block, in)) > 0) {
    out.write(block, static_cast<std::streamsize>(read));
    total += read;
  }
  return ::pclose(in) == 0 && total > 0 && out.good();
}

struct SLongQuery {
  const char* name;
  std::u16string typed;
  // The operator of the space between words: 0 AND, 1 OR, 6 adjacent.
  int32_t space;
};

std::u16string Repeated(const std::u16string& unit, size_t count,
                        const std::u16string& between = u" ") {
  std::u16string typed;
  for (size_t k = 0; k < count; ++k) typed += (k == 0 ? u"" : between) + unit;
  return typed;
}

// Different wildcard words over common letters, as many as fit.
std::u16string ManyWildcardWords() {
  const std::u16string letters = u"etaoinshrdlucmfwyp";
  std::u16string typed;
  for (const char16_t x : letters) {
    for (const char16_t y : letters) {
      if (x == y) continue;
      const std::u16string word{x, u'*', y};
      if (typed.size() + word.size() + 1 > ure::CBooleanConditionClauseParser::kMaxQueryLength)
        return typed;
      typed += (typed.empty() ? u"" : u" ") + word;
    }
  }
  return typed;
}

std::vector<SLongQuery> LongQueries() {
  return {
      {"the x1024", Repeated(u"the", 1024), 0},
      {"the x1024 adjacent", Repeated(u"the", 1024), 6},
      {"the x1024 or", Repeated(u"the", 1024), 1},
      {"\"in the\" x455", Repeated(u"\"in the\"", 455), 0},
      {"phrase of 1022 the", u"\"" + Repeated(u"the", 1022) + u"\"", 0},
      {"*a* x819", Repeated(u"*a*", 819), 0},
      {"*a*", u"*a*", 0},
      {"*s", u"*s", 0},
      {"the and | x409 adjacent", Repeated(u"the and", 409, u" | "), 6},
      {"different wildcard words", ManyWildcardWords(), 0},
      {"five vowel wildcards", u"*a* *e* *i* *o* *u*", 0},
      {"five vowel wildcards or", u"*a* | *e* | *i* | *o* | *u*", 0},
  };
}

using WholeLibraryTest = TLibraryTest<CSampleUnitSystem>;

// The bounds: no evaluation steps its cursors more often than twice the
// occurrences a query may list, and none raises the heap by 64 MB (well
// within the 100 MB a query may take: the widest wildcard word answered,
// `*s`, raises it by some 33 MB).
TEST_F(WholeLibraryTest,
       EveryQueryUnderTheLengthLimitIsRefusedOrAnsweredAtEveryScopeWithinItsBounds) {
  testenvironment::CTemporaryFolder folder;
  const fs::path source = folder.Native("source");
  fs::create_directories(source / "sword" / "mods.d");
  {
    // The commentary is exported through a configuration naming its data's
    // own driver, as scripts/run exports it.
    std::ifstream conf("/usr/share/sword/mods.d/mhcc.conf");
    std::ofstream copy(source / "sword" / "mods.d" / "mhcc.conf");
    for (std::string line; std::getline(conf, line);)
      copy << (line.rfind("ModDrv=", 0) == 0 ? "ModDrv=zCom" : line) << '\n';
  }
  std::error_code linked;
  fs::create_directory_symlink("/usr/share/sword/modules", source / "sword" / "modules", linked);
  if (!Export("engKJV2006eb", source / "KJV.txt") || !Export("engWEB2015eb", source / "WEB.txt") ||
      !Export("spaRV1909eb", source / "RV.txt") || !Export("Nave", source / "Nave.txt") ||
      !Export("MHCC", source / "MHCC.txt", (source / "sword").string())) {
    GTEST_SKIP()
        << "the sample library's modules (sword-text-kjv, sword-text-web, sword-text-sparv, "
           "sword-dict-naves, sword-comm-mhcc) or their exporter (mod2imp) are missing";
  }
  std::ifstream kjvIn(source / "KJV.txt", std::ios::binary);
  std::ifstream webIn(source / "WEB.txt", std::ios::binary);
  std::ifstream rvIn(source / "RV.txt", std::ios::binary);
  std::ifstream naveIn(source / "Nave.txt", std::ios::binary);
  std::ifstream mhccIn(source / "MHCC.txt", std::ios::binary);
  CExportedModuleReader kjv(kjvIn);
  CExportedModuleReader web(webIn);
  CExportedModuleReader rv(rvIn);
  CTopicReader nave(naveIn);
  CCommentaryReader mhcc(mhccIn);
  const auto library =
      Open(Build({{"KJV", "King James Version", &kjv, 0},
                  {"WEB", "World English Bible", &web, 0},
                  {"RV", "Reina-Valera 1909", &rv, 1}},
                 {{"NAVE", "Nave's Topical Bible", &nave, 0, true},
                  {"MHCC", "Matthew Henry's Concise Commentary", &mhcc, 0, false}}));
  ure::ILibrarian& librarian = *library->GetLibrarian();

  constexpr uint64_t kMaxSteps = 2 * ure::CBooleanConditionClauseParser::kMaxQueryOccurrences;
  constexpr int64_t kMaxHeapRise = 64 << 20;
  const bool heap = CHeapRise::Available();
  if (!heap) std::printf("the heap's rise is not followed here: no sanitizer's hooks\n");
  for (const SLongQuery& query : LongQueries()) {
    SCOPED_TRACE(query.name);
    ASSERT_LE(query.typed.size(), size_t{ure::CBooleanConditionClauseParser::kMaxQueryLength});
    // Converted by the session, as the program converts what is typed: its
    // wildcard and operator codes are the unit's own.
    const fenk::CFENKString codes =
        fenk::ConvertWStringToFENK(m_system.Session(), query.typed, 0, 0);
    for (int32_t scope = 0; scope <= 5; ++scope) {
      SCOPED_TRACE("scope " + std::to_string(scope));
      ure::CBooleanStrategy strategy;
      strategy.SetDefaultOperator(query.space);
      CStepCounter steps;
      if (heap) CHeapRise::Start();
      std::string refusal;
      int64_t hits = 0;
      try {
        ure::CSearchSettings settings;
        settings.condition = ParseQuery(librarian, strategy, codes);
        settings.resultKind = 5;
        settings.scope = scope;
        sgutil::TMngPointer<ure::IResultSet> result;
        librarian.Evaluate(settings, strategy, settings.condition, result, &steps);
        // Rows of (publication, document, hits).
        if (result != nullptr) {
          for (result->Rewind(); !result->IsAtEnd(); result->Next()) {
            int32_t count = 0;
            result->GetField(2, count);
            hits += count;
          }
        }
      } catch (const fenk::CParseException& refused) {
        // Refused while it was parsed (too large, too many wildcard
        // matches, a phrase of no words): nothing was walked.
        refusal = platform::ToUtf8(refused.GetMessage());
      }
      const int64_t rise = heap ? CHeapRise::Stop() : 0;
      std::printf("%-28s scope %d: %s (%lld hits), %llu steps, heap +%lld KB\n", query.name, scope,
                  refusal.empty() ? "answered" : "refused", static_cast<long long>(hits),
                  static_cast<unsigned long long>(steps.Steps()),
                  static_cast<long long>(rise >> 10));
      EXPECT_LE(steps.Steps(), kMaxSteps);
      EXPECT_LE(rise, kMaxHeapRise);
    }
  }
}

}  // namespace
}  // namespace samplelibrary::librarytest
