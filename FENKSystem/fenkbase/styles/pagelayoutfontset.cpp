/*
 * Keeps typeface values in one compact table: a script's first SetTypeface call gives it the next
 * free slot, and its values then lie side by side from slot times four. Reads of typefaces answer
 * kNoTypeface for an unknown script or attribute, whereas access to names and flags goes through
 * CheckAttribute and throws. Real changes set the shared m_modified.
 */
#include "fenkbase/styles/pagelayoutfontset.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CPageLayoutFontSetOutOfRangeValueException, sgutil::CLogicException,
                    u"Font attribute value is not valid.");

namespace {

void CheckAttribute(uint32_t attribute) {
  if (attribute >= CPageLayoutFontSet::kAttributeCount) {
    SG_THROW(CPageLayoutFontSetOutOfRangeValueException);
  }
}

}  // namespace

std::u16string CPageLayoutFontSet::GetTypefaceName(uint32_t attribute) const {
  CheckAttribute(attribute);
  return m_typefaceNames[attribute];
}

void CPageLayoutFontSet::SetTypefaceName(uint32_t attribute, const std::u16string& name) {
  CheckAttribute(attribute);
  Change(m_typefaceNames[attribute], name);
}

bool CPageLayoutFontSet::GetTypefaceFlag(uint32_t attribute) const {
  CheckAttribute(attribute);
  return m_typefaceFlags[attribute];
}

void CPageLayoutFontSet::SetTypefaceFlag(uint32_t attribute, bool flag) {
  CheckAttribute(attribute);
  if (m_typefaceFlags[attribute] != flag) {
    m_typefaceFlags[attribute] = flag;
    m_modified = true;
  }
  // Runs even when the typeface flag was already set, so a name flag cleared in the meantime is
  // set again.
  if (flag) SetNameFlag(true);
}

uint8_t CPageLayoutFontSet::GetScriptSlot(uint32_t script) const {
  return script < kScriptCount ? m_scriptSlots[script] : kNoSlot;
}

int32_t CPageLayoutFontSet::GetTypeface(uint32_t script, uint32_t attribute) const {
  const uint8_t slot = GetScriptSlot(script);
  if (attribute >= kAttributeCount || slot == kNoSlot) return kNoTypeface;
  const std::size_t index = std::size_t{slot} * kAttributeCount + attribute;
  return index < m_typefaces.size() ? m_typefaces[index] : kNoTypeface;
}

bool CPageLayoutFontSet::HasTypefaces(uint32_t script) const {
  for (uint32_t attribute = 0; attribute < kAttributeCount; ++attribute) {
    if (GetTypeface(script, attribute) != kNoTypeface) return true;
  }
  return false;
}

void CPageLayoutFontSet::SetTypeface(uint32_t script, uint32_t attribute, int32_t value,
                                     bool setFlag) {
  // Checked before a slot is given out, so that a bad attribute leaves the slot table as it was.
  CheckAttribute(attribute);
  const auto changed = [&] {
    m_modified = true;
    if (setFlag) SetTypefaceFlag(attribute, true);
  };
  if (script >= kScriptCount) {
    // No slot holds the value, so no read finds it again.
    if (value != kNoTypeface) changed();
    return;
  }
  uint8_t& slot = m_scriptSlots[script];
  if (slot == kNoSlot) {
    slot = m_nextSlot++;
    m_modified = true;
  }
  // The third script to get a value has slot 2: its group ends at entry 12, and its attribute 1
  // lies at 2 × 4 + 1 = 9. New entries start as -1, so the script's other attributes read as none.
  const std::size_t groupEnd = (std::size_t{slot} + 1) * kAttributeCount;
  if (m_typefaces.size() < groupEnd) m_typefaces.resize(groupEnd, kNoTypeface);
  int32_t& stored = m_typefaces[std::size_t{slot} * kAttributeCount + attribute];
  if (stored == value) return;
  stored = value;
  changed();
}

bool CPageLayoutFontSet::operator==(const CPageLayoutFontSet& other) const {
  if (m_nameFlag != other.m_nameFlag || m_name != other.m_name ||
      m_typefaceFlags != other.m_typefaceFlags || m_typefaceNames != other.m_typefaceNames) {
    return false;
  }
  // Compared script by script, not table by table: the same values set in another order of scripts
  // lie at other indexes. A script whose slot holds just -1 equals one without a slot.
  for (uint32_t script = 0; script < kScriptCount; ++script) {
    const bool has = HasTypefaces(script);
    if (has != other.HasTypefaces(script)) return false;
    if (!has) continue;
    for (uint32_t attribute = 0; attribute < kAttributeCount; ++attribute) {
      if (GetTypeface(script, attribute) != other.GetTypeface(script, attribute)) return false;
    }
  }
  return true;
}

}  // namespace fenk
