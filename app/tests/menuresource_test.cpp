// Menus from the program's resources: the main window's menu and the
// synchronization options as the program's code looks for them, and
// templates damaged every way the reader refuses, which make no menu and
// leave none behind.

#include "app/shell/menuresource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resourcewriters/menutemplatewriter.h"

namespace {

using resourcewriters::CMenuTemplateWriter;

std::vector<uint32_t> Ids(platform::MenuHandle menu) {
  std::vector<uint32_t> ids;
  for (int32_t i = 0; i < platform::GetMenuItemCount(menu); ++i) ids.push_back(platform::GetMenuItemID(menu, i));
  return ids;
}

TEST(MenuResource, TheMainMenuAndTheSynchronizationOptions) {
  const size_t before = platform::GetLiveMenuCount();
  const platform::MenuHandle main = LoadMenuResource(31206);
  ASSERT_NE(main, platform::kNoMenu);
  ASSERT_EQ(platform::GetMenuItemCount(main), 6);
  EXPECT_EQ(platform::GetMenuString(main, 0), u"&Bibliothek");
  // The about command's text is read from the sixth pop-up.
  const platform::MenuHandle help = platform::GetSubMenu(main, 5);
  ASSERT_NE(help, platform::kNoMenu);
  const std::vector<uint32_t> helpIds = Ids(help);
  ASSERT_EQ(helpIds.size(), 3u);
  EXPECT_EQ(helpIds[2], 57664u);
  EXPECT_EQ(platform::GetMenuString(help, 2), u"Sorrelgate Library &Info...");
  EXPECT_NE(platform::GetMenuState(help, 1) & platform::kMfSeparator, 0u);
  // The favorites pop-up carries the anchor its mediator looks for.
  EXPECT_EQ(Ids(platform::GetSubMenu(main, 4))[0], 30009u);
  platform::DestroyMenu(main);

  const platform::MenuHandle options = LoadMenuResource(31217);
  ASSERT_NE(options, platform::kNoMenu);
  EXPECT_EQ(Ids(platform::GetSubMenu(options, 0)), (std::vector<uint32_t>{31001, 31002, 31003, 31000}));
  platform::DestroyMenu(options);

  EXPECT_EQ(LoadMenuResource(1), platform::kNoMenu);
  EXPECT_EQ(platform::GetLiveMenuCount(), before);
}

CMenuTemplateWriter Nested(int popups) {
  CMenuTemplateWriter writer;
  for (int i = 0; i < popups; ++i) writer.Popup(u"p");
  writer.Item(7, u"deepest");
  for (int i = 0; i <= popups; ++i) writer.End();
  return writer;
}

TEST(MenuResource, DamagedTemplatesMakeNoMenuAndLeaveNone) {
  const size_t before = platform::GetLiveMenuCount();
  CMenuTemplateWriter valid;
  valid.Popup(u"&Datei").Item(1, u"&Neu").Separator().Popup(u"Zuletzt").Item(2, u"a").End().End().Popup(u"&Hilfe")
      .Item(3, u"&Info").End().End();
  const std::vector<uint8_t>& bytes = valid.Bytes();
  const platform::MenuHandle menu = CreateMenuFromTemplate(bytes);
  ASSERT_NE(menu, platform::kNoMenu);
  EXPECT_EQ(Ids(platform::GetSubMenu(platform::GetSubMenu(menu, 0), 2)), std::vector<uint32_t>{2});
  platform::DestroyMenu(menu);
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(CreateMenuFromTemplate(std::span<const uint8_t>(bytes.data(), length)), platform::kNoMenu);
  }
  std::vector<uint8_t> trailing = bytes;
  trailing.push_back(0);
  EXPECT_EQ(CreateMenuFromTemplate(trailing), platform::kNoMenu);
  std::vector<uint8_t> version = bytes;
  version[0] = 2;
  EXPECT_EQ(CreateMenuFromTemplate(version), platform::kNoMenu);
  CMenuTemplateWriter unknown;
  unknown.Popup(u"a").Record(0x10, 5, u"x").End().End();
  EXPECT_EQ(CreateMenuFromTemplate(unknown.Bytes()), platform::kNoMenu);
  // A text longer than what is left.
  CMenuTemplateWriter longText;
  longText.Item(1, u"ab").End();
  std::vector<uint8_t> claims = longText.Bytes();
  claims[6] = 0xFF;
  claims[7] = 0xFF;
  EXPECT_EQ(CreateMenuFromTemplate(claims), platform::kNoMenu);
  // Seven pop-ups deep are kept, eight are refused.
  const platform::MenuHandle deep = CreateMenuFromTemplate(Nested(7).Bytes());
  EXPECT_NE(deep, platform::kNoMenu);
  platform::DestroyMenu(deep);
  EXPECT_EQ(CreateMenuFromTemplate(Nested(8).Bytes()), platform::kNoMenu);
  EXPECT_EQ(platform::GetLiveMenuCount(), before);
}

}  // namespace
