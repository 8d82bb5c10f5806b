// Dragging and copying a factory's data through the process's drop target
// and the in-memory clipboard.

#include "sgctls/dataproviderhandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/clipboard.h"
#include "platform/windows/dragdrop.h"
#include "sggui/nativewindow/win32dataflavor.h"
#include "sggui/stringdataprovider.h"

namespace sgctls {
namespace {

// Offers nothing.
class CEmptyProvider : public sggui::IFlavoredDataProvider {
 public:
  int32_t GetFlavors(std::vector<sggui::IDataFlavor*>& flavors) override {
    flavors.clear();
    return 0;
  }
  int32_t GetData(const sggui::IDataFlavor&, void*, uint32_t) override { return 0; }
  int32_t GetDataSize(const sggui::IDataFlavor&) override { return 0; }
  bool SupportsFlavor(const sggui::IDataFlavor&) override { return false; }
};

// Text of 16-bit units: a block smaller than one unit gets nothing.
class CUnitsProvider : public sggui::CStringDataProvider {
 public:
  using CStringDataProvider::CStringDataProvider;
  int32_t GetData(const sggui::IDataFlavor& flavor, void* buffer, uint32_t size) override {
    return size < 2 ? 0 : CStringDataProvider::GetData(flavor, buffer, size & ~1u);
  }
};

class CFactory : public sggui::IFlavoredDataProviderFactory {
 public:
  sgutil::TMngPointer<sggui::IFlavoredDataProvider> CreateDataProvider() override {
    ++made;
    if (units) return sgutil::TMngPointer<sggui::IFlavoredDataProvider>(new CUnitsProvider(text));
    if (text.empty())
      return sgutil::TMngPointer<sggui::IFlavoredDataProvider>(new CEmptyProvider());
    return sgutil::TMngPointer<sggui::IFlavoredDataProvider>(new sggui::CStringDataProvider(text));
  }
  std::string text;
  bool units = false;
  int made = 0;
};

class CEndTarget : public CDataProviderHandler::IDragEndTarget {
 public:
  void DragEnded(int32_t effect) override { effects.push_back(effect); }
  std::vector<int32_t> effects;
};

class DataProviderHandler : public ::testing::Test {
 protected:
  ~DataProviderHandler() override { platform::SetProcessDropTarget({}); }

  // A drop target that takes the first format into a block of the given
  // size (none: a new block) and answers the effect.
  void DropWith(uint32_t effect, std::optional<std::size_t> blockSize) {
    platform::SetProcessDropTarget([=, this](platform::IDragSource& source, uint32_t allowed) {
      ++drops;
      offered = source.GetDragFormats();
      allowedSeen = allowed;
      std::optional<std::vector<uint8_t>> block;
      if (blockSize) block.emplace(*blockSize, uint8_t{0xCC});
      rendered = !offered.empty() && source.RenderDragFormat(offered[0], block);
      if (block) received.assign(block->begin(), block->end());
      return effect;
    });
  }

  CFactory factory;
  CEndTarget target;
  int drops = 0;
  std::vector<uint32_t> offered;
  uint32_t allowedSeen = 0;
  bool rendered = false;
  std::string received;
};

TEST_F(DataProviderHandler, ADragRendersIntoTheTargetsBlockAndReportsHowItEnded) {
  factory.text = "copied";
  CDataProviderHandler handler(factory, platform::kDropEffectCopy | 4);
  handler.SetDragEndTarget(&target);

  DropWith(platform::kDropEffectCopy, std::nullopt);
  handler.DragGestureRecognized();
  EXPECT_EQ(offered, std::vector<uint32_t>{platform::kCfText});
  EXPECT_EQ(allowedSeen, platform::kDropEffectCopy);  // masked to copy and move
  EXPECT_TRUE(rendered);
  EXPECT_EQ(received, std::string("copied\0", 7));

  // A smaller block takes only what it holds; an empty one nothing.
  DropWith(platform::kDropEffectMove, 3);
  handler.DragGestureRecognized();
  EXPECT_EQ(received, "cop");
  DropWith(platform::kDropEffectNone, 0);
  handler.DragGestureRecognized();
  EXPECT_FALSE(rendered);
  // A provider that writes nothing into the block renders nothing.
  factory.units = true;
  DropWith(platform::kDropEffectNone, 1);
  handler.DragGestureRecognized();
  EXPECT_FALSE(rendered);
  DropWith(platform::kDropEffectNone, 3);
  handler.DragGestureRecognized();
  EXPECT_TRUE(rendered);
  EXPECT_EQ(received, "co\xCC");
  factory.units = false;

  // A move that the source did not allow is refused.
  EXPECT_EQ(target.effects, (std::vector<int32_t>{1, 0, 0, 0, 0}));
  CDataProviderHandler mover(factory, platform::kDropEffectMove);
  mover.SetDragEndTarget(&target);
  DropWith(platform::kDropEffectMove, std::nullopt);
  mover.DragGestureRecognized();
  EXPECT_EQ(target.effects.back(), 2);
}

TEST_F(DataProviderHandler, AProviderWithoutFlavoursStartsNoDrag) {
  CDataProviderHandler handler(factory, platform::kDropEffectCopy);
  handler.SetDragEndTarget(&target);
  DropWith(platform::kDropEffectCopy, std::nullopt);
  handler.DragGestureRecognized();
  EXPECT_EQ(drops, 0);
  EXPECT_TRUE(target.effects.empty());
  // A format the provider does not offer is not rendered.
  std::optional<std::vector<uint8_t>> block;
  EXPECT_FALSE(handler.GetDataSource().OnRenderGlobalData(platform::kCfUnicodeText, block));
}

TEST_F(DataProviderHandler, CopyingPutsTheDataOnTheClipboard) {
  factory.text = "clip";
  CDataProviderHandler handler(factory, platform::kDropEffectCopy);
  handler.CopyDataToClipboard();
  ASSERT_TRUE(platform::OpenClipboard(platform::kNoWindow));
  const auto data = platform::GetClipboardData(platform::kCfText);
  platform::CloseClipboard();
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(std::string(data->begin(), data->end()), std::string("clip\0", 5));
}

}  // namespace
}  // namespace sgctls
