#pragma once
// CStringTextSelection: a text as the selection a part hands the
// workbench (the research area's: the search bar's text). It starts at
// offset 0, knows no lines (-1) and is empty exactly when the text is.

#include <cstdint>
#include <string>
#include <utility>

#include "appframework/parts/iselectionprovider.h"

class CStringTextSelection : public appframework::ITextSelection {
 public:
  explicit CStringTextSelection(std::u16string text) : m_text(std::move(text)) {}
  bool IsEmpty() const override { return m_text.empty(); }
  int32_t GetEndLine() const override { return -1; }
  int32_t GetLength() const override { return static_cast<int32_t>(m_text.size()); }
  int32_t GetOffset() const override { return 0; }
  int32_t GetStartLine() const override { return -1; }
  std::u16string GetText() const override { return m_text; }

 private:
  std::u16string m_text;
};
