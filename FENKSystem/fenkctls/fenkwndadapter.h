#pragma once
// CFENKWndAdapter stands beside a control that holds Unicode text and
// converts FENK text for it in both directions: it reads the control's text
// as FENK text and writes FENK text into it, without the markup codes a
// control cannot show and with substitutes for what the control's font
// lacks. The font is looked up once, at the first conversion towards the
// control, and kept: an adapter made before the control gets its final
// font keeps the face it saw first.
//
// The control is borrowed and must outlive the adapter. Conversion failures
// propagate. User-interface thread only.

#include <cstdint>
#include <string>

#include "fenkbase/fonts/fontinfo.h"
#include "fenkbase/strings/fenkstring.h"
#include "platform/windows/message.h"

namespace fenkctls {

class CFENKWndAdapter {
 public:
  // The language's low 16 bits are the FENK language index.
  CFENKWndAdapter(platform::WindowHandle control, int32_t language);
  virtual ~CFENKWndAdapter() = default;
  CFENKWndAdapter(const CFENKWndAdapter&) = delete;
  CFENKWndAdapter& operator=(const CFENKWndAdapter&) = delete;

  // The control's window text as FENK text.
  virtual fenk::CFENKString GetText();
  // Sets the control's window text to ToWString (text).
  virtual void SetText(const fenk::CFENKString& text);
  virtual std::u16string ToWString(const fenk::CFENKString& text);
  virtual std::u16string ToUnicode(const fenk::CFENKString& text);
  virtual std::string ToCodePage(const fenk::CFENKString& text);

  // The text with every markup code (0xFA00 and above) dropped, except
  // blank codes, which become plain spaces (0xFB61); the joining blanks
  // 0xFB57 and 0xFB58 are dropped too.
  fenk::CFENKString FilterDisplayCodes(const fenk::CFENKString& text) const;
  // Takes the face of the control's font (or of the default control font).
  void LoadFontInfo();

  platform::WindowHandle GetWindow() const { return m_control; }

 private:
  uint16_t Language() const { return static_cast<uint16_t>(m_language & 0xFFFF); }
  void EnsureFontInfo();

  platform::WindowHandle m_control;
  int32_t m_language;
  fenk::CFontInfo m_fontInfo;
};

// Adapters for the list and combo controls: their text operations are the
// base's, on the control's window text.
class CFENKListCtrlAdapter : public CFENKWndAdapter {
 public:
  using CFENKWndAdapter::CFENKWndAdapter;
  ~CFENKListCtrlAdapter() override = default;
};

class CFENKComboBoxAdapter : public CFENKWndAdapter {
 public:
  using CFENKWndAdapter::CFENKWndAdapter;
  ~CFENKComboBoxAdapter() override = default;
};

}  // namespace fenkctls
