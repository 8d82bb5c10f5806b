#pragma once
// ILibraryTheme: the style rules of a library theme, which choose the
// document style that a publication document is shown in. Styles are
// shared: every caller gets a managed pointer to the same loaded style.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {
class IDocumentStyleInfo;
}

namespace ure {

class IPublication;

class ILibraryTheme {
 public:
  virtual ~ILibraryTheme() = default;

  virtual fenk::CFENKString GetTitle() = 0;
  virtual fenk::CFENKString GetSymbol() = 0;
  // Loaded on first use.
  virtual sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDefaultStyle() = 0;
  // The style of that name; empty when no rule names it.
  virtual sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetStyle(const std::u16string& name) = 0;
  // The style the rules give the document; the default style when none
  // does.
  virtual sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDocumentStyle(IPublication& publication,
                                                                         int32_t document) = 0;
};

}  // namespace ure
