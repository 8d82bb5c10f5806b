#pragma once
// ITextPresentation: decides, code by code, which FENK codes of a text are
// shown and which are blanks whose width is computed rather than drawn;
// what shows depends on what the text is for (screen, paper, clipboard).
// IsVisible and IsVisibleBackward keep a hidden-region state between
// calls, so one object serves one scan at a time; Reset starts a new scan.

namespace fenk {

class ITextPresentation {
 public:
  virtual ~ITextPresentation() = default;

  // The code to draw for the code.
  virtual char16_t GetDisplayCode(char16_t code) = 0;
  // Whether the code is shown, for a scan that reads forward.
  virtual bool IsVisible(char16_t code) = 0;
  // The same for a scan that reads backward.
  virtual bool IsVisibleBackward(char16_t code) = 0;
  // Whether the code is a blank.
  virtual bool IsBlank(char16_t code) = 0;
  virtual void Reset() = 0;
};

}  // namespace fenk
