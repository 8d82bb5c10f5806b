#pragma once
// CSGBitmapMenuController: shows, beside the commands of a window's
// drop-down menus, the images the same commands have on a tool bar. It
// hooks the window that owns the menus; as a menu is about to open
// (WM_INITMENUPOPUP) its items become owner-drawn, and the hook measures
// and draws them (WM_MEASUREITEM, WM_DRAWITEM) and answers their mnemonic
// keys (WM_MENUCHAR). Two looks: flat, when the system draws flat menus and
// the images are high-colour, and a classic three-dimensional one. Which
// image belongs to a command is asked of a renderer; CToolBarBitmapMenuRenderer
// takes the images of a tool-bar resource.
//
// The controller owns its item records, its font and images; the window
// is not owned and may go first (the hook then unhooks itself). User-
// interface thread of the hooked window only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/windows/menu.h"
#include "platform/windows/message.h"
#include "sgctls/sgimagelist.h"
#include "sgctls/subclasswnd.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/resources/applicationresources.h"

namespace sgappshare {

class CSGBitmapMenuController {
 public:
  class IBitmapMenuRenderer {
   public:
    virtual ~IBitmapMenuRenderer() = default;
    virtual bool HasImage(uint32_t command) = 0;
    virtual void DrawDisabledImage(platform::DeviceContext& context, uint32_t command,
                                   platform::Point topLeft, platform::Point size,
                                   uint32_t style) = 0;
    virtual void DrawImage(platform::DeviceContext& context, uint32_t command,
                           platform::Point topLeft, platform::Point size, uint32_t style) = 0;
    // (Re)loads the images for the current display.
    virtual void LoadImages() = 0;
    virtual bool UsesHighColourImages() = 0;
    // -1 when the command has no image.
    virtual int32_t GetImageIndex(uint32_t command) = 0;
    virtual uint32_t GetCommandAt(int32_t imageIndex) = 0;
    // Width and height in pixels.
    virtual platform::Point GetImageSize() = 0;
    // The image of the entry at the position of the menu, which the
    // command identifies; a renderer whose commands do not name their
    // entries alone (several menus may share one) looks at the entry.
    virtual int32_t GetImageIndexAt(platform::MenuHandle /*menu*/, int32_t /*position*/,
                                    uint32_t command) {
      return GetImageIndex(command);
    }
  };

  // The hook on the attached window.
  class CParentWndMsgHook : public sgctls::CSubclassWnd {
   public:
    platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;
    CSGBitmapMenuController* m_controller = nullptr;
  };

  // Markers of records that are not commands.
  static constexpr int32_t kSubMenuMarker = -2;
  static constexpr int32_t kSeparatorMarker = -3;
  static constexpr size_t kMaxItemText = 259;

  // codePage: the code page of the menu texts, which picks the menu
  // font's character set.
  explicit CSGBitmapMenuController(uint32_t codePage);
  virtual ~CSGBitmapMenuController();
  CSGBitmapMenuController(const CSGBitmapMenuController&) = delete;
  CSGBitmapMenuController& operator=(const CSGBitmapMenuController&) = delete;

  // Attaches a CToolBarBitmapMenuRenderer of the resources (highColour 0:
  // none). Throws as that renderer's constructor does; nothing is hooked
  // then.
  bool AttachToolBar(platform::WindowHandle window, uint16_t toolBar, uint16_t highColour);
  // Keeps the renderer and hooks the window; true.
  bool Attach(platform::WindowHandle window, sgutil::TMngPointer<IBitmapMenuRenderer> renderer);
  // Unhooks the window and lets the renderer go.
  void Detach();
  sgutil::TMngPointer<IBitmapMenuRenderer> GetRenderer() const { return m_renderer; }
  // The item records held (one per converted item of the menus that
  // still exist).
  size_t GetRecordCount() const { return m_records.size(); }

 protected:
  // The system's flat-menus setting; the platform has none, so the
  // classic look unless a derived controller says otherwise.
  virtual bool ReadFlatMenuSetting() const { return false; }

 private:
  struct Record {
    int32_t image = 0;    // image index, or a marker
    int32_t command = 0;  // command id, or a marker
    std::u16string text;
  };

  platform::LResult OnMessage(uint32_t message, platform::WParam wParam, platform::LParam lParam);
  void RefreshMetrics();
  bool UseFlatLook();
  void ConvertMenu(platform::MenuHandle menu);
  Record* AddRecord(platform::MenuHandle menu, int32_t position, std::u16string_view text,
                    int32_t command);
  Record* FindRecord(uintptr_t itemData) const;
  bool MenuChar(char16_t character, platform::MenuHandle menu, platform::LResult& result) const;
  void MeasureClassic(const Record& record, int32_t& width, int32_t& height);
  void MeasureFlat(const Record& record, int32_t& width, int32_t& height);
  void DrawClassic(const Record& record, platform::DeviceContext& context,
                   const platform::Rect& rect, uint32_t state);
  void DrawFlat(const Record& record, platform::DeviceContext& context, const platform::Rect& rect,
                uint32_t state);

  uint32_t m_codePage;
  std::shared_ptr<const platform::Font> m_font;
  int32_t m_imageWidth = 16;
  int32_t m_imageHeight = 16;
  int32_t m_itemBoxWidth = 0;
  int32_t m_itemBoxHeight = 0;
  platform::Image m_checkMark;  // 19 by 19, the button face clear
  // Keyed by menu and position: converting an item again frees the record
  // it had before, so menus rebuilt on every opening do not pile records up.
  std::map<std::pair<uint32_t, int32_t>, std::unique_ptr<Record>> m_records;
  bool m_flatMenus = false;
  CParentWndMsgHook m_hook;
  uint32_t m_menuText = 0;
  uint32_t m_highlightText = 0;
  uint32_t m_buttonFace = 0;
  uint32_t m_menu = 0;
  uint32_t m_highlight = 0;
  uint32_t m_buttonHighlight = 0;
  uint32_t m_buttonShadow = 0;
  uint32_t m_grayText = 0;
  int32_t m_textGap = 1;
  int32_t m_textInset = 2;
  int32_t m_imageMargin = 2;
  int32_t m_verticalMargin = 2;
  sgutil::TMngPointer<IBitmapMenuRenderer> m_renderer;
};

// The renderer over a tool-bar resource: the bitmap of the resource's name
// holds its images, or the high-colour bitmap when one is given and the
// screen has at least 8 bits per pixel.
class CToolBarBitmapMenuRenderer : public CSGBitmapMenuController::IBitmapMenuRenderer {
 public:
  // Throws sgutil::CException when the tool-bar resource is missing or
  // cannot be read.
  CToolBarBitmapMenuRenderer(const sgutil::CResourceName& toolBar, uint16_t highColour);

  bool HasImage(uint32_t command) override;
  void DrawDisabledImage(platform::DeviceContext& context, uint32_t command,
                         platform::Point topLeft, platform::Point size, uint32_t style) override;
  void DrawImage(platform::DeviceContext& context, uint32_t command, platform::Point topLeft,
                 platform::Point size, uint32_t style) override;
  void LoadImages() override;
  bool UsesHighColourImages() override { return m_highColour; }
  int32_t GetImageIndex(uint32_t command) override;
  uint32_t GetCommandAt(int32_t imageIndex) override;
  platform::Point GetImageSize() override { return {m_imageWidth, m_imageHeight}; }

 protected:
  // Planes × bits per pixel of the screen.
  virtual int32_t GetScreenColourBits() const;

 private:
  int32_t m_imageWidth = 0;
  int32_t m_imageHeight = 0;
  sgctls::CSGImageList m_normal;
  sgctls::CSGImageList m_disabled;
  sgutil::CResourceName m_toolBar;
  uint16_t m_highColourBitmap = 0;
  std::vector<std::pair<int32_t, uint32_t>> m_entries;  // image index, command id
  bool m_highColour = false;
};

}  // namespace sgappshare
