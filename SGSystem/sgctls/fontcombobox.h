#pragma once
// CSGFontComboBox: a combo box listing the font families installed for one
// character set, each name drawn in its own face in the open list, for the
// user to pick a display font.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/fonts.h"
#include "sgctls/controls/combobox.h"

namespace sgctls {

class CSGFontComboBox : public controls::CComboBox {
 public:
  CSGFontComboBox(bool trueTypeOnly, uint8_t charSet)
      : m_trueTypeOnly(trueTypeOnly), m_charSet(charSet) {}

  // Empties the list and fills it anew: each family once, leaving out the
  // program's own faces (names beginning with "Sg"), the vertical variants
  // of East Asian faces ("@…") and, when asked, faces without TrueType
  // outlines.
  void FillFontList();

 protected:
  // The families as the system reports them.
  virtual std::vector<platform::SFontFamily> EnumerateFamilies();
  std::shared_ptr<const platform::Font> GetItemFont(int32_t index) override;

 private:
  bool m_trueTypeOnly;
  uint8_t m_charSet;
  std::map<std::u16string, std::shared_ptr<const platform::Font>> m_faces;
};

}  // namespace sgctls
