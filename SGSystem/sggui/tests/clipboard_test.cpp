/*
 * Follows data from a flavoured provider to the system clipboard: flavours stand for clipboard
 * formats, providers fill a buffer per flavour, and CopyToClipboard returns how many flavours it
 * placed. The results are read back through the platform's own calls, not through the code under
 * test. The clipboard is shared state that outlives a test, so the tests that use it start by
 * clearing it.
 */
#include "platform/windows/clipboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "sggui/nativewindow/win32dataflavor.h"
#include "sggui/stringdataprovider.h"
#include "sgutil/core/exception.h"
#include "testenvironment/throwsat.h"

namespace sggui::win32 {
namespace {

std::optional<std::vector<uint8_t>> ClipboardData(uint32_t format) {
  EXPECT_TRUE(platform::OpenClipboard(platform::kNoWindow));
  // The clipboard can be read only while it is open. The bytes come back in a vector of their own
  // and stay valid after the close.
  std::optional<std::vector<uint8_t>> data = platform::GetClipboardData(format);
  platform::CloseClipboard();
  return data;
}

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A flavour that is no CWin32DataFlavor, for the calls that must refuse one with an exception.
struct CForeignFlavor : IDataFlavor {
  bool Equals(const IDataFlavor&) const override { return false; }
};

// Offers the Unicode text and RTF flavours, announcing `size` bytes of each
// but writing only `written` of them.
struct CShortProvider : IFlavoredDataProvider {
  CShortProvider(int32_t size, int32_t written) : m_size(size), m_written(written) {}
  int32_t GetFlavors(std::vector<IDataFlavor*>& flavors) override {
    flavors = {const_cast<CWin32DataFlavor*>(&GetUnicodeTextFlavor()),
               const_cast<CWin32DataFlavor*>(&GetRTFFlavor())};
    return 2;
  }
  int32_t GetData(const IDataFlavor&, void* buffer, uint32_t size) override {
    // Writes no more than the buffer holds but returns the written count as configured: with (8,
    // 3) three x are stored and 3 is returned, although 8 were announced.
    std::memset(buffer, 'x', std::min<uint32_t>(size, uint32_t(m_written)));
    return m_written;
  }
  int32_t GetDataSize(const IDataFlavor&) override { return m_size; }
  bool SupportsFlavor(const IDataFlavor&) override { return true; }
  int32_t m_size;
  int32_t m_written;
};

TEST(DataFlavor, FlavoursAreClipboardFormats) {
  EXPECT_EQ(GetClipboardFormat(GetTextFlavor()), 1u);
  EXPECT_EQ(GetClipboardFormat(GetLocaleFlavor()), 16u);
  EXPECT_EQ(GetClipboardFormat(GetUnicodeTextFlavor()), 13u);
  EXPECT_EQ(GetClipboardFormat(GetRTFFlavor()),
            platform::RegisterClipboardFormat(u"Rich Text Format"));
  // A separate object with format 1 is equal, so flavours compare by format and not by address.
  EXPECT_TRUE(GetTextFlavor().Equals(CWin32DataFlavor(1)));
  EXPECT_FALSE(GetTextFlavor().Equals(GetUnicodeTextFlavor()));
  EXPECT_THROW(GetTextFlavor().Equals(CForeignFlavor()), sgutil::CException);
  EXPECT_THAT([] { return GetClipboardFormat(CForeignFlavor()); },
              testenvironment::ThrowsAt<sgutil::CException>(u"win32dataflavor", 84));
}

TEST(StringDataProvider, OffersItsTextWithTheZeroWhenThereIsRoom) {
  CStringDataProvider provider("abc");
  // The two null entries must be gone afterwards: GetFlavors replaces the list and does not
  // append.
  std::vector<IDataFlavor*> flavors{nullptr, nullptr};
  EXPECT_EQ(provider.GetFlavors(flavors), 1);
  ASSERT_EQ(flavors.size(), 1u);
  EXPECT_TRUE(flavors[0]->Equals(GetTextFlavor()));
  EXPECT_EQ(provider.GetDataSize(GetTextFlavor()), 4);
  EXPECT_EQ(provider.GetDataSize(GetUnicodeTextFlavor()), 0);
  EXPECT_FALSE(provider.SupportsFlavor(GetRTFFlavor()));
  // The filler shows where writing stopped: after a size of 2 the third character is still z.
  char buffer[8] = "zzzzzzz";
  EXPECT_EQ(provider.GetData(GetTextFlavor(), buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 3), "abz");
  EXPECT_EQ(provider.GetData(GetTextFlavor(), buffer, 8), 4);
  EXPECT_EQ(std::string(buffer, 4), std::string("abc\0", 4));
  EXPECT_EQ(provider.GetData(GetUnicodeTextFlavor(), buffer, 8), 0);
  EXPECT_EQ(provider.GetData(GetTextFlavor(), nullptr, 0), 0) << "no room, nothing written";
}

TEST(Clipboard, CopyPutsEveryFlavourSideBySide) {
  ASSERT_TRUE(ClearClipboard());
  CStringDataProvider provider("abc");
  EXPECT_EQ(CopyToClipboard(provider), 1);
  EXPECT_EQ(ClipboardData(1), Bytes(std::string_view("abc\0", 4)));
  // Flavours add to what is there; only clearing empties.
  const uint8_t locale[4] = {0x09, 0x04, 0, 0};
  EXPECT_TRUE(SetClipboardDataForFlavor(GetLocaleFlavor(), locale, 4));
  EXPECT_EQ(platform::CountClipboardFormats(), 2);
  ASSERT_TRUE(ClearClipboard());
  EXPECT_EQ(platform::CountClipboardFormats(), 0);
}

TEST(Clipboard, OnlyTheBytesAProviderWroteArePlaced) {
  ASSERT_TRUE(ClearClipboard());
  CShortProvider shortOne(8, 3);
  EXPECT_EQ(CopyToClipboard(shortOne), 2);
  // Three bytes arrive, neither the eight announced nor a terminating zero added to them.
  EXPECT_EQ(ClipboardData(13), Bytes("xxx"));
  EXPECT_EQ(ClipboardData(GetClipboardFormat(GetRTFFlavor())), Bytes("xxx"));
  ASSERT_TRUE(ClearClipboard());
  // No size, a negative size, and four bytes announced with none written: in these cases no format
  // is placed and the count stays 0.
  for (const auto& [size, written] : {std::pair{0, 0}, std::pair{-5, 3}, std::pair{4, 0}}) {
    CShortProvider nothing(size, written);
    EXPECT_EQ(CopyToClipboard(nothing), 0);
  }
  EXPECT_EQ(platform::CountClipboardFormats(), 0);
}

TEST(Clipboard, AClipboardHeldElsewhereSkipsEveryFlavour) {
  ASSERT_TRUE(ClearClipboard());
  ASSERT_TRUE(platform::OpenClipboard(platform::kNoWindow));
  // Both start with the opposite of what is expected, so a thread that did nothing would fail the
  // test.
  int32_t placed = -1;
  bool cleared = true;
  // The second thread plays another program. The main thread keeps the clipboard open until the
  // join, so neither call in there can get hold of it.
  std::thread other([&] {
    CStringDataProvider provider("abc");
    placed = CopyToClipboard(provider);
    cleared = ClearClipboard();
  });
  other.join();
  platform::CloseClipboard();
  EXPECT_EQ(placed, 0);
  EXPECT_FALSE(cleared);
  EXPECT_EQ(platform::CountClipboardFormats(), 0);
}

}  // namespace
}  // namespace sggui::win32
