#pragma once
// CToolTipCtrl: the standard tracking tooltip. Its owner adds tools (an id
// and, for each, a text or the request to ask the owner for it), then moves
// the tip to a screen point (TrackPosition) and shows or hides one tool's
// tip there (TrackActivate); Update reads the text again and redraws. A tool
// whose text is asked for sends the owner WM_NOTIFY with kTtnNeedTextW
// (idFrom = the tool's id) and a SToolTipDispInfo whose buffer holds at
// most kToolTipTextMax units, the terminator included: the control cuts what
// the owner wrote there at that length, so an owner cannot make it read past
// the buffer.
//
// The tip is a top-level window owned by the owner window that never takes
// the activation, drawn by the control (info colours, a one-pixel frame,
// one line of text). Created by its owner and destroyed with it or by
// DestroyControl. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "sgctls/controls/control.h"

namespace sgctls::controls {

// The text request (TTN_GETDISPINFOW).
inline constexpr int32_t kTtnNeedTextW = -530;
inline constexpr size_t kToolTipTextMax = 80;

struct SToolTipDispInfo {
  NmHdr header;
  // Set by the owner to a text of its own instead of filling the buffer;
  // read up to kToolTipTextMax - 1 units or its terminator.
  const char16_t* text = nullptr;
  char16_t buffer[kToolTipTextMax] = {};
  uint32_t flags = 0;
};

class CToolTipCtrl : public CControl {
 public:
  // The text of a tool that the owner gives on request.
  static constexpr const char16_t* kTextCallback = nullptr;

  CToolTipCtrl() = default;
  ~CToolTipCtrl() override;

  // The hidden tip window, owned by owner. False when it exists already or
  // cannot be made.
  bool Create(platform::WindowHandle owner, uint32_t style);
  // Adds a tool, or replaces the text of the tool with that id; null text
  // asks the owner for it whenever the tip is shown or updated.
  bool AddTool(uint32_t id, const char16_t* text);
  void DelTool(uint32_t id);
  // Where the tip's top left goes, in screen pixels; a shown tip moves.
  void TrackPosition(platform::Point screenPoint);
  // Shows the tip of the tool at the tracked position, or hides it (only
  // when that tool is the one shown).
  void TrackActivate(uint32_t id, bool activate);
  // Asks the shown tool's text again and redraws.
  void Update();
  void Hide();
  bool IsTipVisible() const;
  // The text the tip shows now.
  const std::u16string& GetShownText() const { return m_shownText; }
  size_t GetToolCount() const { return m_tools.size(); }

 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;

 private:
  struct STool {
    uint32_t id = 0;
    bool callback = false;
    std::u16string text;
  };
  STool* FindTool(uint32_t id);
  std::u16string ToolText(const STool& tool);
  void PlaceAndShow();

  // The window asked for texts.
  platform::WindowHandle m_owner = platform::kNoWindow;
  std::vector<STool> m_tools;
  platform::Point m_position{0, 0};
  bool m_active = false;
  uint32_t m_activeId = 0;
  std::u16string m_shownText;
};

}  // namespace sgctls::controls
