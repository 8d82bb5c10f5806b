#pragma once
// The user's text settings by text item ("Browser Text", …): a font
// selection kind (0 fonts chosen per script, 1 the system font for every
// script, other values no font map), a size in points, a colour, flags,
// and per script an installed face, a FENK font family and whether the
// script is drawn with the FENK font alone. TAbstractFENKTextItemSettingSupplier
// stores the items; a derived class adds them and gives the defaults.
// Items and scripts are not checked: callers pass an item below
// GetTextItemCount and a script below kTextItemScriptCount.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sggui/color.h"

namespace fenkapputil {

inline constexpr int kTextItemScriptCount = 44;

class IFENKTextItemSettingSupplier {
 public:
  virtual ~IFENKTextItemSettingSupplier() = default;
  virtual int GetTextItemCount() = 0;
  // Replaces the vector's contents with the items' names in order; their
  // count.
  virtual int GetTextItemNames(std::vector<std::u16string>& names) = 0;
  virtual bool GetFlag3(int item) = 0;
  virtual bool GetFlag4(int item) = 0;
  virtual bool GetFlag5(int item) = 0;
  virtual bool GetFlag6(int item) = 0;
  virtual bool GetFlag7(int item) = 0;
  virtual bool GetFlag8(int item) = 0;
  virtual int GetTextItemType(int item) = 0;
  virtual void SetTextItemType(int item, int type) = 0;
  virtual int GetDefaultTextItemType(int item) = 0;
  virtual int GetTextSize(int item) = 0;
  virtual void SetTextSize(int item, int points) = 0;
  virtual sggui::CColor GetTextColor(int item) = 0;
  virtual void SetTextColor(int item, sggui::CColor colour) = 0;
  virtual std::u16string GetOSFontName(int item, int script) = 0;
  virtual void SetOSFontName(int item, int script, const std::u16string& name) = 0;
  virtual std::u16string GetFENKFontName(int item, int script) = 0;
  virtual void SetFENKFontName(int item, int script, const std::u16string& name) = 0;
  virtual bool GetUseFENKFontOnly(int item, int script) = 0;
  virtual void SetUseFENKFontOnly(int item, int script, bool only) = 0;
  virtual int GetDefaultTextSize(int type) = 0;
  virtual sggui::CColor GetDefaultTextColor(int item) = 0;
  virtual std::u16string GetDefaultOSFontName(int type, int script) = 0;
  virtual std::u16string GetDefaultFENKFontName(int type, int script) = 0;
  virtual bool GetDefaultUseFENKFontOnly(int type, int script) = 0;
  virtual std::u16string GetSystemFontName(int item) = 0;
  virtual int GetSystemFontSize(int item) = 0;
  virtual sggui::CColor GetSystemTextColor(int item) = 0;

 protected:
  IFENKTextItemSettingSupplier() = default;
};

// One text item's settings.
struct STextItemSetting {
  std::u16string Name;
  int32_t Type = 0;
  int32_t Size = 0;
  sggui::CColor Color{sggui::kStockBlack};
  uint8_t Flag8 = 0;
  std::array<std::u16string, kTextItemScriptCount> OSFontName{};
  std::array<std::u16string, kTextItemScriptCount> FENKFontName{};
  std::array<uint8_t, kTextItemScriptCount> UseFENKFontOnly{};
  uint8_t Flag3 = 0;
  uint8_t Flag5 = 0;
  uint8_t Flag6 = 0;
  uint8_t Flag7 = 0;
  uint8_t Flag4 = 1;
};

// Stores the items; the defaults and the system font are the derived
// class's.
template <class Base = IFENKTextItemSettingSupplier>
class TAbstractFENKTextItemSettingSupplier : public Base {
 public:
  int GetTextItemCount() override { return static_cast<int>(m_items.size()); }
  int GetTextItemNames(std::vector<std::u16string>& names) override {
    names.clear();
    for (const STextItemSetting& item : m_items) names.push_back(item.Name);
    return static_cast<int>(names.size());
  }
  bool GetFlag3(int item) override { return m_items[Index(item)].Flag3 != 0; }
  bool GetFlag4(int item) override { return m_items[Index(item)].Flag4 != 0; }
  bool GetFlag5(int item) override { return m_items[Index(item)].Flag5 != 0; }
  bool GetFlag6(int item) override { return m_items[Index(item)].Flag6 != 0; }
  bool GetFlag7(int item) override { return m_items[Index(item)].Flag7 != 0; }
  bool GetFlag8(int item) override { return m_items[Index(item)].Flag8 != 0; }
  int GetTextItemType(int item) override { return m_items[Index(item)].Type; }
  void SetTextItemType(int item, int type) override { m_items[Index(item)].Type = type; }
  int GetTextSize(int item) override { return m_items[Index(item)].Size; }
  void SetTextSize(int item, int points) override { m_items[Index(item)].Size = points; }
  sggui::CColor GetTextColor(int item) override { return m_items[Index(item)].Color; }
  void SetTextColor(int item, sggui::CColor colour) override {
    m_items[Index(item)].Color = colour;
  }
  std::u16string GetOSFontName(int item, int script) override {
    return m_items[Index(item)].OSFontName[Index(script)];
  }
  void SetOSFontName(int item, int script, const std::u16string& name) override {
    m_items[Index(item)].OSFontName[Index(script)] = name;
  }
  std::u16string GetFENKFontName(int item, int script) override {
    return m_items[Index(item)].FENKFontName[Index(script)];
  }
  void SetFENKFontName(int item, int script, const std::u16string& name) override {
    m_items[Index(item)].FENKFontName[Index(script)] = name;
  }
  bool GetUseFENKFontOnly(int item, int script) override {
    return m_items[Index(item)].UseFENKFontOnly[Index(script)] != 0;
  }
  void SetUseFENKFontOnly(int item, int script, bool only) override {
    m_items[Index(item)].UseFENKFontOnly[Index(script)] = only ? 1 : 0;
  }

 protected:
  void AddTextItem(const STextItemSetting& item) { m_items.push_back(item); }
  void ClearTextItems() { m_items.clear(); }

 private:
  static std::size_t Index(int value) { return static_cast<std::size_t>(value); }

  std::vector<STextItemSetting> m_items;
};

}  // namespace fenkapputil
