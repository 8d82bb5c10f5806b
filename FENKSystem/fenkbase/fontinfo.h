#pragma once
// CFontInfo: names a font by its index in the font registry: indexes below
// 50000 are fonts of the FENK font database, 50000 and above fonts the
// registry added at run time. A description is unset (state -1), set to an
// index the database does not know (state 0) or valid (state 1). Copies are
// member-wise.
//
// The font database is not read yet, so every index below 50000 counts as
// unknown: SetFontIndex gives state 0 for it and keeps the index.

#include <cstdint>

namespace fenk {

class CFontInfo {
 public:
  static constexpr int32_t kUnset = -1;
  static constexpr int32_t kUnknown = 0;
  static constexpr int32_t kValid = 1;
  // The first index of the fonts added at run time.
  static constexpr int32_t kFirstRunTimeFontIndex = 50000;

  CFontInfo() = default;
  explicit CFontInfo(int32_t fontIndex) { SetFontIndex(fontIndex); }
  CFontInfo(const CFontInfo&) = default;
  CFontInfo& operator=(const CFontInfo&) = default;
  virtual ~CFontInfo() = default;

  void SetFontIndex(int32_t fontIndex);

  int32_t GetState() const { return m_state; }
  int32_t GetFontIndex() const { return m_fontIndex; }
  int32_t GetStyle() const { return m_style; }

  // Equal states and indexes, and equal styles unless the state is 0.
  bool operator==(const CFontInfo& other) const;

 private:
  int32_t m_state = kUnset;
  int32_t m_fontIndex = 0;
  int32_t m_style = 0;
};

}  // namespace fenk
