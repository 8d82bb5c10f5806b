// Any 2724 bytes as the synchronizer's shared block, as another instance may
// have left it: reading the event, registering, purging and publishing stay
// inside the block, the listener count never exceeds 128 afterwards, and
// every text read is at most one field long. Runs in a runtime folder of its
// own, so that no token in the bytes reaches a real instance.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/processes/sharedmemory.h"
#include "platform/system/utf.h"
#include "sgutil/core/exception.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace {

constexpr std::size_t kBlockSize = 2724;

struct SFuzzSynchronizer {
  SFuzzSynchronizer() {
    std::string folder = (std::filesystem::temp_directory_path() / "sg-fuzz-sync-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) __builtin_trap();
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    ureappshare::CSynchronizer::SOptions options;
    const std::string tail = std::to_string(getpid());
    options.blockName = platform::FromUtf8("sg-fuzz-sync-" + tail);
    options.mutexName = platform::FromUtf8("sg-fuzz-sync-mutex-" + tail);
    synchronizer = std::make_unique<ureappshare::CSynchronizer>(options);
    uint32_t error = 0;
    raw = platform::SharedMemory::Open(options.blockName, error);
    if (!synchronizer->IsAvailable() || !raw) __builtin_trap();
  }
  std::unique_ptr<ureappshare::CSynchronizer> synchronizer;
  std::unique_ptr<platform::SharedMemory> raw;
};

void CheckTexts(const ureapputil::CSynchronizationEvent& event) {
  for (const fenk::CFENKString& text : {event.GetLibraryName(), event.GetDescription(),
                                        event.GetTitle(), event.GetPublicationKey()}) {
    if (text.size() > 256) __builtin_trap();
  }
}

uint32_t StoredCount(const SFuzzSynchronizer& fuzz) {
  uint32_t count = 0;
  std::memcpy(&count, static_cast<const uint8_t*>(fuzz.raw->Data()) + 4, 4);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static SFuzzSynchronizer fuzz;
  uint8_t* block = static_cast<uint8_t*>(fuzz.raw->Data());
  std::memset(block, 0, kBlockSize);
  std::memcpy(block, data, size < kBlockSize ? size : kBlockSize);

  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> read =
      fuzz.synchronizer->ReadEvent();
  if (read.Get() == nullptr) __builtin_trap();
  CheckTexts(*read);
  try {
    fuzz.synchronizer->AddListener(
        ureappshare::CWin32MessagePostingSynchronizable::FromToken(0x12345u << 10));
  } catch (const sgutil::CException&) {
    // A full list refuses: expected for a count of 128 or more.
  }
  if (StoredCount(fuzz) > 128) __builtin_trap();
  fuzz.synchronizer->RemoveDeadListeners();
  if (!fuzz.synchronizer->Synchronize(read)) __builtin_trap();
  if (StoredCount(fuzz) > 128) __builtin_trap();
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> again =
      fuzz.synchronizer->ReadEvent();
  if (again.Get() == nullptr) __builtin_trap();
  CheckTexts(*again);
  return 0;
}
