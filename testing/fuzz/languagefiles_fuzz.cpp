// The readers of the FENK system's language files, over a test unit: the
// scripts files "SCRIPTS" and "SCRIPT", a language's character data
// "CHAR_DEF.INE", and the markup files "LANGUAGES.XML" and
// "LANGUAGESPREFERRED.XML". The first byte picks the file:
//   0 "SCRIPTS" entries, 1 "CHAR_DEF.INE" entries: the rest is a count
//     byte, then records (entry number byte, length byte, that many
//     little-endian units) that replace entries of the standard file, so
//     that most inputs pass the document reader and reach the entry checks
//     and the tables built from them;
//   2 "LANGUAGES.XML", 3 "LANGUAGESPREFERRED.XML": the rest is the file;
//   4 "SCRIPTS", 5 "CHAR_DEF.INE": the rest is the whole file.
// The unit and its FENK system are made once, and the standard files are
// held in memory; each input replaces one file, whose reader is built anew
// over it (not through the system's shared objects, which would need the
// system restarted), and the standard file is put back afterwards. An object that loads is then
// asked the questions that walk its tables. Bad data must end in an exception of the family, never
// in a crash or a hang. Seeds in testing/fuzz/corpus/languagefiles/.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/languages/languagecharacterinfo.h"
#include "fenkboimp/languages/languagesinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkboimp/scripts/scriptsinfo.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/core/exception.h"
#include "testing/fuzz/entryrecords.h"
#include "testing/fuzz/heldfiles.h"

namespace {

volatile uint32_t g_sink = 0;

fenksystem::CStandardFENKSystem& System() {
  static auto* standard = new fenksystem::CStandardFENKSystem();
  return *standard;
}

struct SRecords {
  std::size_t count = 0;
  std::vector<std::pair<std::size_t, std::u16string>> entries;
};

SRecords ReadRecords(const uint8_t* data, std::size_t size, std::size_t maxEntries) {
  SRecords records;
  if (size == 0) return records;
  records.count = data[0] % maxEntries;
  records.entries = fuzzing::ReadEntryRecords(data + 1, size - 1, maxEntries);
  return records;
}

// The entries of the standard files, made once.
const std::vector<std::u16string>& StandardScriptEntries() {
  static const auto* const entries = [] {
    auto* made = new std::vector<std::u16string>();
    for (const auto& script : fenkunit::StandardScripts()) {
      made->push_back(fenkunit::ScriptEntryUnits(script));
    }
    return made;
  }();
  return *entries;
}

const fenkunit::SCharDefinition& StandardCharDefinition() {
  static const auto* const definition =
      new fenkunit::SCharDefinition(fenkunit::LatinCharDefinition());
  return *definition;
}

std::string ScriptsFile(const uint8_t* data, std::size_t size) {
  std::vector<std::u16string> entries = StandardScriptEntries();
  const SRecords records = ReadRecords(data, size, 64);
  if (records.count > entries.size()) entries.resize(records.count);
  for (const auto& [entry, codes] : records.entries) {
    if (entry >= entries.size()) entries.resize(entry + 1);
    entries[entry] = codes;
  }
  return fenkunit::ScriptsFileOfUnits(entries);
}

std::string CharDefFile(const uint8_t* data, std::size_t size) {
  fenkunit::SCharDefinition definition = StandardCharDefinition();
  const SRecords records = ReadRecords(data, size, definition.entries.size());
  definition.count = records.count;
  for (const auto& [entry, codes] : records.entries) definition.entries[entry] = codes;
  return fenkunit::CharDefFile(definition);
}

// A text that mixes Latin letters, marks, diacritics and the input's own
// units.
std::u16string SampleText(const uint8_t* data, std::size_t size) {
  std::u16string text = fenkunit::LatinCodes("Ab ae SS x");
  text.reserve(96);
  text += {0xFC41, 0x0862, 0x0822, 0xFB56, 0x0893, 0x0861, 0x0800, 0xFBD2};
  for (std::size_t i = 0; i + 1 < size && text.size() < 96; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  return text;
}

void AskScripts(fenk::IScriptsInfo& scripts, const std::u16string& text) {
  const auto count = static_cast<uint32_t>(text.size());
  fenk::SCharacterAttributes attributes;
  char16_t copied[32];
  uint32_t copiedCount = 0;
  for (uint32_t at = 0; at < count;) {
    const uint32_t length =
        scripts.AnalyzeCharacter(text.data() + at, count - at, attributes, copied, 32, copiedCount);
    std::u16string character = text.substr(at, length);
    scripts.SortCharacterCodes(character.data(), static_cast<uint32_t>(character.size()));
    at += length == 0 ? 1 : length;
  }
  g_sink = g_sink + scripts.CountCharacters(text.data(), count) +
           scripts.GetLastCharacterLength(text.data(), count);
  for (const char16_t code : text) {
    if (scripts.HasScript(code)) g_sink = g_sink + scripts.GetBaseScriptOfCode(code);
  }
  for (int script = 0; script < scripts.GetScriptCount(); ++script) {
    g_sink = g_sink + scripts.GetScript(script)->GetCodeCount(true);
  }
}

class CCounter : public fenk::ILanguageCharacterInfo::IEquivalentVariationCallback {
 public:
  bool OnVariation(const char16_t*, uint32_t count) override {
    g_sink = g_sink + count;
    return true;
  }
};

void AskCharacters(fenk::ILanguageCharacterInfo& characters, const std::u16string& text) {
  const auto count = static_cast<uint32_t>(text.size());
  std::vector<char16_t> output(4 * text.size() + 16);
  const auto capacity = static_cast<uint32_t>(output.size());
  uint32_t produced = 0;
  characters.MakeUpper(text.data(), count, nullptr, 0, produced, false);
  characters.MakeUpper(text.data(), count, output.data(), capacity, produced, false);
  characters.MakeLower(text.data(), count, output.data(), 7, produced, false);
  characters.SubstituteSequences(text.data(), count, output.data(), capacity, produced);
  characters.StripListedCharacters(text.data(), count, output.data(), capacity, produced);
  characters.GetContextualForm(text.data(), count, fenk::kMedialForm, output.data(), capacity,
                               produced);
  CCounter counter;
  characters.EnumerateEquivalentVariations(text.data(), count, counter);
  for (const char16_t code : text) {
    g_sink = g_sink + characters.GetCharacterProperties(code) + characters.ToUpper(code);
    characters.GetLigatureSplit(code, output.data(), capacity, produced);
  }
  for (int type = 1; type <= 23; ++type) g_sink = g_sink + characters.GetFirstCharacterOfType(type);
}

void AskLanguages(fenk::ILanguagesInfo& languages) {
  for (int script = 0; script < 64; ++script) {
    g_sink = g_sink + languages.GetDefaultLanguage(script, false) +
             static_cast<uint32_t>(languages.GetScriptLanguageCount(script));
  }
  for (int index = 0; index < languages.GetLanguageCount() && index < 512; ++index) {
    if (languages.GetLanguage(static_cast<uint16_t>(index)) != nullptr) g_sink = g_sink + 1;
  }
}

constexpr char16_t kPreferredFile[] = u"SYSTEM_TEXT\\LANGUAGESPREFERRED.XML";

// The unit with its standard files held in memory and the scripts read
// from them, made once. The unit has no preferred languages file.
struct SUnit {
  fenksystem::CStandardFENKSystem& standard = System();
  fenkunit::CFENKUnit& unit = standard.Unit();
  fuzzing::CHeldFiles files{unit};
  std::unique_ptr<fenk::CScriptsInfo> standardScripts;

  SUnit() {
    unit.WriteStandardSystemFiles();
    std::filesystem::remove(unit.GetRoot() / "unit/SYSTEM_TEXT/LANGUAGESPREFERRED.XML");
    for (const char16_t* file : {u"SYSTEM_TEXT\\SCRIPTS", u"SYSTEM_TEXT\\SCRIPT",
                                 u"SYSTEM_TEXT\\LANGUAGES.XML", u"LANGUAGE\\ENG\\CHAR_DEF.INE"}) {
      files.Hold(file);
    }
    standard.Reload();
    standardScripts = std::make_unique<fenk::CScriptsInfo>(Session());
  }
  sgutil::CSession* Session() { return standard.System().GetSession(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static SUnit* const fixture = new SUnit();
  const uint8_t* rest = data + 1;
  const std::size_t restSize = size - 1;
  const std::u16string text = SampleText(rest, restSize);
  const int file = data[0] % 6;
  static const char16_t* const kFiles[] = {
      u"SYSTEM_TEXT\\SCRIPTS", u"LANGUAGE\\ENG\\CHAR_DEF.INE", u"SYSTEM_TEXT\\LANGUAGES.XML",
      kPreferredFile,          u"SYSTEM_TEXT\\SCRIPTS",        u"LANGUAGE\\ENG\\CHAR_DEF.INE"};
  fixture->files.Replace(kFiles[file],
                         file == 0   ? ScriptsFile(rest, restSize)
                         : file == 1 ? CharDefFile(rest, restSize)
                                     : std::string(reinterpret_cast<const char*>(rest), restSize));
  try {
    switch (file) {
      case 0:
      case 4: {
        fenk::CScriptsInfo scripts(fixture->Session());
        AskScripts(scripts, text);
        fenk::CLanguageCharacterInfo characters(0, scripts);
        AskCharacters(characters, text);
        break;
      }
      case 1:
      case 5: {
        fenk::CLanguageCharacterInfo characters(0, *fixture->standardScripts);
        AskCharacters(characters, text);
        break;
      }
      default: {
        fenk::CLanguagesInfo languages(fixture->Session());
        AskLanguages(languages);
        break;
      }
    }
  } catch (const sgutil::CException&) {
  }
  if (file == 3) {
    // The unit has no preferred languages file of its own.
    fixture->unit.ReleaseFromMemory(kFiles[file]);
  } else {
    fixture->files.Restore(kFiles[file]);
  }
  return 0;
}
