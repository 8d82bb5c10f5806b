#pragma once
// CFENKPreparedText: one line of FENK text laid out for a graphics context,
// a font size, a language and a width. Prepare groups the codes into
// characters (the codes up to one that ends a character), measures them in
// the font a font-info decider chooses, places them one after another,
// stops where the line is full or the text breaks it, and aligns or
// justifies the line; the line then answers hit tests and extents and
// draws itself. A caller that shows a paragraph prepares one line at a
// time from the codes the previous line did not take.
//
// Lengths are tenths of a point (723 an inch), converted to pixels by the
// graphics context. Characters are shared between lines and character
// caches through managed pointers; a line holds every character its items
// use, so that it draws and answers after a cache is gone. Lines copy and
// move freely. Used by one thread (the shared cache, presentation and
// attribute change are not guarded).

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/fonts/fontinfo.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "sggui/color.h"
#include "sggui/igraphics.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class CFENKPreparedText {
 public:
  static constexpr double kUnlimitedWidth = std::numeric_limits<double>::max();
  // Codes a character stores at most, beside its attribute codes.
  static constexpr uint32_t kMaxStoredCodes = 25;
  // A run of codes that do not end a character ends one after this many.
  static constexpr uint32_t kMaxCharacterCodes = 256;

  // Character attributes.
  static constexpr uint16_t kItalic = 0x0001;
  static constexpr uint16_t kBold = 0x0002;
  static constexpr uint16_t kSuperscript = 0x0004;
  static constexpr uint16_t kSubscript = 0x0008;
  static constexpr uint16_t kSmall = 0x0010;
  static constexpr uint16_t kUnderline = 0x0020;
  static constexpr uint16_t kDoubleUnderline = 0x0040;
  static constexpr uint16_t kStrikeThrough = 0x0080;
  static constexpr uint16_t kStyleBit = 0x0100;

  // Turns codes of a character into attributes: GetAttributes ORs them in
  // and answers true when the codes carry any. Reset starts a Prepare.
  class IAttributeChange {
   public:
    virtual ~IAttributeChange() = default;
    virtual bool GetAttributes(const char16_t* codes, uint32_t count, uint16_t& attributes) = 0;
    virtual void Reset() = 0;
  };

  // One prepared character: its codes, attributes, font and extent.
  struct CCharacter {
    uint8_t script = 0;
    const char16_t* sourceCodes = nullptr;  // valid only while it is cached
    uint32_t codesTaken = 0;
    bool blank = false;
    uint16_t attributes = 0;
    double width = 0;
    double ascent = 0;
    double descent = 0;
    CFontInfo font;
    sgutil::TMngPointer<IFontInfoDecider> decider;
    uint16_t size = 0;
    std::array<char16_t, kMaxStoredCodes> storedCodes{};
    uint8_t storedCount = 0;
    char16_t baseCode = 0;
    std::u16string unicodeText;
    uint16_t unicodeStyle = 0;

    // The last stored code (the base code when none is stored).
    char16_t KeyCode() const { return storedCount > 0 ? storedCodes[storedCount - 1] : baseCode; }
    bool IsRaised() const {
      return (attributes & kSuperscript) != 0 || (unicodeStyle & 0x0008) != 0;
    }
    bool IsLowered() const {
      return (attributes & kSubscript) != 0 || (unicodeStyle & 0x0010) != 0;
    }
  };
  using CharacterPointer = sgutil::TMngPointer<CCharacter>;

  // Prepared characters keyed by their codes: a trie that answers the
  // longest cached prefix of a run. Valid for one font size, decider,
  // presentation and resolution; its owner scopes it.
  class CCharacterCache {
   public:
    CCharacterCache() = default;
    ~CCharacterCache();
    CCharacterCache(const CCharacterCache&) = delete;
    CCharacterCache& operator=(const CCharacterCache&) = delete;

    CharacterPointer Find(const char16_t* codes, uint32_t count) const;
    // Under the character's source codes; characters of more than 64 codes
    // are not kept.
    void Insert(const CharacterPointer& character);

   private:
    struct Node {
      CharacterPointer character;
      std::map<char16_t, std::unique_ptr<Node>> children;
    };
    Node m_root;
  };
  using CharacterCachePointer = sgutil::TMngPointer<CCharacterCache>;

  // One placed character. x is from the line origin (on a right-to-left
  // line, from its right edge).
  struct CItem {
    const CCharacter* character = nullptr;
    bool visible = false;
    bool forced = false;
    bool hanging = false;
    uint32_t codeIndex = 0;
    double x = 0;
    double width = 0;
    sgutil::TMngPointer<sggui::CColorPair> colors;

    bool IsDrawable() const { return forced || (visible && !hanging); }
  };

  CFENKPreparedText();

  // Lays out one line from the codes. Alignment: 1 justified, 2 to the
  // line start, 3 to the line end, 4 centred. Overflow mode: 1 cut with
  // the ellipsis codes appended, 3 break at a break opportunity, else cut
  // where the line is full. The presentation, line-break information and
  // attribute change may be null. Characters of more than 25 stored codes
  // throw sgutil::CException; codes of no script throw the scripts
  // information's exception (the line is left partly filled).
  void Prepare(const sggui::IGraphics& graphics, double fontSize, const char16_t* codes,
               uint32_t count, uint16_t language, bool rightToLeft,
               const sgutil::TMngPointer<IFontInfoDecider>& decider, double width,
               int32_t alignment, ITextPresentation* presentation,
               const ISuggestedLineBreakInfo* lineBreaks, IAttributeChange* attributeChange,
               int32_t overflowMode, const char16_t* ellipsisCodes, uint32_t ellipsisCount);
  // Small characters at smallPercent of the font size, raised and lowered
  // ones at scriptSizePercent.
  void PrepareWithSizes(const sggui::IGraphics& graphics, double fontSize, double smallPercent,
                        double scriptSizePercent, const char16_t* codes, uint32_t count,
                        uint16_t language, bool rightToLeft,
                        const sgutil::TMngPointer<IFontInfoDecider>& decider, double width,
                        int32_t alignment, ITextPresentation* presentation,
                        const ISuggestedLineBreakInfo* lineBreaks,
                        IAttributeChange* attributeChange, int32_t overflowMode,
                        const char16_t* ellipsisCodes, uint32_t ellipsisCount);

  // Draws the line with its origin at x and its baseline at y; with clip,
  // within the line box (the context's own clip comes back afterwards).
  void Draw(sggui::IGraphics& graphics, double x, double y, bool clip) const;

  uint32_t GetCodesTaken() const { return m_codesTaken; }
  double GetUsedWidth() const { return m_usedWidth; }
  double GetLineHeight() const { return m_lineHeight; }
  double GetAscent() const { return m_ascent; }
  double GetDescent() const { return m_descent; }
  double GetHangingBlankWidth() const { return m_hangingBlankWidth; }
  double GetAvailableWidth() const { return m_availableWidth; }
  bool IsRightToLeft() const { return m_rightToLeft; }
  bool IsEllipsisShown() const { return m_ellipsisShown; }
  int32_t GetLineThickness() const { return m_lineThickness; }
  const CFENKString& GetText() const { return m_text; }
  const std::vector<CItem>& GetItems() const { return m_items; }
  void SetMargins(double left, double top, double right, double bottom) {
    m_leftMargin = left;
    m_topMargin = top;
    m_rightMargin = right;
    m_bottomMargin = bottom;
  }

  // The last item whose code index is at most the code index; 0 when none
  // or the line is empty.
  uint32_t FindItemIndex(uint32_t codeIndex) const;
  // The visible item under x: its code index and its character's codes.
  bool HitTest(double x, uint32_t& codeIndex, uint32_t& codeCount) const;
  // The width of the items of the code range and where it starts (or,
  // with takeEnd, ends).
  double GetRangeExtent(uint32_t firstCode, uint32_t codeCount, double& position,
                        bool takeEnd) const;
  void SetItemColors(uint32_t firstCode, uint32_t codeCount, const sggui::CColorPair& colors);
  void MergeItemColors(uint32_t firstCode, uint32_t codeCount, const sggui::CColorPair& colors);
  // Below the baseline, where decorations of the line go.
  double GetDecorationDepth() const { return m_descent / 2 + m_fontSize * 0.08; }

  // The font and character drawn where no font shows a character; a line
  // made while it is unset sets it to "Tahoma" and U+25A1.
  static void SetMissingGlyphFont(const CFontInfo& font, char16_t character);

  // Fills the character from the codes at p (r of them remain) for this
  // line: its attributes, font, Unicode text and extent.
  void PrepareCharacter(CCharacter& character, const sggui::IGraphics& graphics, const char16_t* p,
                        uint32_t r, ITextPresentation& presentation, uint16_t attributes,
                        int32_t alignment) const;
  // The Unicode text of the character (for Arabic, of the run of joining
  // letters it starts) and the codes that gives; count is at least 1.
  static std::u16string ConvertCharacterToUnicode(uint16_t language, uint32_t script,
                                                  const char16_t* codes, uint32_t count,
                                                  uint32_t characterCodes, uint32_t& consumed);

 private:
  // The line's width for right-to-left positions.
  double DirectionWidth() const {
    return m_availableWidth == kUnlimitedWidth ? m_usedWidth : m_availableWidth;
  }
  void RemoveLastItem(bool subtractWidth);
  // Word wrap: cuts the line after its last break opportunity.
  void BreakAtOpportunity(const ISuggestedLineBreakInfo* lineBreaks, double width);
  void AlignItems(const sggui::IGraphics& graphics, ITextPresentation& presentation, double width,
                  int32_t alignment, int endReason);
  template <class Apply>
  void ForItemsOf(uint32_t firstCode, uint32_t codeCount, Apply apply);

  uint32_t m_language = 0xFFFF;
  bool m_rightToLeft = false;
  double m_availableWidth = 0;
  CFENKString m_text;
  uint32_t m_codesTaken = 0;
  double m_usedWidth = 0;
  double m_lineHeight = 0;
  double m_ascent = 0;
  double m_descent = 0;
  double m_hangingBlankWidth = 0;
  double m_leftMargin = 0;
  double m_topMargin = 0;
  double m_rightMargin = 0;
  double m_bottomMargin = 0;
  double m_scriptSizePercent = 60.0;
  double m_smallSize = 0;
  std::vector<CharacterPointer> m_characters;
  std::vector<CItem> m_items;
  sgutil::TMngPointer<IFontInfoDecider> m_decider;
  double m_fontSize = 0;
  bool m_ellipsisShown = false;
  double m_ellipsisWidth = 0;
  std::shared_ptr<CFENKPreparedText> m_ellipsisLine;
  int32_t m_lineThickness = 1;
};

// Underlines (0xFBD4, 0xFBD6, 0xFBD8, 0xFBDA) and strike-throughs (0xFBD5,
// 0xFBD7, 0xFBD9): the last such code of a character decides.
class CDefaultAttributeChange : public CFENKPreparedText::IAttributeChange {
 public:
  bool GetAttributes(const char16_t* codes, uint32_t count, uint16_t& attributes) override;
  void Reset() override {}
};

// The process-wide character cache that Prepare uses; without one each
// Prepare uses a cache of its own.
void SetSharedCharacterCache(const CFENKPreparedText::CharacterCachePointer& cache);
void ResetSharedCharacterCache();
CFENKPreparedText::CharacterCachePointer CreateCharacterCache();

// Whether runs of like characters are drawn one by one: the number value
// "Disable Segment Rendering" of the FENK system's text display settings
// (the user's over the machine's), read once.
bool IsSegmentRenderingDisabled();
void SetSegmentRenderingDisabled(bool disabled);

}  // namespace fenk
