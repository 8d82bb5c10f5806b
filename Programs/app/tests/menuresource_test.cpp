// Menus from the program's resources: the main window's menu and the
// synchronization options as the program's code looks for them, the
// document editor's context menu agreeing with the main menu, and
// templates damaged every way the reader refuses, which make no menu and
// leave none behind.

#include "sgctls/menuresource.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/utf.h"
#include "resourcewriters/menutemplatewriter.h"
#include "sgutil/resources/applicationresources.h"

void RegisterResearchBrowserPluginResources();

namespace {

using resourcewriters::CMenuTemplateWriter;

std::vector<uint32_t> Ids(platform::MenuHandle menu) {
  std::vector<uint32_t> ids;
  for (int32_t i = 0; i < platform::GetMenuItemCount(menu); ++i)
    ids.push_back(platform::GetMenuItemID(menu, i));
  return ids;
}

TEST(MenuResource, TheMainMenuAndTheSynchronizationOptions) {
  const size_t before = platform::GetLiveMenuCount();
  const platform::MenuHandle main = sgctls::LoadMenuResource(31206);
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

  const platform::MenuHandle options = sgctls::LoadMenuResource(31217);
  ASSERT_NE(options, platform::kNoMenu);
  EXPECT_EQ(Ids(platform::GetSubMenu(options, 0)),
            (std::vector<uint32_t>{31001, 31002, 31003, 31000}));
  platform::DestroyMenu(options);

  EXPECT_EQ(sgctls::LoadMenuResource(1), platform::kNoMenu);
  EXPECT_EQ(platform::GetLiveMenuCount(), before);
}

// Every command of the menu and its pop-ups, with its text.
void CollectTexts(platform::MenuHandle menu, std::map<uint32_t, std::u16string>& texts) {
  for (int32_t i = 0; i < platform::GetMenuItemCount(menu); ++i) {
    if (const platform::MenuHandle popup = platform::GetSubMenu(menu, i);
        popup != platform::kNoMenu) {
      CollectTexts(popup, texts);
    } else if (const uint32_t id = platform::GetMenuItemID(menu, i); id != 0) {
      texts.emplace(id, platform::GetMenuString(menu, i));
    }
  }
}

// A command the document editor's context menu offers as the main menu
// does reads the same in both, key included.
TEST(MenuResource, TheEditorsContextMenuNamesACommandAsTheMainMenuDoes) {
  RegisterResearchBrowserPluginResources();
  const size_t before = platform::GetLiveMenuCount();
  const platform::MenuHandle main = sgctls::LoadMenuResource(31206);
  const platform::MenuHandle context =
      sgctls::LoadMenuResource(u"sg_ui_researchBrowserPlugin_contextMenu");
  ASSERT_NE(main, platform::kNoMenu);
  ASSERT_NE(context, platform::kNoMenu);
  std::map<uint32_t, std::u16string> inMain;
  std::map<uint32_t, std::u16string> inContext;
  CollectTexts(main, inMain);
  CollectTexts(context, inContext);
  std::vector<uint32_t> shared;
  for (const auto& [id, text] : inContext) {
    const auto found = inMain.find(id);
    if (found == inMain.end()) continue;
    shared.push_back(id);
    EXPECT_EQ(platform::ToUtf8(text), platform::ToUtf8(found->second)) << "command " << id;
  }
  // Copy, print, copy with caption, select all, synchronize.
  EXPECT_EQ(shared, (std::vector<uint32_t>{32788, 32796, 57607, 57634, 57642}));
  // The library search of the selection is not the find in the document.
  EXPECT_EQ(inContext.at(32771), u"&Suchen\tStrg+S");
  EXPECT_EQ(inMain.at(57636), u"Im Dokument s&uchen...\tStrg+F");
  platform::DestroyMenu(main);
  platform::DestroyMenu(context);
  EXPECT_EQ(platform::GetLiveMenuCount(), before);
}

// The library menu's commands that choose a result group are labelled
// with the group's own title, as the groups bar shows it: a label of
// another group's name sends the user to a group that stays grey.
TEST(MenuResource, EachResultGroupCommandIsLabelledWithItsGroupsTitle) {
  const platform::MenuHandle main = sgctls::LoadMenuResource(31206);
  ASSERT_NE(main, platform::kNoMenu);
  std::map<uint32_t, std::u16string> texts;
  CollectTexts(platform::GetSubMenu(main, 0), texts);
  const struct {
    uint32_t command;
    uint16_t title;
    const char16_t* key;
  } groups[] = {{30038, 32128, u"Strg+E"},
                {30037, 32127, u"Strg+B"},
                {30036, 32126, u"Strg+Q"},
                {30040, 32129, u"Strg+G"},
                {30029, 32124, u"Strg+L"}};
  for (const auto& group : groups) {
    SCOPED_TRACE(group.command);
    ASSERT_EQ(texts.count(group.command), 1u);
    std::u16string label = texts.at(group.command);
    std::erase(label, u'&');
    const std::optional<std::u16string> title = sgutil::LoadApplicationString(group.title);
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(platform::ToUtf8(label), platform::ToUtf8(*title + u"\t" + group.key));
  }
  platform::DestroyMenu(main);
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
  valid.Popup(u"&Datei")
      .Item(1, u"&Neu")
      .Separator()
      .Popup(u"Zuletzt")
      .Item(2, u"a")
      .End()
      .End()
      .Popup(u"&Hilfe")
      .Item(3, u"&Info")
      .End()
      .End();
  const std::vector<uint8_t>& bytes = valid.Bytes();
  const platform::MenuHandle menu = sgctls::CreateMenuFromTemplate(bytes);
  ASSERT_NE(menu, platform::kNoMenu);
  EXPECT_EQ(Ids(platform::GetSubMenu(platform::GetSubMenu(menu, 0), 2)), std::vector<uint32_t>{2});
  platform::DestroyMenu(menu);
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(sgctls::CreateMenuFromTemplate(std::span<const uint8_t>(bytes.data(), length)),
              platform::kNoMenu);
  }
  std::vector<uint8_t> trailing = bytes;
  trailing.push_back(0);
  EXPECT_EQ(sgctls::CreateMenuFromTemplate(trailing), platform::kNoMenu);
  std::vector<uint8_t> version = bytes;
  version[0] = 2;
  EXPECT_EQ(sgctls::CreateMenuFromTemplate(version), platform::kNoMenu);
  CMenuTemplateWriter unknown;
  unknown.Popup(u"a").Record(0x10, 5, u"x").End().End();
  EXPECT_EQ(sgctls::CreateMenuFromTemplate(unknown.Bytes()), platform::kNoMenu);
  // A text longer than what is left.
  CMenuTemplateWriter longText;
  longText.Item(1, u"ab").End();
  std::vector<uint8_t> claims = longText.Bytes();
  claims[6] = 0xFF;
  claims[7] = 0xFF;
  EXPECT_EQ(sgctls::CreateMenuFromTemplate(claims), platform::kNoMenu);
  // Seven pop-ups deep are kept, eight are refused.
  const platform::MenuHandle deep = sgctls::CreateMenuFromTemplate(Nested(7).Bytes());
  EXPECT_NE(deep, platform::kNoMenu);
  platform::DestroyMenu(deep);
  EXPECT_EQ(sgctls::CreateMenuFromTemplate(Nested(8).Bytes()), platform::kNoMenu);
  EXPECT_EQ(platform::GetLiveMenuCount(), before);
}

}  // namespace
