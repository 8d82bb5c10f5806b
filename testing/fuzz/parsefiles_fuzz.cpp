// The parse tables of a unit's system files, as their readers take them:
// the keyword table "FENKPARSEKEYS", the value table "FENKPARSEVALUES" and
// the options "FENKPARSEOPTIONS". The first byte picks the file (its value
// modulo 3, in that order) and the form of the rest (below 3: the standard
// file's words or options with the input's records put in, each a word
// number byte, a length byte and that many little-endian codes; else the
// whole file). The unit and its FENK system are made once; each input's
// file is held in memory over the standard one for a reader built anew. A table that loads holds
// exactly its words; bad data ends in an exception of the family. Seeds in
// testing/fuzz/corpus/parsefiles/.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fenkbase/parsing/fenkparsekeys.h"
#include "fenkbase/parsing/parsetable.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/keywordfiles.h"
#include "sgutil/core/exception.h"
#include "testing/fuzz/entryrecords.h"

namespace {

constexpr std::size_t kMaxWords = 40;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Puts the input's records into the words.
void Patch(std::vector<std::u16string>& words, const uint8_t* data, std::size_t size) {
  for (auto& [word, codes] : fuzzing::ReadEntryRecords(data, size, kMaxWords)) {
    if (word >= words.size()) words.resize(word + 1);
    words[word] = std::move(codes);
  }
}

std::vector<std::u16string> OptionWords() {
  std::vector<std::u16string> words;
  for (const auto& option : fenkunit::StandardParseOptions()) {
    words.insert(words.end(), option.begin(), option.end());
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static fenksystem::CStandardFENKSystem* const standard = [] {
    auto* made = new fenksystem::CStandardFENKSystem();
    made->Unit().WriteStandardSystemFiles();
    made->Reload();
    return made;
  }();
  static const char16_t* const kFiles[] = {u"FENKPARSEKEYS", u"FENKPARSEVALUES",
                                           u"FENKPARSEOPTIONS"};
  const int file = data[0] % 3;
  const uint8_t* rest = data + 1;
  const std::size_t restSize = size - 1;
  std::string bytes;
  if (data[0] >= 3) {
    bytes.assign(reinterpret_cast<const char*>(rest), restSize);
  } else if (file < 2) {
    std::vector<std::u16string> words =
        file == 0 ? fenkunit::StandardParseKeys() : fenkunit::StandardParseValues();
    Patch(words, rest, restSize);
    bytes = fenkunit::ParseTableFile(words);
  } else {
    // Options are pairs of words: name and value.
    std::vector<std::u16string> words = OptionWords();
    Patch(words, rest, restSize);
    std::vector<std::vector<std::u16string>> options;
    for (std::size_t i = 0; i < words.size(); i += 2) {
      options.push_back({words[i]});
      if (i + 1 < words.size()) options.back().push_back(words[i + 1]);
    }
    bytes = fenkunit::ParseOptionsFile(options);
  }
  const std::u16string name = u"SYSTEM_TEXT\\" + std::u16string(kFiles[file]);
  standard->Unit().HoldInMemory(name, bytes);
  try {
    if (file < 2) {
      const uint32_t count = file == 0 ? fenk::kFENKParseKeyCount : fenk::kFENKParseValueCount;
      fenk::CParseTable table(kFiles[file], count);
      Check(table.Get().size() == count && table.IsLoaded());
    } else {
      const fenk::CFENKParseOptions options;
      for (uint32_t option = 1; option <= fenk::kFENKParseOptionCount; ++option) {
        options.GetValue(option);
      }
      try {
        options.GetValue(fenk::kFENKParseOptionCount + 1);
        Check(false);
      } catch (const std::out_of_range&) {
      }
    }
  } catch (const sgutil::CException&) {
  }
  standard->Unit().ReleaseFromMemory(name);
  return 0;
}
