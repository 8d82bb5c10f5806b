#pragma once
// Fixtures of the picture tests: a session whose conductor holds the
// built-in players (made the default session once for the program), an
// in-memory multimedia data of items, JPEGs encoded by cjpeg from a PPM
// the test writes and decoded by djpeg as the reference, and map blocks.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "ureformats/multimedia/multimediadata.h"

namespace urectls::tests {

struct SFakeItem {
  uint32_t storageKind = 0;
  uint8_t majorType = 1;
  uint8_t minorType = 2;
  std::string media;
  std::string tagged;
  std::u16string location;
};

// Items by index; an index past them throws as the data file's reader does.
class CFakeMultimediaData : public ure::IMultimediaData {
 public:
  std::vector<SFakeItem> items;

  uint16_t GetLanguage() override { return 0; }
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override;
  std::u16string GetItemLocation(uint32_t index) override { return Item(index).location; }
  uint32_t GetItemDataSize(uint32_t index) override { return uint32_t(Item(index).media.size()); }
  uint32_t GetItemTaggedDataSize(uint32_t index) override {
    return uint32_t(Item(index).tagged.size());
  }
  uint32_t ReadItemData(uint32_t index, uint32_t offset, uint32_t count, void* buffer) override;
  uint32_t ReadItemTaggedData(uint32_t index, uint32_t offset, uint32_t count,
                              void* buffer) override;
  uint32_t GetItemCount() override { return uint32_t(items.size()); }
  bool GetFirstItem(uint32_t& index) override;
  bool GetNextItem(uint32_t index, uint32_t& next) override;
  int32_t FindItemById(uint32_t id) override { return id < items.size() ? int32_t(id) : -1; }

 private:
  const SFakeItem& Item(uint32_t index) const;
};

// A width × height picture of colour bands, written as PPM and encoded by
// cjpeg; its pixels as djpeg decodes them.
struct SJpeg {
  std::string bytes;
  platform::Image decoded;
};
SJpeg MakeJpeg(int32_t width, int32_t height);

// A map entry and a tagged block holding a list of them.
std::string MapEntry(const std::u16string& text, const std::u16string& tip, uint8_t shape,
                     const std::vector<uint16_t>& coordinates, uint32_t targetItem);
std::string MapBlock(const std::vector<std::string>& entries);

}  // namespace urectls::tests
