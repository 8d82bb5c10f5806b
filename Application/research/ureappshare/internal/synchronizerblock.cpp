/*
 * Encodes and decodes a synchronization event, a sequence number and a list of listener tokens at
 * fixed little-endian offsets of one shared byte block. Tables pair an offset with a getter and a
 * setter, and WriteEventFields and ReadEventFields walk the same tables, so both directions stay
 * in step. The header (format, listeners, sequence) lies below kEventOffset and the event from
 * there on, which lets ClearEvent wipe an event without touching the listeners. A new block needs
 * WriteInitialImage before its event is read, because zeros in the number fields are values, not
 * none.
 */
#include "ureappshare/internal/synchronizerblock.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappshare::internal {

namespace blockfields {

using Event = ureapputil::CSynchronizationEvent;

// The header's fields join without gaps: 128 listeners of 4 bytes from offset 8 end at 520, where
// the sequence lies, and the event runs from 524 to the block's end at 2724. A moved offset is
// misread by any process that still uses the old one.
constexpr std::size_t kFormatOffset = 0;
constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kListenersOffset = 8;
constexpr std::size_t kSequenceOffset = 520;
constexpr std::size_t kEventOffset = 524;
// A text field takes 256 units of 2 bytes, so the one at 572 ends at 1084, where the next begins.
constexpr std::size_t kTextUnits = 256;
constexpr std::size_t kItemIdsOffset = 2132;
constexpr std::size_t kItemIdSlots = 8;
constexpr std::size_t kSenderOffset = 2716;
constexpr std::size_t kAutomaticOffset = 2720;
// The last sentence has 24 bits, with its top byte in front of the two lower ones, so it cannot be
// read with a single ReadBytes.
constexpr std::size_t kLastSentenceHighOffset = 2721;
constexpr std::size_t kLastSentenceLowOffset = 2722;

// Little-endian reads and writes at fixed offsets inside the block; the
// offsets are constants of the layout, all inside it.
uint32_t ReadBytes(BlockBytes block, std::size_t offset, std::size_t size) {
  // Each byte is widened before the shift, so a high top byte does not run into the sign bit of an
  // int. The value has room for four bytes, so size must not exceed 4.
  uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i)
    value |= static_cast<uint32_t>(block[offset + i]) << (8 * i);
  return value;
}

void WriteBytes(BlockBytes block, std::size_t offset, std::size_t size, uint32_t value) {
  for (std::size_t i = 0; i < size; ++i) block[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t ReadU32(BlockBytes block, std::size_t offset) { return ReadBytes(block, offset, 4); }
void WriteU32(BlockBytes block, std::size_t offset, uint32_t value) {
  WriteBytes(block, offset, 4, value);
}

// One 32-bit field. Negative values keep their bits: -1 is stored as four bytes of 0xFF and comes
// back as -1, so no conversion is needed as for the narrow fields.
struct SWideField {
  std::size_t offset;
  int32_t (Event::*get)() const;
  void (Event::*set)(int32_t);
};

constexpr SWideField kWideFields[] = {
    {524, &Event::GetValue1, &Event::SetValue1},
    {528, &Event::GetFirstParagraph, &Event::SetFirstParagraph},
    {532, &Event::GetLastParagraph, &Event::SetLastParagraph},
    {536, &Event::GetFirstSentence, &Event::SetFirstSentence},
    {540, &Event::GetValue6, &Event::SetValue6},
    {544, &Event::GetChapter, &Event::SetChapter},
    {548, &Event::GetVerse, &Event::SetVerse},
    {552, &Event::GetLastChapter, &Event::SetLastChapter},
    {556, &Event::GetLastVerse, &Event::SetLastVerse},
    {560, &Event::GetParagraphInChapter, &Event::SetParagraphInChapter},
    {564, &Event::GetChapterParagraphs, &Event::SetChapterParagraphs},
    {568, &Event::GetLanguage, &Event::SetLanguage},
    {2108, &Event::GetValue20, &Event::SetValue20},
    {2112, &Event::GetSourceFirstParagraph, &Event::SetSourceFirstParagraph},
    {2116, &Event::GetSourceLastParagraph, &Event::SetSourceLastParagraph},
    {2120, &Event::GetValue22, &Event::SetValue22},
    {2124, &Event::GetSelectionStart, &Event::SetSelectionStart},
    {2128, &Event::GetSelectionEnd, &Event::SetSelectionEnd},
    {2164, &Event::GetAnchorNumber, &Event::SetAnchorNumber},
};

// Fields narrower than the event's 32 bits; all ones is none.
struct SNarrowField {
  std::size_t offset;
  std::size_t size;
  int32_t (Event::*get)() const;
  void (Event::*set)(int32_t);
};

constexpr SNarrowField kNarrowFields[] = {
    {2680, 2, &Event::GetYear, &Event::SetYear},
    {2684, 1, &Event::GetMonth, &Event::SetMonth},
    {2688, 1, &Event::GetDay, &Event::SetDay},
    {2692, 2, &Event::GetDocumentProperty7, &Event::SetDocumentProperty7},
    {2696, 2, &Event::GetDocumentProperty8, &Event::SetDocumentProperty8},
    {2698, 2, &Event::GetSpare1, &Event::SetSpare1},
    {2700, 4, &Event::GetPageNumber, &Event::SetPageNumber},
    {2704, 2, &Event::GetDocumentProperty3, &Event::SetDocumentProperty3},
    {2706, 2, &Event::GetLastPageNumber, &Event::SetLastPageNumber},
    {2708, 4, &Event::GetParagraphExtra, &Event::SetParagraphExtra},
    {2712, 1, &Event::GetParagraphInPage, &Event::SetParagraphInPage},
    {2713, 1, &Event::GetSpare3, &Event::SetSpare3},
    {2714, 2, &Event::GetSpare2, &Event::SetSpare2},
};

struct STextField {
  std::size_t offset;
  fenk::CFENKString (Event::*get)() const;
  void (Event::*set)(const fenk::CFENKString&);
};

constexpr STextField kTextFields[] = {
    {572, &Event::GetLibraryName, &Event::SetLibraryName},
    {1084, &Event::GetDescription, &Event::SetDescription},
    {1596, &Event::GetTitle, &Event::SetTitle},
    {2168, &Event::GetPublicationKey, &Event::SetPublicationKey},
};

// Shifting a 32-bit value by 32 is undefined, hence the separate case for full-width fields.
uint32_t AllOnes(std::size_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

// A value that its field cannot hold (negative, or at or above the field's
// all-ones pattern) travels as none rather than as some other number.
uint32_t ToNarrow(int32_t value, std::size_t bits) {
  // In an 8-bit field 254 is the largest value that survives; 255 and 300 both become 255, which
  // FromNarrow turns into -1.
  const uint32_t none = AllOnes(bits);
  if (value < 0 || static_cast<uint32_t>(value) >= none) return none;
  return static_cast<uint32_t>(value);
}

int32_t FromNarrow(uint32_t raw, std::size_t bits) {
  // The second test matters for 32-bit fields: a raw value above 0x7FFFFFFF has no counterpart
  // among the event's non-negative numbers.
  if (raw == AllOnes(bits) || raw > 0x7FFFFFFFu) return -1;
  return static_cast<int32_t>(raw);
}

void WriteText(BlockBytes block, std::size_t offset, const fenk::CFENKString& text) {
  // One unit is kept back for the terminator. The loop still runs over the whole field, so the
  // tail of a longer earlier text does not stay behind a shorter one.
  const std::size_t units = std::min(text.size(), kTextUnits - 1);
  for (std::size_t i = 0; i < kTextUnits; ++i) {
    WriteBytes(block, offset + 2 * i, 2, i < units ? text[i] : 0);
  }
}

fenk::CFENKString ReadText(BlockBytes block, std::size_t offset) {
  fenk::CFENKString text;
  for (std::size_t i = 0; i < kTextUnits; ++i) {
    const char16_t unit = static_cast<char16_t>(ReadBytes(block, offset + 2 * i, 2));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

}  // namespace blockfields

using namespace blockfields;

std::u16string MutexScopeName(std::u16string_view mutexName) {
  return u"Global\\" + std::u16string(mutexName);
}

// WriteInitialImage stores format 1, so a block with an image fails this test even with no
// listeners and sequence 0.
bool IsBlockUnwritten(BlockBytes block) {
  return std::all_of(block.begin(), block.end(), [](uint8_t byte) { return byte == 0; });
}

void ClearEvent(BlockBytes block) {
  // All ones is none for the wide fields, the narrow ones, the item ids and the last sentence
  // alike, so one fill covers them. Texts, sender and automatic flag use zero instead and must be
  // set after the fill, which would overwrite them.
  std::fill(block.begin() + kEventOffset, block.end(), uint8_t{0xFF});
  for (const STextField& field : kTextFields) {
    std::fill_n(block.begin() + field.offset, 2 * kTextUnits, uint8_t{0});
  }
  WriteU32(block, kSenderOffset, 0);
  block[kAutomaticOffset] = 0;
}

void WriteInitialImage(BlockBytes block) {
  std::fill(block.begin(), block.begin() + kEventOffset, uint8_t{0});
  WriteU32(block, kFormatOffset, kBlockFormat);
  ClearEvent(block);
}

uint32_t ListenerCount(BlockBytes block) {
  const uint32_t count = ReadU32(block, kCountOffset);
  // The limit keeps slot offsets inside the list: a stored count of 5000 would otherwise send
  // RemoveListenerAt to offset 8 + 4 * 4999, far past the block. Asking for the count can
  // therefore write to the block.
  if (count <= kMaxListeners) return count;
  WriteU32(block, kCountOffset, kMaxListeners);
  return kMaxListeners;
}

uint32_t ListenerAt(BlockBytes block, uint32_t index) {
  // The bound is the list's capacity, not the current count, so callers compare the index with
  // ListenerCount themselves.
  return index < kMaxListeners ? ReadU32(block, kListenersOffset + 4 * index) : 0;
}

bool AppendListener(BlockBytes block, uint32_t token) {
  const uint32_t count = ListenerCount(block);
  if (count >= kMaxListeners) return false;
  // With 127 listed, the token goes to offset 516, the last slot, and the count becomes 128.
  // Duplicates are not looked for: a token appended twice is listed twice.
  WriteU32(block, kListenersOffset + 4 * count, token);
  WriteU32(block, kCountOffset, count + 1);
  return true;
}

void RemoveListenerAt(BlockBytes block, uint32_t index) {
  const uint32_t count = ListenerCount(block);
  if (index >= count) return;
  // Order is not kept: removing index 0 of A, B, C leaves C, B. A caller that removes while
  // walking upwards must look at the same index again. For the last index the slot is copied onto
  // itself and then zeroed.
  const uint32_t last = count - 1;
  WriteU32(block, kListenersOffset + 4 * index, ReadU32(block, kListenersOffset + 4 * last));
  WriteU32(block, kListenersOffset + 4 * last, 0);
  WriteU32(block, kCountOffset, last);
}

int32_t Sequence(BlockBytes block) { return static_cast<int32_t>(ReadU32(block, kSequenceOffset)); }

int32_t NextSequence(BlockBytes block) {
  // The addition is unsigned so that wrapping is defined: after 0x7FFFFFFF the returned number is
  // the most negative int32_t.
  const uint32_t next = ReadU32(block, kSequenceOffset) + 1;
  WriteU32(block, kSequenceOffset, next);
  return static_cast<int32_t>(next);
}

uint32_t SenderToken(BlockBytes block) { return ReadU32(block, kSenderOffset); }

void WriteEventFields(BlockBytes block, const Event& event, uint32_t senderToken) {
  for (const SWideField& field : kWideFields) {
    WriteU32(block, field.offset, static_cast<uint32_t>((event.*field.get)()));
  }
  for (const STextField& field : kTextFields) WriteText(block, field.offset, (event.*field.get)());
  std::vector<int32_t> ids;
  event.GetItemIds(ids);
  // All eight slots are written. With three ids, slots 3 to 7 get -1, which removes ids of an
  // earlier event.
  for (std::size_t slot = 0; slot < kItemIdSlots; ++slot) {
    WriteU32(block, kItemIdsOffset + 4 * slot,
             static_cast<uint32_t>(slot < ids.size() ? ids[slot] : -1));
  }
  for (const SNarrowField& field : kNarrowFields) {
    WriteBytes(block, field.offset, field.size, ToNarrow((event.*field.get)(), 8 * field.size));
  }
  // For 0x012345 the byte at 2721 gets 0x01 and the two at 2722 get 0x45 and 0x23.
  const uint32_t lastSentence = ToNarrow(event.GetLastSentence(), 24);
  block[kLastSentenceHighOffset] = static_cast<uint8_t>(lastSentence >> 16);
  WriteBytes(block, kLastSentenceLowOffset, 2, lastSentence & 0xFFFF);
  WriteU32(block, kSenderOffset, senderToken);
  block[kAutomaticOffset] = event.IsAutomatic() ? 1 : 0;
}

void ReadEventFields(BlockBytes block, Event& event) {
  for (const SWideField& field : kWideFields) {
    (event.*field.set)(static_cast<int32_t>(ReadU32(block, field.offset)));
  }
  for (const STextField& field : kTextFields) (event.*field.set)(ReadText(block, field.offset));
  std::vector<int32_t> ids;
  for (std::size_t slot = 0; slot < kItemIdSlots; ++slot) {
    const int32_t id = static_cast<int32_t>(ReadU32(block, kItemIdsOffset + 4 * slot));
    // -1 marks a free slot and is skipped wherever it stands, so the ids come back without holes.
    if (id != -1) ids.push_back(id);
  }
  event.SetItemIds(ids);
  for (const SNarrowField& field : kNarrowFields) {
    (event.*field.set)(FromNarrow(ReadBytes(block, field.offset, field.size), 8 * field.size));
  }
  const uint32_t lastSentence = (static_cast<uint32_t>(block[kLastSentenceHighOffset]) << 16) |
                                ReadBytes(block, kLastSentenceLowOffset, 2);
  event.SetLastSentence(FromNarrow(lastSentence, 24));
  event.SetAutomatic(block[kAutomaticOffset] != 0);
  // The block has no field for this value, so it is set to none rather than left as the event held
  // it before.
  event.SetSourceLastSentence(-1);
}

}  // namespace ureappshare::internal
