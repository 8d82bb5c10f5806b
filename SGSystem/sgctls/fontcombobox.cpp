/*
 * Fills the combo box with filtered family names and supplies a font in each entry's own face,
 * created on first request and kept by name.
 */
#include "sgctls/fontcombobox.h"

#include <set>

namespace sgctls {

std::vector<platform::SFontFamily> CSGFontComboBox::EnumerateFamilies() {
  return platform::ListFontFamilies(m_charSet);
}

void CSGFontComboBox::FillFontList() {
  ResetContent();
  std::set<std::u16string> listed;
  for (const platform::SFontFamily& family : EnumerateFamilies()) {
    const std::u16string& name = family.name;
    if (name.size() >= 2 && name[0] == u'S' && name[1] == u'g') continue;
    if (!name.empty() && name[0] == u'@') continue;
    if (listed.contains(name)) continue;
    if (m_trueTypeOnly && !family.trueType) continue;
    AddString(name);
    // Recorded only once added, so a name first reported without TrueType can still enter through
    // a later TrueType entry.
    listed.insert(name);
  }
}

std::shared_ptr<const platform::Font> CSGFontComboBox::GetItemFont(int32_t index) {
  std::u16string name;
  if (GetLBText(index, name) == controls::kCbErr) return nullptr;
  // Keyed by name, not index, so cached fonts still match after a refill reorders the list.
  auto& face = m_faces[name];
  if (!face) {
    platform::LogFont request;
    request.faceName = name;
    request.height = GetFont() ? GetFont()->GetRequest().height : -12;
    face = platform::Font::Create(request, 96);
  }
  return face;
}

}  // namespace sgctls
