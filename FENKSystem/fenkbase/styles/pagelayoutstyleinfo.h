#pragma once
// The page layout of a FENK document, for composition: the cut-off line
// settings (area 18), the composition styles (area 16) and their typefaces
// (area 17); docs/formats/fenk-document.md gives the three areas.
// IPageLayoutStyleInfo reads and changes it; CPageLayoutStyleInfo loads it
// from the areas of a document when it is made and writes it back with
// Save.
//
// The document stream makes one on first request, over its own area
// manager, and shares it (fenkbase/document/documentstream.h). Its destructor saves
// a modified page layout; there a failure is traced, not thrown, so callers
// that must know save before. When the document stream goes first, it
// saves what is modified and detaches the page layout from its areas, which
// are not touched again.
//
// Every setter changes (and marks modified) only on a real change; an
// argument out of range throws before anything changes. Used by one thread
// at a time.

#include <cstdint>
#include <vector>

#include "fenkbase/styles/pagelayoutstyle.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/idmap.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IDocumentAreaManager;

inline constexpr uint32_t kCompositionStylesArea = 16;
inline constexpr uint32_t kCompositionTypefacesArea = 17;
inline constexpr uint32_t kPageLayoutSettingsArea = 18;

// A setting, script number or font attribute out of its range, or a style
// number that the composition areas cannot hold when saving; the text names
// which.
SG_DECLARE_EXCEPTION(CPageLayoutStyleOutOfRangeValueException, sgutil::CLogicException);
// Area 16, 17 or 18 is malformed; the text says how.
SG_DECLARE_EXCEPTION(CPageLayoutStyleInvalidException, sgutil::CFormatException);

class IPageLayoutStyleInfo {
 public:
  // The scripts 0 to 43 and the font attributes 0 to 3.
  static constexpr uint32_t kScriptCount = 44;
  static constexpr uint32_t kFontAttributeCount = 4;
  // The largest setting, in MPU.
  static constexpr uint32_t kMaxSetting = 12291;
  // Styles are numbered 0 to 62.
  static constexpr uint32_t kStyleIdCount = 63;

  virtual ~IPageLayoutStyleInfo() = default;

  virtual void RemoveAllStyles() = 0;
  // Removes the number's style, if any, and sorts the styles by number.
  virtual void RemoveStyle(uint32_t number) = 0;
  // The stored style (shared, not a copy), or null. Sorts the styles by
  // number first.
  virtual sgutil::TMngPointer<CPageLayoutStyle> GetStyle(uint32_t number) = 0;
  // The style at a storage position, or null at or past the count.
  virtual sgutil::TMngPointer<CPageLayoutStyle> GetStyleAt(uint32_t position) = 0;
  virtual uint32_t GetStyleCount() = 0;
  // Stores a copy of the style under the number (its record's number and its
  // font set's id become the number), unless an equal style is stored there
  // already. A number above 62 throws sgutil::CIteratorInvalidException.
  virtual void SetStyle(uint32_t number, const CPageLayoutStyle& style) = 0;
  virtual bool HasStyle(uint32_t number) = 0;

  // The order value of each script 0 to 43.
  virtual std::vector<uint32_t> GetScriptOrder() = 0;
  virtual uint32_t GetScriptOrderEntry(uint32_t script) = 0;
  // Gives the script the order value and moves the scripts between its old
  // and new value by one; an order that is not a permutation of 0 to 43 is
  // first reset to 0, 1, ..., 43.
  virtual void MoveScript(uint32_t script, uint32_t value) = 0;
  // The number of scripts for which some style's font set has typefaces.
  virtual uint32_t GetUsedScriptCount() = 0;
  virtual uint32_t GetScriptNumber() = 0;
  virtual uint32_t GetFontAttribute() = 0;
  virtual void SetScriptNumber(uint32_t script) = 0;
  virtual void SetFontAttribute(uint32_t attribute) = 0;
  virtual uint32_t GetCutOffLength() = 0;
  virtual uint32_t GetCutOffThickness() = 0;
  virtual uint32_t GetSpaceAboveCutOff() = 0;
  virtual uint32_t GetSpaceBelowCutOff() = 0;
  // 0 to 12291 (the thickness 1 to 12291).
  virtual void SetCutOffLength(uint32_t value) = 0;
  virtual void SetCutOffThickness(uint32_t value) = 0;
  virtual void SetSpaceAboveCutOff(uint32_t value) = 0;
  virtual void SetSpaceBelowCutOff(uint32_t value) = 0;
  // The page layout's own flag, or a style record or font set marked.
  virtual bool IsModified() = 0;
  virtual void ClearModified() = 0;
  // Writes areas 18, 16 and 17, then clears the modified flags. Each style
  // is written under the number it is stored as, in its record and its font
  // set's record. Throws CPageLayoutStyleOutOfRangeValueException, writing
  // nothing, when a style number lies outside 26 to 61, which the areas
  // cannot hold.
  virtual void Save() = 0;
  // Any value is stored for a script below 44.
  virtual void SetScriptOrderEntry(uint32_t script, uint32_t value) = 0;
};

class CPageLayoutStyleInfo : public IPageLayoutStyleInfo {
 public:
  // Loads the page layout from areas 18, 16 and 17 unless noLoad. Throws
  // CPageLayoutStyleInvalidException for a malformed area and
  // CPageLayoutStyleOutOfRangeValueException for a setting out of range;
  // the areas' own errors pass through. The area manager is not owned and
  // must outlive the object, or be detached first.
  CPageLayoutStyleInfo(IDocumentAreaManager& areas, bool noLoad);
  ~CPageLayoutStyleInfo() override;
  CPageLayoutStyleInfo(const CPageLayoutStyleInfo&) = delete;
  CPageLayoutStyleInfo& operator=(const CPageLayoutStyleInfo&) = delete;

  // Forgets the area manager: nothing is read or written afterwards, and
  // Save throws sgutil::CLogicException. The document stream calls it as it
  // goes.
  void DetachAreas() { m_areas = nullptr; }

  void RemoveAllStyles() override;
  void RemoveStyle(uint32_t number) override;
  sgutil::TMngPointer<CPageLayoutStyle> GetStyle(uint32_t number) override;
  sgutil::TMngPointer<CPageLayoutStyle> GetStyleAt(uint32_t position) override;
  uint32_t GetStyleCount() override;
  void SetStyle(uint32_t number, const CPageLayoutStyle& style) override;
  bool HasStyle(uint32_t number) override;
  std::vector<uint32_t> GetScriptOrder() override;
  uint32_t GetScriptOrderEntry(uint32_t script) override;
  void MoveScript(uint32_t script, uint32_t value) override;
  uint32_t GetUsedScriptCount() override;
  uint32_t GetScriptNumber() override { return m_scriptNumber; }
  uint32_t GetFontAttribute() override { return m_fontAttribute; }
  void SetScriptNumber(uint32_t script) override;
  void SetFontAttribute(uint32_t attribute) override;
  uint32_t GetCutOffLength() override { return m_cutOffLength; }
  uint32_t GetCutOffThickness() override { return m_cutOffThickness; }
  uint32_t GetSpaceAboveCutOff() override { return m_spaceAboveCutOff; }
  uint32_t GetSpaceBelowCutOff() override { return m_spaceBelowCutOff; }
  void SetCutOffLength(uint32_t value) override;
  void SetCutOffThickness(uint32_t value) override;
  void SetSpaceAboveCutOff(uint32_t value) override;
  void SetSpaceBelowCutOff(uint32_t value) override;
  bool IsModified() override;
  void ClearModified() override;
  void Save() override;
  void SetScriptOrderEntry(uint32_t script, uint32_t value) override;

 private:
  void Load();
  void LoadSettings();
  void LoadStyles();
  void LoadTypefaces();
  // Writes the three areas without clearing the flags.
  void WriteAreas();
  void Change(uint32_t& member, uint32_t value);

  bool m_modified = false;
  uint32_t m_cutOffLength = 0;
  uint32_t m_cutOffThickness = 1;
  uint32_t m_spaceAboveCutOff = 0;
  uint32_t m_spaceBelowCutOff = 0;
  uint32_t m_scriptNumber = 0;
  uint32_t m_fontAttribute = 0;
  IDocumentAreaManager* m_areas;
  std::vector<uint32_t> m_scriptOrder;
  sgutil::TIdMap<sgutil::TMngPointer<CPageLayoutStyle>> m_styles;
};

}  // namespace fenk
