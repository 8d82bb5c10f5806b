// Loading the language files of a unit and converting case with them: the
// scripts information from the standard "SCRIPTS" (43 scripts) and
// "SCRIPT", the Latin character data of one language from "CHAR_DEF.INE",
// the Bible book names of one language from its three name files, and
// upper-casing a text of 16,384 codes through the character data.
//
// Loading reads each file once into its tables; the counters give the
// bytes of the files read and the bytes of the tables built from them
// (lookups afterwards copy nothing). Case conversion is measured in codes
// per second beside the yardstick of one 64K-entry table lookup per code,
// the least a per-code conversion can cost.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkboimp/bible/elqbiblebooknameinfo.h"
#include "fenkboimp/languages/languagecharacterinfo.h"
#include "fenkboimp/scripts/scriptsinfo.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"

namespace {

constexpr uint16_t kEnglish = 0;
constexpr std::size_t kTextCodes = 16384;

// Made once; its unit's sandbox goes at exit.
fenksystem::CStandardFENKSystem& System() {
  static fenksystem::CStandardFENKSystem standard;
  return standard;
}

double FileBytes(const char* relative) {
  return static_cast<double>(std::filesystem::file_size(System().Unit().GetRoot() / relative));
}

void BM_LoadScripts(benchmark::State& state) {
  sgutil::CSession* session = System().System().GetSession();
  for (auto _ : state) {
    fenk::CScriptsInfo scripts(session);
    benchmark::DoNotOptimize(scripts.GetScriptCount());
  }
  state.counters["file_bytes"] =
      FileBytes("unit/SYSTEM_TEXT/SCRIPTS") + FileBytes("unit/SYSTEM_TEXT/SCRIPT");
  // The code table: two bytes per FENK code.
  state.counters["table_bytes"] = 2.0 * 65536;
}
BENCHMARK(BM_LoadScripts)->Unit(benchmark::kMillisecond);

void BM_LoadCharacterInfo(benchmark::State& state) {
  fenk::IScriptsInfo& scripts = *System().System().GetScriptsInfo();
  for (auto _ : state) {
    fenk::CLanguageCharacterInfo characters(kEnglish, scripts);
    benchmark::DoNotOptimize(characters.GetCase(0x0800));
  }
  state.counters["file_bytes"] = FileBytes("unit/LANGUAGE/ENG/CHAR_DEF.INE");
  // The code-to-class map: one byte per FENK code.
  state.counters["table_bytes"] = 65536;
}
BENCHMARK(BM_LoadCharacterInfo)->Unit(benchmark::kMillisecond);

// The three book-name files of the standard English Bible, each form of
// each book lowered and indexed for look-up by name.
void BM_LoadBookNames(benchmark::State& state) {
  static const bool written = (System().Unit().WriteStandardBibleFiles(), true);
  benchmark::DoNotOptimize(written);
  sgutil::CSession* session = System().System().GetSession();
  for (auto _ : state) {
    fenk::CELQBibleBookNameInfo names(session, kEnglish);
    benchmark::DoNotOptimize(names.GetMaxNameLength());
  }
  state.counters["file_bytes"] = FileBytes("unit/LANGUAGE/ENG/BIBLE_BO.OKS") +
                                 FileBytes("unit/LANGUAGE/ENG/BIBLE_BO.OKSSTD") +
                                 FileBytes("unit/LANGUAGE/ENG/BIBLE_BO.OKSADD");
}
BENCHMARK(BM_LoadBookNames)->Unit(benchmark::kMicrosecond);

// Latin words with a bold mark, a diacritic pair and a ligature now and
// then.
fenk::CFENKString SampleText() {
  const std::u16string words = fenkunit::LatinCodes("the quick brown fox jumps over ");
  fenk::CFENKString text;
  while (text.size() < kTextCodes) {
    text += words;
    text += {0xFC41, fenkunit::kLatinDiacriticB};
    text += fenkunit::LatinCodes("i");
    text.push_back(fenkunit::kLatinLowerLigature);
  }
  text.resize(kTextCodes);
  text.back() = fenkunit::LatinCodes("x")[0];
  return text;
}

void BM_MakeUpper(benchmark::State& state) {
  fenk::ILanguageCharacterInfo& characters = *System().System().GetLanguageCharacterInfo(kEnglish);
  const fenk::CFENKString sample = SampleText();
  for (auto _ : state) {
    fenk::CFENKString text = sample;
    text.MakeUpperWith(characters);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kTextCodes));
}
BENCHMARK(BM_MakeUpper);

// The yardstick: each code through a 64K-entry table.
void BM_TableLookupYardstick(benchmark::State& state) {
  fenk::ILanguageCharacterInfo& characters = *System().System().GetLanguageCharacterInfo(kEnglish);
  std::vector<char16_t> table(65536);
  for (uint32_t code = 0; code < 65536; ++code) {
    table[code] = characters.ToUpper(static_cast<char16_t>(code));
  }
  const fenk::CFENKString sample = SampleText();
  for (auto _ : state) {
    fenk::CFENKString text = sample;
    for (char16_t& code : text) code = table[code];
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kTextCodes));
}
BENCHMARK(BM_TableLookupYardstick);

}  // namespace
