// Reads any bytes as a registry store and its journal, as a process reading
// a compartment's folder does: the input up to the first two NUL bytes is
// the store file, the rest the journal. Nothing may crash, and what is read
// must be written back to the same meaning: a store re-read from its text
// is the same store, and every change read from the journal, written as a
// record again, reads back as itself and changes the stored text by the
// size it announces.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/internal/registryjournal.h"
#include "platform/internal/registrytree.h"

namespace {

using platform::internal::RegistryChange;
using platform::internal::RegistryNode;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::string Text(const RegistryNode& root) {
  return platform::internal::SerializeRegistry(root, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(std::string_view("\0\0", 2));
  const std::string_view storeText = input.substr(0, split);
  const std::string_view journal =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 2);

  RegistryNode root;
  uint64_t generation = 0;
  if (!platform::internal::ParseRegistry(storeText, root, generation)) root = RegistryNode();
  const std::string written = Text(root);
  RegistryNode again;
  uint64_t generationAgain = 0;
  Check(platform::internal::ParseRegistry(written, again, generationAgain));
  Check(Text(again) == written);

  uint64_t journalGeneration = 0;
  std::size_t pos = 0;
  if (platform::internal::ReadJournalHeader(journal, journalGeneration, pos) !=
      platform::internal::JournalHeaderState::kComplete) {
    return 0;
  }
  std::vector<RegistryChange> changes;
  platform::internal::ReadJournalRecords(journal, pos, changes);
  for (const RegistryChange& change : changes) {
    const std::string record = platform::internal::JournalRecord(change);
    std::size_t recordPos = 0;
    std::vector<RegistryChange> reread;
    Check(platform::internal::ReadJournalRecords(record, recordPos, reread) && reread.size() == 1);
    const int64_t before = static_cast<int64_t>(Text(root).size());
    const int64_t growth = platform::internal::StoredSizeChange(root, change);
    platform::internal::ApplyChange(root, change);
    platform::internal::ApplyChange(again, reread[0]);
    Check(static_cast<int64_t>(Text(root).size()) == before + growth);
  }
  Check(Text(again) == Text(root));
  return 0;
}
