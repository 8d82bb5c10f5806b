// The readers of a language's text files, over a test unit: the date texts
// "TEXT_TIM.E", the ordinal words "ORDINALS", the line-break lists
// "LINE_BRE.AK" and the publication clues "PUB_CLUE.S", all of English. The
// first byte picks the file (its value modulo 4, in that order) and the
// form of the rest (below 4: records, else the whole file): records are a
// count byte, then records (entry number byte, length byte, that many
// little-endian units) that replace entries of a well-formed file, so that
// most inputs pass the document reader and reach the readers' own logic.
// The unit and its system are made once; the file under test is held in
// memory for one input, and the readers' per-language caches are emptied
// before each, so that every input is read afresh. Each object that loads is
// asked every question on its data, and its answers are checked against
// each other: a month name found under one month is found again by
// FindMonth, a name or word given is never empty, the line-break objects
// of the factory and the direct ones answer alike and as the file's lists
// say, clue fields exist exactly up to their count. Bad data must end in
// an exception of the family (or, for clue fields, the documented
// out-of-range error), never in a crash, a hang or a wrong answer. Seeds
// in testing/fuzz/corpus/languagetexts/.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/internal/languagetextfile.h"
#include "fenkboimp/languages/dateinfo.h"
#include "fenkboimp/languages/ordinalsinfo.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/alphabetwriter.h"
#include "fenkunit/biblefiles.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/core/exception.h"
#include "testing/fuzz/entryrecords.h"

namespace {

using fenk::CFENKString;
using fenkunit::LatinCodes;
using fenkunit::TextEntries;

volatile uint32_t g_sink = 0;

constexpr std::size_t kMaxEntries = 128;
constexpr char16_t kSeparator = 0x021C;
constexpr char16_t kClueSeparator = 0x0845;

// A wrong answer ends the run as a crash would.
void Check(bool holds) {
  if (!holds) std::abort();
}

fenksystem::CStandardFENKSystem& System() {
  static auto* standard = new fenksystem::CStandardFENKSystem();
  return *standard;
}

std::u16string Forms(char16_t separator, std::initializer_list<const char*> forms) {
  std::u16string text;
  for (const char* form : forms) {
    if (!text.empty()) text += separator;
    text += LatinCodes(form);
  }
  return text;
}

// Well-formed files that the records change.
TextEntries StandardEntries(int file) {
  switch (file) {
    case 0: {
      TextEntries entries(53, std::u16string());
      const char* const months[] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};
      for (int month = 1; month <= 12; ++month) {
        entries[month] = Forms(kSeparator, {months[month - 1], "of"});
        entries[40 + month] = LatinCodes(std::string(months[month - 1], 3).c_str());
      }
      const char* const days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
      for (int day = 0; day < 7; ++day) entries[20 + day] = LatinCodes(days[day]);
      entries[40] = std::u16string(1, kSeparator);
      return entries;
    }
    case 1: {
      TextEntries entries{std::u16string(1, kSeparator)};
      for (int n = 1; n <= 70; ++n) {
        entries.emplace_back(Forms(kSeparator, {"th", "nd", "th a"}));
      }
      return entries;
    }
    case 2:
      return {std::nullopt, std::u16string(1, fenkunit::kLatinOpeningQuote),
              std::u16string(1, fenkunit::kLatinClosingQuote), LatinCodes("-"), LatinCodes("/-")};
    default: {
      TextEntries entries(100, std::u16string());
      entries[0] = std::u16string(1, kClueSeparator);
      entries[1] = LatinCodes("40");
      entries[2] = LatinCodes("241");
      for (const std::size_t entry : {5u, 6u, 7u, 8u, 10u, 11u, 12u, 13u, 16u, 17u, 18u, 19u}) {
        entries[entry] = Forms(kClueSeparator, {"ge a", "ge b"});
      }
      entries[15] = fenk::UnsignedToFENKDigits(3) + u'\u0842' + fenk::UnsignedToFENKDigits(12) +
                    u'\u0842' + fenk::UnsignedToFENKDigits(0);
      entries[40] = LatinCodes(" Date ");
      entries[41] = Forms(kClueSeparator, {"day", "month"});
      entries[60] = LatinCodes("Page");
      entries[61] = Forms(kClueSeparator, {"p", "pp", "ppp"});
      entries[80] = LatinCodes("String");
      return entries;
    }
  }
}

// Codes to ask about: a few fixed ones and the input's own units.
std::u16string SampleCodes(const uint8_t* data, std::size_t size) {
  std::u16string codes{0x0800, 0xFB61, 0xFB5A, 0xCA90, 0x1910, kSeparator, 0xFFFF, 0};
  codes += fenkunit::kLatinOpeningQuote;
  for (std::size_t i = 0; i + 1 < size && codes.size() < 96; i += 2) {
    codes.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  return codes;
}

void AskDates(const fenk::CDateInfo& dates, const std::u16string& sample) {
  CFENKString name;
  for (int month = 0; month <= 13; ++month) {
    for (int form = -1; form <= 4; ++form) {
      if (!dates.GetMonthName(month, form, name)) continue;
      Check(month >= 1 && month <= 12 && form >= 0 && form < 4 && !name.empty());
      // A form is found again, under this month or an earlier one.
      const int found = dates.FindMonth(name);
      Check(found >= 1 && found <= month);
    }
  }
  for (int weekday = -1; weekday <= 7; ++weekday) {
    if (dates.GetWeekdayName(weekday, name)) {
      Check(weekday >= 0 && weekday <= 6 && !name.empty());
      g_sink = g_sink + static_cast<uint32_t>(name.size());
    }
  }
  const int found = dates.FindMonth(CFENKString(sample));
  Check(found >= 0 && found <= 12);
}

void AskOrdinals(const fenk::COrdinalsInfo& ordinals) {
  CFENKString word;
  for (int number = -1; number <= static_cast<int>(kMaxEntries) + 2; ++number) {
    for (int form = -1; form <= 4; ++form) {
      if (!ordinals.GetOrdinal(number, form, word)) continue;
      Check(number >= 1 && form >= 0 && !word.empty());
      g_sink = g_sink + static_cast<uint32_t>(word.size());
    }
  }
}

// Entries 1 to 4 are the lists of codes that may not end a line, may not
// begin one, break before and break after.
void AskLineBreaks(const std::u16string& sample) {
  const fenk::CSuggestedLineBreakInfo rules(0);
  const std::vector<std::u16string> entries =
      fenk::internal::ReadLanguageTextFile(0, u"LINE_BRE.AK");
  const auto listed = [&entries](std::size_t entry, char16_t code) {
    return entry < entries.size() && entries[entry].find(code) != std::u16string::npos;
  };
  const sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo> made =
      fenk::CSuggestedLineBreakInfoFactory().CreateSuggestedLineBreakInfo(0);
  std::u16string codes = sample;
  for (const std::u16string& entry : entries) codes += entry.substr(0, 64);
  for (const char16_t code : codes) {
    Check(made->IsNoBreakAfter(code) == rules.IsNoBreakAfter(code));
    Check(made->IsNoBreakBefore(code) == rules.IsNoBreakBefore(code));
    Check(made->IsBreakBefore(code) == rules.IsBreakBefore(code));
    Check(made->IsBreakAfter(code) == rules.IsBreakAfter(code));
    Check(rules.IsNoBreakAfter(code) == listed(1, code));
    Check(rules.IsNoBreakBefore(code) == listed(2, code));
    Check(rules.IsBreakBefore(code) == listed(3, code));
    if (listed(4, code)) Check(rules.IsBreakAfter(code));
  }
}

template <class Ask>
void Try(Ask ask) {
  try {
    ask();
  } catch (const sgutil::CException&) {
  }
}

// The fields up to the count exist, and the one past it is out of range;
// an empty entry, which counts no fields, still reads as an empty field 0.
// Where the count fails, the entry does not exist or the file has no
// separator.
template <class Count, class Field>
void AskFields(Count count, Field field) {
  uint32_t fields = 0;
  bool counted = false;
  // A file without a separator has no fields at all.
  try {
    fields = count();
    counted = true;
  } catch (const sgutil::CException&) {
  } catch (const std::out_of_range&) {
  }
  if (!counted) return;
  CFENKString text;
  for (uint32_t index = 0; index < fields && index < 8; ++index) {
    field(text, index);
    g_sink = g_sink + static_cast<uint32_t>(text.size());
  }
  if (fields == 0) {
    try {
      field(text, 0);
      Check(text.empty());
    } catch (const std::out_of_range&) {
    }
  }
  bool outOfRange = false;
  try {
    field(text, std::max<uint32_t>(fields, 1));
  } catch (const std::out_of_range&) {
    outOfRange = true;
  }
  Check(outOfRange);
}

void AskClues(fenk::CPubCluesInfo& clues) {
  for (int kind = -1; kind <= 20; ++kind) {
    AskFields([&] { return clues.GetClueFieldCount(kind); },
              [&](CFENKString& text, uint32_t index) { clues.GetClueField(text, kind, index); });
  }
  std::vector<int> order;
  Try([&] { clues.GetClueOrder(order); });
  for (const int clue : order) Check(clue >= 1 && clue <= 12);
  const int records = clues.GetRecordCount();
  Check(records >= 0);
  for (int record = -1; record <= records && record < 8; ++record) {
    Try([&] {
      const int kind = clues.GetRecordKind(record);
      Check(kind == fenk::kStringClueRecord || kind == fenk::kDateClueRecord ||
            kind == fenk::kNumberClueRecord);
    });
    for (int entry = 0; entry <= 20; ++entry) {
      AskFields([&] { return clues.GetRecordFieldCount(record, entry); },
                [&](CFENKString& text, uint32_t index) {
                  clues.GetRecordField(text, record, entry, index);
                });
    }
  }
  g_sink = g_sink + static_cast<uint32_t>(clues.GetSecondaryRecordCount());
  for (int part = 0; part <= 14; ++part) {
    const int column = clues.GetColumnOfPart(part);
    Check(column >= 0 && column <= 11);
  }
}

// The unit with its standard files and an English collation, made once.
struct SUnit {
  fenksystem::CStandardFENKSystem& standard = System();
  fenkunit::CFENKUnit& unit = standard.Unit();

  SUnit() {
    unit.WriteSystemFile(u"ALPHASOR", fenkunit::AlphasorDocument());
    fenkunit::SAlphabet alphabet;
    for (char c = 'A'; c <= 'Z'; ++c) {
      const std::string upper(1, c), lower(1, static_cast<char>(c - 'A' + 'a'));
      alphabet.letters.push_back(
          fenkunit::ItemLine({LatinCodes(upper.c_str()), LatinCodes(lower.c_str())}));
    }
    unit.WriteLanguageFile(u"ENG", u"ALPHABET",
                           fenkunit::TextDocument(fenkunit::AlphabetText(alphabet)));
    standard.Reload();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static SUnit* const fixture = new SUnit();
  static const char16_t* const kFiles[] = {u"LANGUAGE\\ENG\\TEXT_TIM.E", u"LANGUAGE\\ENG\\ORDINALS",
                                           u"LANGUAGE\\ENG\\LINE_BRE.AK",
                                           u"LANGUAGE\\ENG\\PUB_CLUE.S"};
  const int file = data[0] % 4;
  const uint8_t* rest = data + 1;
  const std::size_t restSize = size - 1;
  const std::u16string sample = SampleCodes(rest, restSize);
  fixture->unit.HoldInMemory(
      kFiles[file], data[0] < 4 ? fenkunit::TextEntriesFile(fuzzing::PatchEntries(
                                      StandardEntries(file), rest, restSize, kMaxEntries))
                                : std::string(reinterpret_cast<const char*>(rest), restSize));
  fenk::internal::ForgetSharedLanguageTexts();
  switch (file) {
    case 0:
      Try([&] { AskDates(fenk::CDateInfo(0), sample); });
      break;
    case 1:
      Try([&] { AskOrdinals(fenk::COrdinalsInfo(0)); });
      break;
    case 2:
      Try([&] { AskLineBreaks(sample); });
      break;
    default:
      Try([&] {
        fenk::CPubCluesInfo clues(0);
        AskClues(clues);
      });
      fenk::internal::ForgetClueFiles();
      break;
  }
  fixture->unit.ReleaseFromMemory(kFiles[file]);
  return 0;
}
