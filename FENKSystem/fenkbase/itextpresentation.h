#pragma once
// ITextPresentation: which FENK codes of a text are shown, code by code.
// FENK text carries special codes (blanks, hidden-region markers, layout
// marks) whose display depends on what the text is for; the find and the
// regular-expression search pass over the codes a presentation hides.
//
// IsVisible and IsVisibleBackward may keep a hidden-region state between
// calls (a marker opens a hidden span, another closes it), so one object
// serves one scan at a time, on one thread; Reset forgets that state.

namespace fenk {

class ITextPresentation {
 public:
  virtual ~ITextPresentation() = default;

  // The code to draw for the code.
  virtual char16_t GetDisplayCode(char16_t code) = 0;
  // Whether the code is shown when the text is read forward.
  virtual bool IsVisible(char16_t code) = 0;
  // Whether the code is shown when the text is read backward (a backward
  // scan meets the closing marker of a hidden span first).
  virtual bool IsVisibleBackward(char16_t code) = 0;
  // Whether the code is shown as a blank, whose width is computed.
  virtual bool IsBlank(char16_t code) = 0;
  virtual void Reset() = 0;
};

}  // namespace fenk
