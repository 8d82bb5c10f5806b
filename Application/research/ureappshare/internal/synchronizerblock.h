#pragma once
// The block that the user's instances share for synchronization: its layout
// (docs/formats/synchronizer-block.md) and the reads and writes of the
// synchronizer, over the bytes of a view. Every value is read as untrusted:
// another process, of another version, may have written anything. Callers
// hold the synchronizer's mutex.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sgutil/core/mngpointer.h"

namespace ureapputil {
class CSynchronizationEvent;
}

namespace ureappshare::internal {

inline constexpr std::size_t kBlockSize = 2724;
inline constexpr uint32_t kMaxListeners = 128;
inline constexpr uint32_t kBlockFormat = 1;

using BlockBytes = std::span<uint8_t, kBlockSize>;

// The name under which the synchronizer opens its mutex: one that every
// process of the user meets whatever its runtime folder, as they all meet
// the block.
std::u16string MutexScopeName(std::u16string_view mutexName);

// Whether the block is still as the system made it (all zeros): nobody wrote
// its first image yet.
bool IsBlockUnwritten(BlockBytes block);
// The first image: format 1, no listeners, sequence 0, every event field
// none.
void WriteInitialImage(BlockBytes block);
// Every event field none, listeners and sequence kept: what a writer that
// died halfway leaves is never read as an event.
void ClearEvent(BlockBytes block);

// The number of listeners, at most 128; a larger stored count is written
// back as 128.
uint32_t ListenerCount(BlockBytes block);
uint32_t ListenerAt(BlockBytes block, uint32_t index);
// Appends a listener; false (and nothing changed) when 128 are listed.
bool AppendListener(BlockBytes block, uint32_t token);
// Removes the listener at the index: the last one takes its slot.
void RemoveListenerAt(BlockBytes block, uint32_t index);

int32_t Sequence(BlockBytes block);
// Moves the sequence number on by one (wrapping) and returns the new one.
int32_t NextSequence(BlockBytes block);
uint32_t SenderToken(BlockBytes block);

// Writes the event's fields and the sender's token. Texts are cut to 255
// units, item ids to eight; a number that does not fit its narrow field is
// written as that field's none.
void WriteEventFields(BlockBytes block, const ureapputil::CSynchronizationEvent& event,
                      uint32_t senderToken);
// Reads the event fields into the event (sender, sequence number and
// automatic flag are the caller's). A text ends at its terminator or at the
// end of its field.
void ReadEventFields(BlockBytes block, ureapputil::CSynchronizationEvent& event);

}  // namespace ureappshare::internal
