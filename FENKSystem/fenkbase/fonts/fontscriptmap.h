#pragma once
// Font-to-script maps: one font description (fenkbase/fonts/fontinfo.h) for each
// pair of FENK script number and style variant (0 regular, 1 italic, 2
// bold, 3 bold italic). A CFontScriptMap is made with the number of scripts
// of the FENK system at that time and every entry unset; it owns its
// entries (copies go in, references come out). A map keeps its size when
// the FENK system later has more or fewer scripts. A map is filled by one
// thread before others read it.

#include <cstdint>
#include <vector>

#include "fenkbase/fonts/fontinfo.h"
#include "sgutil/core/exception.h"

namespace fenk {

// A script number at or past the map's script count: "Invalid script
// number".
SG_DECLARE_EXCEPTION(CInvalidScriptNumberException, sgutil::CLogicException);

class IFontScriptMap {
 public:
  virtual ~IFontScriptMap() = default;
  // Both throw CInvalidScriptNumberException for a script past the map's
  // count or a variant above 3, and change nothing.
  virtual const CFontInfo& GetFontInfo(uint32_t script, uint32_t variant) const = 0;
  virtual void SetFontInfo(uint32_t script, uint32_t variant, const CFontInfo& font) = 0;
  // Copies the other map's entries for the scripts both maps have; the
  // others keep theirs.
  virtual void Assign(const IFontScriptMap& other) = 0;
};

class CFontScriptMap : public IFontScriptMap {
 public:
  static constexpr uint32_t kVariantCount = 4;

  // As many scripts as the scripts information of the default session has;
  // throws CFENKSystemNotInitializedException before the FENK system starts.
  CFontScriptMap();

  uint32_t GetScriptCount() const { return static_cast<uint32_t>(m_fonts.size() / kVariantCount); }
  const CFontInfo& GetFontInfo(uint32_t script, uint32_t variant) const override;
  void SetFontInfo(uint32_t script, uint32_t variant, const CFontInfo& font) override;
  void Assign(const IFontScriptMap& other) override;

  bool operator==(const CFontScriptMap& other) const { return m_fonts == other.m_fonts; }

 private:
  // The entry's position; throws CInvalidScriptNumberException.
  std::size_t EntryOf(uint32_t script, uint32_t variant) const;

  std::vector<CFontInfo> m_fonts;
};

}  // namespace fenk
