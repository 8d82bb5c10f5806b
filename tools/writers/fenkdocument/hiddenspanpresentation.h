#pragma once
// CHiddenSpanPresentation: a text presentation for tests of code that reads
// text as a reader sees it. Everything from an opening marker (0xFBB4 or
// 0xFBE4) to the next closing marker (0xFBB5 or 0xFBE5) is hidden, the
// markers included, as the screen presentation hides such spans; every
// other code is shown. Like the real ones it keeps its in-span state
// between calls, so it serves one scan at a time.

#include "fenkbase/document/itextpresentation.h"

namespace fenkdocument {

class CHiddenSpanPresentation : public fenk::ITextPresentation {
 public:
  static constexpr char16_t kOpening = 0xFBB4;
  static constexpr char16_t kClosing = 0xFBB5;

  char16_t GetDisplayCode(char16_t code) override { return code; }
  bool IsVisible(char16_t code) override { return Visible(code, IsOpening(code), IsClosing(code)); }
  // Read backward, a span begins at its closing marker.
  bool IsVisibleBackward(char16_t code) override {
    return Visible(code, IsClosing(code), IsOpening(code));
  }
  bool IsBlank(char16_t code) override { return code == 0xFB61; }
  void Reset() override { m_hidden = false; }

 private:
  static bool IsOpening(char16_t code) { return code == 0xFBB4 || code == 0xFBE4; }
  static bool IsClosing(char16_t code) { return code == 0xFBB5 || code == 0xFBE5; }
  bool Visible(char16_t, bool opens, bool closes) {
    if (m_hidden) {
      if (closes) m_hidden = false;
      return false;
    }
    if (opens) {
      m_hidden = true;
      return false;
    }
    return true;
  }

  bool m_hidden = false;
};

}  // namespace fenkdocument
