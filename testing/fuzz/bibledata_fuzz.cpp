// The readers of the Bible data files, over a test unit with the standard
// English Bible files: "EBIBLE", and the language's "BIBLE_IN.TRO",
// "BIBLE_BO.OKS", "BIBLE_BO.OKSSTD", "BIBLE_BO.OKSADD", "BIBLE_CL.UES" and
// "GV_PUNCT". The first byte picks the file (its value modulo 7, in that
// order) and the form of the rest (below 7: records, else the whole
// file): records are a count byte, then records (entry number byte,
// length byte, that many little-endian units) that replace entries of the
// standard file, so that most inputs pass the document reader and reach
// the readers' own checks. Every object that loads is then asked the
// questions that walk its tables. The unit and its system are made once,
// and the standard files are held in memory; the file under test takes
// the place of its standard file for one input. Bad data must end in an
// exception of the family or the standard library's out-of-range error,
// never in a crash or a hang. Seeds in testing/fuzz/corpus/bibledata/.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/biblecluesinfo.h"
#include "fenkboimp/bible/elqbiblebooknameinfo.h"
#include "fenkboimp/bible/elqbiblebookprefaceinfo.h"
#include "fenkboimp/bible/elqbibleinfo.h"
#include "fenkboimp/bible/elqbibleverseformatinfo.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/biblefiles.h"
#include "sgutil/core/exception.h"
#include "testing/fuzz/entryrecords.h"
#include "testing/fuzz/heldfiles.h"

namespace {

using Provider = fenk::CFENKSystemObjectsProvider;

volatile uint32_t g_sink = 0;

constexpr char16_t kELQ[] = u"ELQ";
constexpr std::size_t kMaxEntries = 80;

fenksystem::CStandardFENKSystem& System() {
  static auto* standard = new fenksystem::CStandardFENKSystem();
  return *standard;
}

fenkunit::TextEntries Joined(char16_t separator,
                             const std::vector<std::vector<std::u16string>>& records) {
  fenkunit::TextEntries entries{std::u16string(1, separator)};
  for (const auto& items : records) {
    std::u16string entry;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i != 0) entry += separator;
      entry += items[i];
    }
    entries.emplace_back(std::move(entry));
  }
  return entries;
}

fenkunit::TextEntries MakeStandardEntries(int file) {
  using namespace fenkunit;
  switch (file) {
    case 0: {
      const SBibleShape shape = StandardBibleShape();
      TextEntries entries{
          std::u16string(shape.superscriptions.begin(), shape.superscriptions.end())};
      for (const auto& book : shape.books)
        entries.emplace_back(std::u16string(book.begin(), book.end()));
      return entries;
    }
    case 1:
      return EnglishBookPrefaces();
    case 2:
      return Joined(kBookNameSeparator, EnglishMainBookNames());
    case 3:
      return Joined(kBookNameSeparator, EnglishStandardBookNames());
    case 4:
      return Joined(kBookNameSeparator, EnglishAdditionalBookNames());
    case 5:
      return Joined(kClueItemSeparator, EnglishBibleClues());
    default:
      return EnglishVerseFormat();
  }
}

// The entries of each standard file, made once.
const fenkunit::TextEntries& StandardEntries(int file) {
  static const auto* const entries = [] {
    auto* made = new std::array<fenkunit::TextEntries, 7>();
    for (int each = 0; each < 7; ++each) (*made)[each] = MakeStandardEntries(each);
    return made;
  }();
  return (*entries)[file];
}

template <class Ask>
void Try(Ask ask) {
  try {
    ask();
  } catch (const sgutil::CException&) {
  } catch (const std::out_of_range&) {
  }
}

void AskBible(const fenk::IBibleInfo& bible) {
  for (uint32_t book = 1; book <= bible.GetBookCount(); ++book) {
    for (uint32_t chapter = 0; chapter <= bible.GetChapterCount(book) + 1; ++chapter) {
      g_sink = g_sink + bible.GetVerseCount(book, chapter);
    }
  }
  for (uint32_t chapter = 0; chapter < 160; ++chapter) {
    g_sink = g_sink + bible.HasSuperscription(chapter);
  }
}

// Every name form of the first and last book and of four books that the
// input picks (all 66 books per input would cost more than the reading).
void AskNames(const fenk::IBibleBookNameInfo& names, const uint8_t* data, std::size_t size) {
  fenk::CFENKString name;
  uint32_t books[6] = {1, 66, 0, 0, 0, 0};
  for (std::size_t i = 0; i < 4; ++i) books[2 + i] = 1 + (i < size ? data[i] : i) % 66;
  for (const uint32_t book : books) {
    for (uint32_t kind = 0; kind <= 9; ++kind) {
      if (names.GetBookName(book, kind, name)) g_sink = g_sink + names.GetBookNumber(name);
    }
  }
  g_sink = g_sink + names.GetMaxNameLength();
}

void AskClues(const fenk::IBibleCluesInfo& clues) {
  using Count = uint32_t (fenk::IBibleCluesInfo::*)() const;
  using Item = fenk::CFENKString (fenk::IBibleCluesInfo::*)(uint32_t) const;
  const std::pair<Count, Item> lists[] = {
      {&fenk::IBibleCluesInfo::GetEntry1ItemCount, &fenk::IBibleCluesInfo::GetEntry1Item},
      {&fenk::IBibleCluesInfo::GetEntry4ItemCount, &fenk::IBibleCluesInfo::GetEntry4Item},
      {&fenk::IBibleCluesInfo::GetEntry11ItemCount, &fenk::IBibleCluesInfo::GetEntry11Item},
      {&fenk::IBibleCluesInfo::GetEntry18ItemCount, &fenk::IBibleCluesInfo::GetEntry18Item},
  };
  for (const auto& list : lists) {
    const Item item = list.second;
    for (uint32_t column = 0; column <= (clues.*list.first)(); ++column) {
      Try([&] { g_sink = g_sink + (clues.*item)(column).size(); });
    }
  }
  for (uint32_t column = 0; column <= clues.GetEntry8ItemCount(); ++column) {
    Try([&] { g_sink = g_sink + clues.GetEntry8FirstCode(column); });
  }
  for (const char16_t code : {0x0841, 0x083E, 0x0844, 0x0842}) {
    g_sink = g_sink + clues.IsEntry5FirstCode(code) + clues.IsEntry7FirstCode(code) +
             clues.IsEntry8FirstCode(code) + clues.IsEntry9FirstCode(code);
  }
  g_sink = g_sink + clues.TestEntry23();
}

void AskVerseFormat(const fenk::IBibleVerseFormatInfo& format) {
  g_sink = g_sink + format.GetOmissionMark().size() + format.GetCitationOpeningMark(1).size() +
           format.GetCitationClosingMark(0).size() + format.IsInEntry1(0x083E) +
           format.IsInEntry9(0x0841);
  for (uint32_t position = 0; position <= format.GetEntry10Length(); ++position) {
    Try([&] {
      g_sink = g_sink + format.GetEntry10Code(position) + format.GetEntry8Code(position);
    });
  }
}

// The path of each file below the unit folder.
std::u16string FileName(int file) {
  static const char16_t* const kFiles[] = {u"EBIBLE",          u"BIBLE_IN.TRO",    u"BIBLE_BO.OKS",
                                           u"BIBLE_BO.OKSSTD", u"BIBLE_BO.OKSADD", u"BIBLE_CL.UES",
                                           u"GV_PUNCT"};
  return file == 0 ? std::u16string(u"CONSTANTS\\EBIBLE")
                   : u"LANGUAGE\\ENG\\" + std::u16string(kFiles[file]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fenksystem::CStandardFENKSystem& standard = System();
  fenkunit::CFENKUnit& unit = standard.Unit();
  sgutil::CSession* session = standard.System().GetSession();
  // The standard files are held in memory; the session's Bible information
  // stays the standard one: the readers of the language files take the
  // book count from it.
  static fuzzing::CHeldFiles* const files = [&] {
    unit.WriteStandardBibleFiles();
    auto* held = new fuzzing::CHeldFiles(unit);
    for (int file = 0; file < 7; ++file) held->Hold(FileName(file));
    Provider::GetBibleInfo(kELQ, session);
    return held;
  }();

  const int file = data[0] % 7;
  const uint8_t* rest = data + 1;
  const std::size_t restSize = size - 1;
  const std::u16string name = FileName(file);
  files->Replace(name, data[0] < 7 ? fenkunit::TextEntriesFile(fuzzing::PatchEntries(
                                         StandardEntries(file), rest, restSize, kMaxEntries))
                                   : std::string(reinterpret_cast<const char*>(rest), restSize));
  switch (file) {
    case 0:
      Try([&] { AskBible(fenk::CELQBibleInfo(session)); });
      break;
    case 1:
      Try([&] {
        const fenk::CELQBibleBookPrefaceInfo prefaces(session, 0);
        for (uint32_t book = 1; book <= 66; ++book) {
          g_sink = g_sink + prefaces.GetBookPreface(book).size();
        }
      });
      break;
    case 2:
    case 3:
    case 4:
      Try([&] { AskNames(fenk::CELQBibleBookNameInfo(session, 0), rest, restSize); });
      break;
    case 5:
      Try([&] { AskClues(fenk::CBibleCluesInfo(session, 0)); });
      break;
    default:
      Try([&] { AskVerseFormat(fenk::CELQBibleVerseFormatInfo(session, 0)); });
      break;
  }
  files->Restore(name);
  return 0;
}
