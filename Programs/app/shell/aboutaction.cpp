/*
 * Shows the about box and supplies the command that opens it. The command takes its menu text and
 * description from resources once, when it is constructed. Each run then reads the program's
 * version note, chooses an icon, asks the provider for the library's title and hands the finished
 * texts to a modal dialog. The base dialog is told the ids of the controls it serves; the library
 * line is not among them, so OnInitDialog writes it here.
 */
#include "app/shell/aboutaction.h"

#include <optional>

#include "app/controls/applicationdisplaysettings.h"
#include "app/shell/applicationids.h"
#include "platform/files/locations.h"
#include "platform/windows/menu.h"
#include "platform/windows/window.h"
#include "sgappshare/versioninfo.h"
#include "sgctls/menuresource.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ilibrary.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "urectls/iconresources.h"

namespace {

constexpr uint16_t kIdrMainMenu = 31206;
constexpr uint32_t kAboutCommand = 57664;
constexpr uint16_t kIdsAbout = 57664;
constexpr uint16_t kIdsAboutCaption = 32000;
constexpr uint16_t kIdsLibraryLine = 32151;
constexpr uint16_t kIdiMainWindow = 31206;
constexpr uint16_t kIdiAccessibleMainWindow = 1440;

// A string the resources do not have becomes an empty one, so callers need no check of their own.
std::u16string String(uint16_t id) { return sgutil::LoadApplicationString(id).value_or(u""); }

// The about entry's text in the main menu's sixth pop-up.
std::u16string AboutMenuText() {
  const platform::MenuHandle menu = sgctls::LoadMenuResource(kIdrMainMenu);
  if (menu == platform::kNoMenu) return {};
  std::u16string text;
  // Positions count from zero, so 5 is the sixth pop-up. A pop-up put before it in the resource
  // would shift this number.
  const platform::MenuHandle help = platform::GetSubMenu(menu, 5);
  // The condition also covers a menu without a sixth pop-up: the body then never runs and the text
  // stays empty.
  for (int32_t i = 0; help != platform::kNoMenu && i < platform::GetMenuItemCount(help); ++i) {
    if (platform::GetMenuItemID(help, i) == kAboutCommand) text = platform::GetMenuString(help, i);
  }
  platform::DestroyMenu(menu);
  return text;
}

// "%s" of the caption format replaced by the product name.
std::u16string FormatCaption(const std::u16string& format, const std::u16string& productName) {
  std::u16string caption = format;
  // Just the first "%s" is replaced: "About %s" with "Reader" is found at 6 and gives "About
  // Reader". A format without it is returned unchanged.
  if (const size_t at = caption.find(u"%s"); at != std::u16string::npos)
    caption.replace(at, 2, productName);
  return caption;
}

sgctls::controls::SDialogTemplate AboutTemplate() {
  using sgctls::controls::EDialogItemKind;
  sgctls::controls::SDialogTemplate result;
  result.width = 400;
  result.height = 190;
  // The four numbers are left, top, right and bottom edges, not sizes: the icon's 14 to 46 makes
  // 32 units a side, and the texts end at 386, 14 short of the width 400.
  result.items = {
      {EDialogItemKind::kImage, kAboutIcon, {14, 14, 46, 46}, u""},
      {EDialogItemKind::kStaticText, kAboutProductName, {60, 14, 386, 32}, u""},
      {EDialogItemKind::kStaticText, kAboutVersion, {60, 36, 386, 54}, u""},
      {EDialogItemKind::kStaticText, kAboutLibraryLine, {60, 58, 386, 76}, u""},
      {EDialogItemKind::kStaticText, kAboutLegalNotice, {60, 84, 386, 102}, u""},
      {EDialogItemKind::kStaticText, kAboutComments, {60, 106, 386, 140}, u""},
      {EDialogItemKind::kDefaultButton, sgctls::controls::kIdOk, {306, 152, 386, 176}, u"OK"}};
  return result;
}

}  // namespace

CAboutDialog::CAboutDialog(std::u16string caption, std::u16string productName,
                           std::u16string copyright, std::u16string version1,
                           std::u16string version2, std::u16string version3,
                           std::u16string version4, std::u16string comment,
                           const platform::Image* icon, std::u16string libraryText)
    : sgappshare::CSGAboutDialog(AboutTemplate(), kAboutIcon, kAboutProductName, kAboutLegalNotice,
                                 kAboutVersion, kAboutComments, 0, std::move(caption),
                                 std::move(productName), std::move(copyright), std::move(version1),
                                 std::move(version2), std::move(version3), std::move(version4),
                                 std::move(comment), icon, platform::kNoWindow),
      m_libraryText(std::move(libraryText)) {}

bool CAboutDialog::OnInitDialog() {
  // The base sets up its own controls first, and its answer is passed on unchanged.
  const bool result = sgappshare::CSGAboutDialog::OnInitDialog();
  platform::SetWindowText(GetDlgItem(m_libraryLineId),
                          String(kIdsLibraryLine) + u" " + m_libraryText);
  return result;
}

CAboutAction::CAboutAction(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider)
    : m_provider(provider) {
  SetId(kCmdAbout);
  SetActionDefinitionId(kCmdAbout);
  SetText(AboutMenuText());
  const std::u16string prompt = String(kIdsAbout);
  const size_t lineFeed = prompt.find(u'\n');
  // The description is the part before the line feed: "Shows details\nAbout" gives "Shows
  // details". A string without a line feed gives an empty description, not the whole string.
  SetDescription(lineFeed == std::u16string::npos ? std::u16string() : prompt.substr(0, lineFeed));
}

void CAboutAction::Run() {
  // The version note compiled into the running program.
  std::u16string self;
  platform::ProgramPath(self);
  const sgappshare::CVersionInfo version(self);
  const std::u16string productName = version.GetProductName();
  const uint16_t iconId = CApplicationDisplaySettings::GetInstance().IsAccessibilityMode()
                              ? kIdiAccessibleMainWindow
                              : kIdiMainWindow;
  // The dialog gets only the raw pointer, so this local must stay alive until ShowDialog has
  // returned.
  const auto icon = urectls::LoadSharedIcon(iconId);
  std::u16string library;
  if (m_provider.Get() != nullptr) {
    try {
      if (const auto current = m_provider->GetLibrary(); current.Get() != nullptr)
        current->GetTitle(library);
    } catch (const sgutil::CException&) {
      // Without a library the line names none.
    }
  }
  // The four version texts share one type, so the compiler would not notice a swap: special build,
  // short product version, private build and build number go in as version1 to version4.
  CAboutDialog dialog(FormatCaption(String(kIdsAboutCaption), productName), productName,
                      version.GetLegalCopyright(), version.GetSpecialBuild(),
                      version.GetProductVersionShort(), version.GetPrivateBuild(),
                      version.GetProductBuildNumber(), version.GetComments(),
                      icon != nullptr ? icon.get() : nullptr, library);
  ShowDialog(dialog);
}

void CAboutAction::ShowDialog(CAboutDialog& dialog) { dialog.DoModal(); }
