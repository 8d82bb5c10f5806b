#pragma once
// Macros in setting values: references to named values written %NAME%,
// $(NAME) or ${NAME}. CMacroUtil finds and expands them in one pass over the
// text, asking an IMacroLookup whether a name is known and what it stands
// for. A macro whose name the lookup does not know stays in the text as it
// was written; so does one never closed. "%%" gives one percent sign (and
// leaves the parser after a percent sign, so "100%%PATH%" expands PATH),
// "$$" one dollar sign; "%%", "$()" and "${}" name nothing; names may hold
// any character but their closing one. Opening characters at the very end
// of the text stay in it.

#include <string>

namespace sgutil {

class IMacroLookup {
 public:
  virtual ~IMacroLookup() = default;
  // What the macro of that name stands for.
  virtual std::u16string GetValue(const std::u16string& name) = 0;
  virtual bool IsDefined(const std::u16string& name) = 0;
};

class CMacroUtil {
 public:
  // True when the text holds at least one complete macro whose name the
  // lookup knows.
  static bool ContainsMacros(const std::u16string& text, IMacroLookup& lookup);
  // Assigns the expansion of the text to expanded; true when at least one
  // macro was replaced. Values go in as they are: a value holding macros is
  // not expanded again.
  static bool ExpandMacros(const std::u16string& text, IMacroLookup& lookup,
                           std::u16string& expanded);
};

}  // namespace sgutil
