/*
 * Draws the items of a window's menus itself, with tool-bar pictures beside the commands. A hook
 * hands the window's messages to the controller, which lets the window prepare a popup first and
 * then makes its items owner-drawn, with item data pointing to a record of text, command and
 * image. Later measure, draw and menu-letter messages look that record up and act on it, in a flat
 * or a classic look. The renderer maps commands to images and back. Colours, font, spacing and
 * images are shared state, refreshed on attaching, on system changes and before measuring.
 */
#include "sgappshare/sgbitmapmenucontroller.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "platform/graphics/image.h"
#include "platform/system/systeminfo.h"
#include "platform/windows/systemmetrics.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/toolbarresource.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/text/stringutil.h"

// The library's resources (sg_resources in CMakeLists.txt).
void RegisterSgAppShareResources();

namespace sgappshare {

namespace {

namespace controls = sgctls::controls;

constexpr char16_t kSourceFile[] = u"..\\..\\..\\sgbitmapmenucontroller";
constexpr uint16_t kCheckMarkBitmap = 1603;

uint32_t LoWord(uintptr_t value) { return static_cast<uint32_t>(value & 0xFFFF); }
uint32_t HiWord(uintptr_t value) { return static_cast<uint32_t>((value >> 16) & 0xFFFF); }

// Folds by the current C locale, so that locale decides which letters beyond ASCII are matched
// without regard to case.
char16_t Lower(char16_t character) {
  return static_cast<char16_t>(std::towlower(static_cast<wint_t>(character)));
}

// 0x00BBGGRR to 0xAARRGGBB and back.
uint32_t Argb(uint32_t colorRef) {
  // Red and blue change places and the alpha is set to opaque: 0x00C08040 becomes 0xFF4080C0.
  return 0xFF000000 | ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

// A one-pixel frame inside the rectangle.
void Frame(platform::DeviceContext& context, const platform::Rect& rect, uint32_t topLeft,
           uint32_t bottomRight) {
  controls::FillSolid(context, {rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
  controls::FillSolid(context, {rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
  // The second pair of edges is drawn last, so the top-right and bottom-left corners get the
  // bottomRight colour.
  controls::FillSolid(context, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
  controls::FillSolid(context, {rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

// The width of a text with its tabs expanded to stops every eight average
// character widths.
int32_t ExpandedTextWidth(platform::DeviceContext& context, std::u16string_view text) {
  platform::TextMetric metrics;
  context.GetTextMetrics(metrics);
  // At least 1, because the tab step below divides by it.
  const int32_t tabWidth = std::max(1, 8 * metrics.aveCharWidth);
  int32_t x = 0;
  for (size_t start = 0;;) {
    const size_t tab = text.find(u'\t', start);
    int32_t width = 0, height = 0;
    context.GetTextExtentPoint(
        text.substr(start, tab == std::u16string_view::npos ? tab : tab - start), width, height);
    x += width;
    if (tab == std::u16string_view::npos) return x;
    // Moves to the next stop strictly to the right. With stops every 48 pixels, 47 goes to 48,
    // while 48 goes to 96, so a tab takes up room even when the text ends on a stop.
    x = (x / tabWidth + 1) * tabWidth;
    start = tab + 1;
  }
}

// A check mark drawn in the square: down two pixels, then up five.
void DrawTick(platform::DeviceContext& context, const platform::Rect& square, uint32_t color) {
  const int32_t x = (square.left + square.right) / 2 - 3;
  const int32_t y = (square.top + square.bottom) / 2 - 1;
  for (int32_t i = 0; i < 7; ++i) {
    // The seven columns start at y, y+1, y+2, y+1, y, y-1 and y-2, and each is three pixels tall.
    const int32_t top = i < 3 ? y + i : y + 4 - i;
    controls::FillSolid(context, {x + i, top, x + i + 1, top + 3}, color);
  }
}

}  // namespace

// --- The tool-bar renderer --------------------------------------------------

CToolBarBitmapMenuRenderer::CToolBarBitmapMenuRenderer(const sgutil::CResourceName& toolBar,
                                                       uint16_t highColour)
    : m_toolBar(toolBar), m_highColourBitmap(highColour) {
  // A missing or unreadable tool bar throws, so a renderer that exists has a parsed command list.
  const auto bytes = sgutil::FindApplicationResource(sgutil::kResourceToolBar, toolBar);
  if (!bytes) throw sgutil::CException(kSourceFile, 322);
  // A resource whose count its size cannot hold is one that does not load.
  const std::optional<sgctls::SToolBarResource> resource = sgctls::ReadToolBarResource(*bytes);
  if (!resource) throw sgutil::CException(kSourceFile, 328);
  m_imageWidth = resource->imageWidth;
  m_imageHeight = resource->imageHeight;
  int32_t image = 0;
  for (uint32_t command : resource->commands) {
    // Command 0 is a separator and has no picture in the bitmap, so it does not use up an image
    // number: commands 100, 0, 101 give images 0 and 1. Image numbers therefore equal positions in
    // m_entries, which GetCommandAt relies on.
    if (command != 0) m_entries.emplace_back(image++, command);
  }
}

int32_t CToolBarBitmapMenuRenderer::GetScreenColourBits() const {
  const platform::DeviceContext screen = platform::GetScreenDeviceContext();
  return screen.GetDeviceCaps(platform::kPlanes) * screen.GetDeviceCaps(platform::kBitsPixel);
}

void CToolBarBitmapMenuRenderer::LoadImages() {
  // The separate high-colour bitmap is used when one was named, the screen has at least 8 bits per
  // pixel and the system is not Windows 95. Otherwise the tool bar's own bitmap serves.
  m_highColour = m_highColourBitmap != 0 && GetScreenColourBits() >= 8 &&
                 sgutil::GetWindowsVersion() != sgutil::kWindows95;
  // Both lists are emptied first because this runs again on each refresh. After a switch away from
  // high colour the disabled list stays empty, and DrawDisabledImage takes that as the sign to
  // derive the disabled look from the normal images.
  m_normal.DeleteImageList();
  m_disabled.DeleteImageList();
  if (m_highColour) {
    m_normal.CreateFromBitmap(m_highColourBitmap, sgctls::CSGImageList::kLookNormal);
    m_disabled.CreateFromBitmap(m_highColourBitmap, sgctls::CSGImageList::kLookDisabled);
  } else {
    m_normal.CreateFromBitmap(m_toolBar, sgctls::CSGImageList::kLookNormal);
  }
}

int32_t CToolBarBitmapMenuRenderer::GetImageIndex(uint32_t command) {
  // The first entry wins when a command is on the tool bar twice; -1 stands for a command without
  // a picture.
  for (const auto& [image, entryCommand] : m_entries) {
    if (entryCommand == command) return image;
  }
  return -1;
}

bool CToolBarBitmapMenuRenderer::HasImage(uint32_t command) { return GetImageIndex(command) >= 0; }

uint32_t CToolBarBitmapMenuRenderer::GetCommandAt(int32_t imageIndex) {
  // The reverse of GetImageIndex. Records keep an image number while the draw methods take a
  // command, so the controller converts through here before drawing. A number out of range gives
  // 0, which no entry uses.
  if (imageIndex < 0 || static_cast<size_t>(imageIndex) >= m_entries.size()) return 0;
  return m_entries[static_cast<size_t>(imageIndex)].second;
}

void CToolBarBitmapMenuRenderer::DrawImage(platform::DeviceContext& context, uint32_t command,
                                           platform::Point topLeft, platform::Point /*size*/,
                                           uint32_t style) {
  m_normal.Draw(context, GetImageIndex(command), topLeft, style);
}

void CToolBarBitmapMenuRenderer::DrawDisabledImage(platform::DeviceContext& context,
                                                   uint32_t command, platform::Point topLeft,
                                                   platform::Point size, uint32_t style) {
  if (!m_disabled.IsEmpty()) {
    m_disabled.Draw(context, GetImageIndex(command), topLeft, style);
    return;
  }
  (void)size;
  m_normal.DrawDisabledState(context, GetImageIndex(command), topLeft);
}

// --- The controller ---------------------------------------------------------

platform::LResult CSGBitmapMenuController::CParentWndMsgHook::WindowProc(uint32_t message,
                                                                         platform::WParam wParam,
                                                                         platform::LParam lParam) {
  // Without a controller the message takes the base class's normal path. The destructor clears the
  // pointer, so a late message does not reach a dead controller.
  if (m_controller == nullptr) return CSubclassWnd::WindowProc(message, wParam, lParam);
  return m_controller->OnMessage(message, wParam, lParam);
}

CSGBitmapMenuController::CSGBitmapMenuController(uint32_t codePage) : m_codePage(codePage) {}

CSGBitmapMenuController::~CSGBitmapMenuController() {
  // The window is let go before the back pointer is cleared, so messages are still handled
  // normally while the hook comes off.
  m_hook.HookWindow(platform::kNoWindow);
  m_hook.m_controller = nullptr;
}

bool CSGBitmapMenuController::AttachToolBar(platform::WindowHandle window, uint16_t toolBar,
                                            uint16_t highColour) {
  // The renderer's constructor may throw. Attach has not been reached then, so an earlier
  // attachment stays as it was.
  sgutil::TMngPointer<IBitmapMenuRenderer> renderer(
      new CToolBarBitmapMenuRenderer(toolBar, highColour));
  return Attach(window, renderer);
}

bool CSGBitmapMenuController::Attach(platform::WindowHandle window,
                                     sgutil::TMngPointer<IBitmapMenuRenderer> renderer) {
  // The order matters: RefreshMetrics computes the item box from the image size and has the
  // renderer load its images, so both must be set before it. The hook comes last, when the metrics
  // and the back pointer are ready for the first message. With a null renderer the previous image
  // size is kept.
  m_renderer = std::move(renderer);
  if (m_renderer.Get() != nullptr) {
    const platform::Point size = m_renderer->GetImageSize();
    m_imageWidth = size.x;
    m_imageHeight = size.y;
  }
  RefreshMetrics();
  m_hook.m_controller = this;
  m_hook.HookWindow(window);
  return true;
}

void CSGBitmapMenuController::Detach() {
  // Unhooked before the renderer is dropped, since drawing an item with an image calls the
  // renderer. The records stay, because converted menu items still carry their addresses.
  m_hook.HookWindow(platform::kNoWindow);
  m_renderer = {};
}

// Gathers what depends on system settings into members, so that measuring and drawing work from
// the same values. It must be repeatable: it runs on attaching, on colour and setting changes and
// before an item is measured.
void CSGBitmapMenuController::RefreshMetrics() {
  m_menuText = controls::GetControlColor(controls::kColorMenuText);
  m_highlightText = controls::GetControlColor(controls::kColorHighlightText);
  m_buttonFace = controls::GetControlColor(controls::kColorBtnFace);
  m_menu = controls::GetControlColor(controls::kColorMenu);
  m_highlight = controls::GetControlColor(controls::kColorHighlight);
  m_buttonHighlight = controls::GetControlColor(controls::kColorBtnHighlight);
  m_buttonShadow = controls::GetControlColor(controls::kColorBtnShadow);
  m_grayText = controls::GetControlColor(controls::kColorGrayText);

  // The check mark in the 3-D colours; the button face shows through.
  RegisterSgAppShareResources();
  const auto bytes = sgutil::FindApplicationResource(sgutil::kResourceBitmap, kCheckMarkBitmap);
  std::optional<platform::Image> checkMark;
  if (bytes) checkMark = platform::DecodeImage(*bytes);
  // Other sizes are ignored because DrawClassic copies a fixed 19 by 19 area. A mark loaded
  // earlier then stays in use.
  if (checkMark && checkMark->width == 19 && checkMark->height == 19) {
    for (uint32_t& pixel : checkMark->pixels) {
      // The tests use the colour from before the recolouring, so a pixel changed by one test is
      // not caught by the next. The last test looks at the new colour instead and clears whatever
      // has ended up as the button face, so 0xC0C0C0 pixels become 0.
      const uint32_t rgb = pixel & 0xFFFFFF;
      if (rgb == 0x808080) pixel = Argb(m_buttonShadow);
      if (rgb == 0xC0C0C0) pixel = Argb(m_buttonFace);
      if (rgb == 0xFFFFFF) pixel = Argb(m_buttonHighlight);
      if ((pixel & 0xFFFFFF) == (Argb(m_buttonFace) & 0xFFFFFF)) pixel = 0;
    }
    m_checkMark = std::move(*checkMark);
  }

  platform::LogFont request = controls::GetDefaultControlFont()->GetRequest();
  // The thread's own code page keeps the default character set; another one is mapped to its
  // character set so that the font fits the menu's language.
  request.charSet = m_codePage == platform::ThreadAnsiCodePage()
                        ? platform::kDefaultCharSet
                        : static_cast<uint8_t>(sgutil::CodePageToCharSet(m_codePage));
  // If the font cannot be made, the one from the last refresh stays; the default control font
  // steps in when there is none yet.
  if (auto font = platform::Font::Create(request, 96)) m_font = std::move(font);
  if (!m_font) m_font = controls::GetDefaultControlFont();

  m_flatMenus = ReadFlatMenuSetting();
  if (m_flatMenus) {
    m_textGap = 5;
    m_textInset = 2;
    m_imageMargin = 5;
    m_verticalMargin = 3;
  } else {
    m_textGap = 1;
    m_textInset = 2;
    m_imageMargin = 2;
    m_verticalMargin = 2;
  }
  // The box is the image plus its margin on both sides. A 16 by 15 image gives 26 by 21 with the
  // flat margins and 20 by 19 with the classic ones.
  m_itemBoxWidth = m_imageWidth + 2 * m_imageMargin;
  m_itemBoxHeight = m_imageHeight + 2 * m_verticalMargin;
  // Loaded again on each refresh, so the choice between the high-colour and the plain bitmap
  // follows the present screen.
  if (m_renderer.Get() != nullptr) m_renderer->LoadImages();
}

// Measuring and drawing both ask here, so an item is drawn in the look it was measured for as long
// as the settings stay the same. Without a renderer, or with plain images, the classic look is
// used even when the system has flat menus.
bool CSGBitmapMenuController::UseFlatLook() {
  return m_flatMenus && m_renderer.Get() != nullptr && m_renderer->UsesHighColourImages();
}

CSGBitmapMenuController::Record* CSGBitmapMenuController::AddRecord(platform::MenuHandle menu,
                                                                    int32_t position,
                                                                    std::u16string_view text,
                                                                    int32_t command) {
  auto record = std::make_unique<Record>();
  // Longer texts are cut to kMaxItemText characters, and measuring, drawing and letter matching
  // then see the shortened text.
  record->text = std::u16string(text.substr(0, std::min(text.size(), kMaxItemText)));
  record->command = command;
  // A negative command is a marker rather than a real command. It is stored as the image too, and
  // the drawing code's image >= 0 test then treats the item as having no picture.
  record->image =
      command >= 0
          ? (m_renderer.Get() != nullptr
                 ? m_renderer->GetImageIndexAt(menu, position, static_cast<uint32_t>(command))
                 : -1)
          : command;
  Record* kept = record.get();
  // The map owns the record, which lives on the heap, so its address stays good while other
  // entries come and go. A record already held for this menu and position is freed here, so
  // callers must write the new pointer into the menu item straight away.
  m_records[{static_cast<uint32_t>(menu), position}] = std::move(record);
  return kept;
}

// Item data is compared as a number with the addresses of the live records and is not
// dereferenced, so a foreign or outdated value gives null.
CSGBitmapMenuController::Record* CSGBitmapMenuController::FindRecord(uintptr_t itemData) const {
  if (itemData == 0) return nullptr;
  // Only records of our own: other owner-drawn items are their owners'.
  for (const auto& [key, record] : m_records) {
    if (reinterpret_cast<uintptr_t>(record.get()) == itemData) return record.get();
  }
  return nullptr;
}

void CSGBitmapMenuController::ConvertMenu(platform::MenuHandle menu) {
  // A negative count means the handle is not a usable menu; nothing is changed then, and no
  // records are dropped.
  const int32_t count = platform::GetMenuItemCount(menu);
  if (count < 0) return;
  // Records of menus gone, and of positions the menu no longer has.
  std::erase_if(m_records, [&](const auto& entry) {
    const platform::MenuHandle owner{entry.first.first};
    return (owner == menu && entry.first.second >= count) || !platform::IsMenu(owner);
  });
  // Items already owner-drawn, by us or by the window, and bitmap items are left as they are. This
  // makes it harmless to convert the same menu each time it opens. Popup items are dealt with
  // before this test.
  constexpr uint32_t kKeep = platform::kMfOwnerDraw | platform::kMfBitmap;
  for (int32_t position = count - 1; position >= 0; --position) {
    const uint32_t state = platform::GetMenuState(menu, position);
    if ((state & platform::kMfPopup) != 0) {
      const platform::MenuHandle sub = platform::GetSubMenu(menu, position);
      // Goes down into the sub-menu whatever the state of its parent item, so entries added since
      // the last time are converted too.
      ConvertMenu(sub);
      const std::u16string text = platform::GetMenuString(menu, position);
      // Without a text there is nothing to store, so the item and the record it may already have
      // are left alone.
      if (text.empty()) continue;
      Record* record = AddRecord(menu, position, text, kSubMenuMarker);
      platform::ModifyMenu(menu, position,
                           (state & ~platform::kMfBitmap) | platform::kMfByPosition |
                               platform::kMfOwnerDraw | platform::kMfPopup,
                           static_cast<uintptr_t>(sub), u"", reinterpret_cast<uintptr_t>(record));
      continue;
    }
    if ((state & kKeep) != 0) continue;
    const uint32_t command = platform::GetMenuItemID(menu, position);
    // An item with command 0 is treated as a separator even without the separator flag.
    if ((state & platform::kMfSeparator) != 0 || command == 0) {
      // Measuring and drawing recognise separators by the marker, not by this text.
      Record* record = AddRecord(menu, position, u"--", kSeparatorMarker);
      platform::ModifyMenu(menu, position, state | platform::kMfByPosition | platform::kMfOwnerDraw,
                           0, u"", reinterpret_cast<uintptr_t>(record));
      continue;
    }
    Record* record = AddRecord(menu, position, platform::GetMenuString(menu, position),
                               static_cast<int32_t>(command));
    // The old state goes back in with the owner-draw flag added, so grayed and checked items stay
    // that way. The menu's own text is emptied; from now on the text comes from the record.
    platform::ModifyMenu(menu, position, state | platform::kMfByPosition | platform::kMfOwnerDraw,
                         command, u"", reinterpret_cast<uintptr_t>(record));
  }
}

// Windows cannot match a typed letter against the text of an owner-drawn item, so the letter after
// the ampersand is looked up in the records here. With "&Open", both o and O match. The search
// runs from the bottom, so when two items share a letter the lower one is chosen.
bool CSGBitmapMenuController::MenuChar(char16_t character, platform::MenuHandle menu,
                                       platform::LResult& result) const {
  const char16_t typed = Lower(character);
  const int32_t count = platform::GetMenuItemCount(menu);
  for (int32_t position = count - 1; position >= 0; --position) {
    // Sub-menu items carry no command, like separators.
    const uint32_t state = platform::GetMenuState(menu, position);
    if (platform::GetMenuItemID(menu, position) == 0 || (state & platform::kMfPopup) != 0 ||
        (state & platform::kMfOwnerDraw) == 0) {
      continue;
    }
    const Record* record = FindRecord(platform::GetMenuItemData(menu, position));
    if (record == nullptr) continue;
    const size_t ampersand = record->text.find(u'&');
    // No ampersand, or one at the very end, means the item has no letter to match.
    if (ampersand == std::u16string::npos || ampersand + 1 >= record->text.size()) continue;
    if (Lower(record->text[ampersand + 1]) == typed) {
      // The reply holds the action in its high word and the item's position, not its command, in
      // its low word.
      result = static_cast<platform::LResult>((controls::kMncExecute << 16) |
                                              static_cast<uint32_t>(position));
      return true;
    }
  }
  return false;
}

// Cases that answer the message themselves return; those that break fall through to the window's
// normal handling at the end.
platform::LResult CSGBitmapMenuController::OnMessage(uint32_t message, platform::WParam wParam,
                                                     platform::LParam lParam) {
  switch (message) {
    case controls::kWmSysColorChange:
    case controls::kWmSettingChange:
      // The window still gets the message afterwards, as it may have colours of its own to renew.
      RefreshMetrics();
      break;
    case platform::kWmMeasureItem: {
      auto* measure = reinterpret_cast<controls::MeasureItemStruct*>(lParam);
      // wParam is 0 for a menu; other values are control ids, and those belong to the window.
      if (wParam != 0 || measure == nullptr || measure->ctlType != controls::kOdtMenu) break;
      const Record* record = FindRecord(measure->itemData);
      // An owner-drawn item that is not ours goes to the window, which knows how to measure it.
      if (record == nullptr) break;
      // Refreshed before the look is chosen, since UseFlatLook depends on the flat-menu setting
      // and on the images just loaded. The drawing that follows uses the same values.
      RefreshMetrics();
      if (UseFlatLook()) {
        MeasureFlat(*record, measure->itemWidth, measure->itemHeight);
      } else {
        MeasureClassic(*record, measure->itemWidth, measure->itemHeight);
      }
      return 1;
    }
    case platform::kWmDrawItem: {
      auto* draw = reinterpret_cast<controls::DrawItemStruct*>(lParam);
      if (wParam != 0 || draw == nullptr || draw->ctlType != controls::kOdtMenu ||
          draw->context == nullptr) {
        break;
      }
      const Record* record = FindRecord(draw->itemData);
      if (record == nullptr) break;
      // Nothing is refreshed here: drawing happens often, and new metrics at this point could
      // disagree with the size already measured.
      if (UseFlatLook()) {
        DrawFlat(*record, *draw->context, draw->rect, draw->itemState);
      } else {
        DrawClassic(*record, *draw->context, draw->rect, draw->itemState);
      }
      return 1;
    }
    case controls::kWmInitMenuPopup:
      // The system menu is only passed on.
      if (HiWord(static_cast<uintptr_t>(lParam)) != 0) break;
      // The window's own handler runs first, because it may add, remove or gray items; the
      // conversion then sees the finished menu. Since the message has been passed on already, the
      // case returns instead of breaking, which would deliver it twice.
      m_hook.Default();
      ConvertMenu(platform::MenuHandle{static_cast<uint32_t>(wParam)});
      return 0;
    case controls::kWmMenuChar: {
      platform::LResult result = 0;
      // The typed character is in the low word and the menu's handle in lParam. Without a match
      // the window gets the message.
      if (MenuChar(static_cast<char16_t>(LoWord(wParam)),
                   platform::MenuHandle{static_cast<uint32_t>(lParam)}, result)) {
        return result;
      }
      break;
    }
    default:
      break;
  }
  return m_hook.Default();
}

void CSGBitmapMenuController::MeasureClassic(const Record& record, int32_t& width,
                                             int32_t& height) {
  if (record.command == kSeparatorMarker) {
    width = 10;
    // Six pixels hold the two lines DrawClassic draws at top + 2 and top + 3, with two pixels free
    // above and below.
    height = 6;
    return;
  }
  if (record.text.empty()) {
    height = m_imageHeight + 5;
    width = 100;
    return;
  }
  // A one-pixel context is enough, as nothing is drawn on it; it serves to measure text in the
  // menu font.
  platform::DeviceContext context(1, 1);
  context.SelectFont(m_font);
  int32_t ignored = 0, textHeight = 0;
  context.GetTextExtentPoint(record.text, ignored, textHeight);
  const int32_t textWidth = ExpandedTextWidth(context, record.text);
  // With 16 by 15 images and a text 60 wide and 16 high, the height is max(20, 16) = 20 and the
  // width 60 + 17 + max(16, 20) = 97. The height counts in the width because DrawClassic keeps a
  // square of that side for the image.
  height = std::max(m_imageHeight + 5, textHeight);
  width = textWidth + 17 + std::max(m_imageWidth, height);
}

void CSGBitmapMenuController::MeasureFlat(const Record& record, int32_t& width, int32_t& height) {
  if (record.command == kSeparatorMarker) {
    // A width of 0 leaves the menu's width to its other items.
    width = 0;
    height = 3;
    return;
  }
  platform::DeviceContext context(1, 1);
  context.SelectFont(m_font);
  const platform::Point text = controls::MeasureMnemonicText(context, record.text);
  height = std::max(m_itemBoxHeight, text.y);
  // In the flat look with 16-pixel images and a text 60 wide this is 5 + 4 + 16 + 26 + 60 = 111. A
  // shortcut after a tab adds another box width of 26 to keep the two parts apart.
  width = m_textGap + 2 * m_textInset + m_imageWidth + m_itemBoxWidth + text.x;
  if (record.text.find(u'\t') != std::u16string::npos) width += m_itemBoxWidth;
  // Windows adds the width of a check mark to owner-drawn menu items by itself, so it is taken off
  // here.
  width -= platform::GetSystemMetrics(platform::kSmCxMenuCheck);
  width += 1;
}

void CSGBitmapMenuController::DrawClassic(const Record& record, platform::DeviceContext& context,
                                          const platform::Rect& rect, uint32_t state) {
  // The context is the caller's, so its old font is put back on both ways out of the method.
  const auto oldFont = context.SelectFont(m_font);
  const int32_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  if (record.command == kSeparatorMarker) {
    controls::FillSolid(context, {left + 2, top + 2, right - 2, top + 3}, m_buttonShadow);
    controls::FillSolid(context, {left + 2, top + 3, right - 2, top + 4}, m_buttonHighlight);
    context.SelectFont(oldFont);
    return;
  }
  const bool selected = (state & controls::kOdsSelected) != 0;
  const bool disabled = (state & (controls::kOdsGrayed | controls::kOdsDisabled)) != 0;
  const bool checked = (state & controls::kOdsChecked) != 0;
  const bool hasImage = record.image >= 0;
  const int32_t height = bottom - top;
  // The image sits in a square as wide as the item is high, and the text area starts one pixel to
  // its right.
  const platform::Rect box{left, top, left + height, bottom};
  platform::Rect text{left + height + 1, top, right, bottom};

  // An item with neither image nor check mark is filled over its full width. Otherwise the fill
  // leaves the square out, so the highlight does not run behind the picture.
  controls::FillSolid(context, !hasImage && !checked ? rect : text,
                      selected ? m_highlight : m_menu);
  const uint32_t textColor = selected ? m_highlightText : m_menuText;
  const int32_t imageLeft = box.left + (height - m_imageWidth) / 2;
  if (hasImage) {
    const int32_t imageTop = top + (height - m_imageHeight) / 2;
    if (selected && !disabled) {
      Frame(context, box, m_buttonHighlight, m_buttonShadow);
    } else {
      // A frame in the menu colour wipes out the raised one left from when the item was selected.
      Frame(context, box, m_menu, m_menu);
    }
    const uint32_t command = m_renderer->GetCommandAt(record.image);
    if (disabled) {
      m_renderer->DrawDisabledImage(context, command, {imageLeft, imageTop},
                                    {m_imageWidth, m_imageHeight}, 1);
    } else {
      m_renderer->DrawImage(context, command, {imageLeft, imageTop}, {m_imageWidth, m_imageHeight},
                            1);
    }
  } else if (checked && m_checkMark.width != 0) {
    // Placed by the tool bar's image size, not the check mark's own.
    const int32_t y = top + (height - m_imageHeight) / 2 - 2;
    platform::DrawImage(context, m_checkMark, {0, 0, 19, 19}, {imageLeft, y, 19, 19});
  }

  // Moved in after the fill, so the background still reaches the item's edge while the text keeps
  // clear of it.
  text.left += 2;
  text.right -= 15;
  auto drawText = [&](const platform::Rect& area, uint32_t color) {
    // In "Open\tCtrl+O" the tab splits the name, drawn at the left, from the shortcut, drawn at
    // the right of the same area.
    const size_t tab = record.text.find(u'\t');
    if (tab == std::u16string::npos) {
      controls::DrawMnemonicText(context, area, record.text, color, controls::ETextAlign::kLeft);
      return;
    }
    controls::DrawMnemonicText(context, area, std::u16string_view(record.text).substr(0, tab),
                               color, controls::ETextAlign::kLeft);
    controls::DrawMnemonicText(context, area, std::u16string_view(record.text).substr(tab + 1),
                               color, controls::ETextAlign::kRight);
  };
  if (disabled && !selected) {
    // Engraved.
    drawText({text.left + 1, text.top + 1, text.right - 1, text.bottom - 1}, m_buttonHighlight);
    // Drawn second, over the light copy that lies one pixel further right and down, so that copy
    // shows as an edge.
    drawText(text, m_grayText);
  } else if (disabled) {
    // On the highlight the menu colour alone marks the item as disabled, without the engraving.
    drawText(text, m_menu);
  } else {
    drawText(text, textColor);
  }
  context.SelectFont(oldFont);
}

void CSGBitmapMenuController::DrawFlat(const Record& record, platform::DeviceContext& context,
                                       const platform::Rect& rect, uint32_t state) {
  const auto oldFont = context.SelectFont(m_font);
  const uint32_t menuHighlight = controls::GetControlColor(controls::kColorMenuHilight);
  uint32_t light = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    // Lightens a channel by raising its share of 255 to the power 0.2: 51 becomes 184, while 0 and
    // 255 stay the same. The channels are treated alike, so their byte order does not matter.
    const double channel = (menuHighlight >> shift) & 0xFF;
    light |= static_cast<uint32_t>(255.0 * std::pow(channel / 255.0, 0.2)) << shift;
  }
  const uint32_t menuBar = controls::GetControlColor(controls::kColorMenuBar);
  const uint32_t window = controls::GetControlColor(controls::kColorWindow);
  const int32_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  const bool selected = (state & controls::kOdsSelected) != 0;
  const bool disabled = (state & (controls::kOdsGrayed | controls::kOdsDisabled)) != 0;
  const bool checked = (state & controls::kOdsChecked) != 0;
  const platform::Rect column{left, top, left + m_itemBoxWidth, bottom};

  if (record.command == kSeparatorMarker) {
    controls::FillSolid(context, rect, window);
    controls::FillSolid(context, column, menuBar);
    // The line starts beyond the image column and leaves one pixel free above and below; in the
    // measured height of 3 it is one pixel thick.
    controls::FillSolid(context, {left + m_textGap + m_itemBoxWidth, top + 1, right, bottom - 1},
                        menuBar);
    context.SelectFont(oldFont);
    return;
  }
  // An enabled selected item is filled across the image column too. A disabled one keeps its
  // normal background and gets just the frame, so the selection can still be followed with the
  // keyboard.
  if (selected && !disabled) {
    controls::FillSolid(context, rect, light);
    Frame(context, rect, menuHighlight, menuHighlight);
  } else {
    controls::FillSolid(context, rect, window);
    controls::FillSolid(context, column, menuBar);
    if (selected) Frame(context, rect, menuHighlight, menuHighlight);
  }
  const int32_t height = bottom - top;
  const int32_t imageTop = top + (height - m_imageHeight) / 2;
  const bool hasImage = record.image >= 0;
  // The square goes down before the image, so a checked item with a picture shows the picture on a
  // lit, framed square; the tick is for items without one.
  if (checked) {
    const platform::Rect square{left + m_imageMargin, imageTop, left + m_imageMargin + m_imageWidth,
                                imageTop + m_imageWidth};
    controls::FillSolid(context, square, light);
    Frame(context, square, menuHighlight, menuHighlight);
    if (!hasImage) DrawTick(context, square, m_menuText);
  }
  if (hasImage) {
    const uint32_t command = m_renderer->GetCommandAt(record.image);
    const platform::Point at{left + m_imageMargin, imageTop};
    if (disabled) {
      m_renderer->DrawDisabledImage(context, command, at, {m_imageWidth, m_imageHeight}, 1);
    } else {
      m_renderer->DrawImage(context, command, at, {m_imageWidth, m_imageHeight}, 1);
    }
  }
  const platform::Rect text{left + m_textInset + m_textGap + m_itemBoxWidth, top,
                            right - m_imageWidth, bottom};
  // Disabled is tested first, so a selected disabled item still has gray text.
  const uint32_t color = disabled   ? m_grayText
                         : selected ? m_menuText
                                    : controls::GetControlColor(controls::kColorWindowText);
  const size_t tab = record.text.find(u'\t');
  // Without a tab, the count is npos and the whole text is drawn here.
  controls::DrawMnemonicText(context, text, std::u16string_view(record.text).substr(0, tab), color,
                             controls::ETextAlign::kLeft);
  if (tab != std::u16string::npos) {
    controls::DrawMnemonicText(context, text, std::u16string_view(record.text).substr(tab + 1),
                               color, controls::ETextAlign::kRight);
  }
  context.SelectFont(oldFont);
}

}  // namespace sgappshare
