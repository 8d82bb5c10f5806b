#pragma once
// CStatusLineContributionItem: a status-line field that shows a text. Its
// width is given in characters (of the width of "W"), or -1 for as wide as
// its text; the second text is shown while the first is empty.

#include <cstdint>
#include <string>

#include "appframework/actions/contributionitem.h"

namespace appframework {

class CStatusLineContributionItem : public CContributionItem {
 public:
  CStatusLineContributionItem(const std::u16string& id, int32_t widthInChars)
      : CContributionItem(id), m_widthInChars(widthInChars) {}

  int32_t GetWidthInChars() const { return m_widthInChars; }
  std::u16string GetText() const { return m_text; }
  std::u16string GetSecondText() const { return m_secondText; }
  void SetText(const std::u16string& text) { m_text = text; }
  void SetSecondText(const std::u16string& text) { m_secondText = text; }
  // The text shown: the text, or the second text while it is empty.
  std::u16string GetShownText() const { return m_text.empty() ? m_secondText : m_text; }

 private:
  int32_t m_widthInChars;
  std::u16string m_text;
  std::u16string m_secondText;
};

}  // namespace appframework
