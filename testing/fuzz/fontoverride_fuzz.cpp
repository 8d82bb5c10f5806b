// A script default font override file, as the resource module's table
// supplier applies it when a session's table key names it. The first byte
// picks the form of the rest: even, the string data of the file as records
// (an entry number byte, a length byte and that many little-endian codes,
// four codes being a valid entry); odd, the whole file. The unit and its
// FENK system are made once; the file is held in memory for a supplier made
// anew, which is then asked for the fonts of every script. A file either
// applies or ends in the resource manager's exception; a table is served for
// every script either way. Seeds in testing/fuzz/corpus/fontoverride/.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fenkbase/system/fenkconfignames.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"
#include "fenkres/fenkprofilescriptdefaultfonttablesupplier.h"
#include "fenksystem/standardsystem.h"
#include "platform/system/registry.h"
#include "sgutil/core/exception.h"
#include "sgutil/registry/profile.h"
#include "sgutil/registry/registry.h"
#include "sgutil/text/stringutil.h"
#include "testing/fuzz/entryrecords.h"

namespace {

constexpr std::size_t kMaxEntries = 64;
constexpr char16_t kKey[] = u"FUZZ_SCRIPT_DEFAULT_FONT";

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

fenksystem::CStandardFENKSystem& System() {
  static auto* const standard = [] {
    auto* made = new fenksystem::CStandardFENKSystem();
    std::u16string path;
    fenk::GetSessionResourceKeysKeyPath(path, *made->System().GetSession());
    path = sgutil::CProfile::CombineKeyPath(path, fenk::GetTableKeysKeyName());
    sgutil::CProfile key(sgutil::kRegistryUser, sgutil::CProfile::CombineKeyPath(path, kKey),
                         sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate);
    key.SetStringValue(fenk::GetTableKeyValueValueName(), u"fuzz.dat");
    return made;
  }();
  return *standard;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fenksystem::CStandardFENKSystem& standard = System();
  std::string bytes;
  if (data[0] % 2 == 0) {
    std::vector<std::optional<std::u16string>> entries;
    for (auto& [entry, codes] : fuzzing::ReadEntryRecords(data + 1, size - 1, kMaxEntries)) {
      if (entry >= entries.size()) entries.resize(entry + 1);
      entries[entry] = std::move(codes);
    }
    bytes = fenkdocument::CDocumentWriter().SetArea(26, fenkdocument::StringData(entries)).Build();
  } else {
    bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  standard.Unit().HoldInMemory(u"FONTINFO\\FUZZ.DAT", std::move(bytes));
  fenkres::CFENKProfileScriptDefaultFontTableSupplier supplier(*standard.System().GetSession());
  // The table key is the same for every script: one look at the store.
  const platform::RegistryReadBurst reads(platform::kRegistryUser);
  try {
    supplier.GetTable(kKey, u"0");
  } catch (const sgutil::CException&) {
    // A damaged file.
  }
  for (int script = -1; script <= 47; ++script) {
    try {
      Check(supplier.GetTable(kKey, sgutil::LongToWString(script, 10)) != nullptr);
    } catch (const sgutil::CException&) {
      // The damaged file again.
    }
  }
  standard.Unit().ReleaseFromMemory(u"FONTINFO\\FUZZ.DAT");
  return 0;
}
