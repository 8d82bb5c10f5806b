#pragma once
// The text presentations (fenkbase/document/itextpresentation.h) of FENK
// text for its purposes: on screen (preview), on paper (print), on the
// clipboard (copy), and everything (show all). The special codes
// 0xFA00-0xFBFF are mostly hidden; markers open and close hidden regions,
// whose state a presentation keeps between calls until Reset. A closing
// marker of a class ends any region of that class.

#include <span>

#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/strings/fenkstring.h"

namespace fenk {

// What the presentations with hidden regions share: the region state, the
// blanks (0xFB61 and every blank code) and the display codes.
class CHiddenRegionTextPresentation : public ITextPresentation {
 public:
  char16_t GetDisplayCode(char16_t code) override { return code; }
  bool IsVisible(char16_t code) override { return Judge(code, false); }
  bool IsVisibleBackward(char16_t code) override { return Judge(code, true); }
  bool IsBlank(char16_t code) override;
  void Reset() override { m_inHiddenRegion = false; }

 protected:
  // The forward scan's markers (a backward scan exchanges them) and what
  // is shown outside regions.
  CHiddenRegionTextPresentation(std::span<const char16_t> opening,
                                std::span<const char16_t> closing, bool (*shows)(char16_t))
      : m_opening(opening), m_closing(closing), m_shows(shows) {}

 private:
  bool Judge(char16_t code, bool backward);

  std::span<const char16_t> m_opening;
  std::span<const char16_t> m_closing;
  bool (*m_shows)(char16_t);
  bool m_inHiddenRegion = false;
};

// Regions from 0xFBE4 or 0xFBB4 to 0xFBE5 or 0xFBB5 are hidden, markers
// included; the zero-width blanks and most special codes are hidden.
class CAbstractPreviewTextPresentation : public CHiddenRegionTextPresentation {
 public:
  CAbstractPreviewTextPresentation();
};

class CFENKPreviewTextPresentation : public CAbstractPreviewTextPresentation {};

// As the preview, with 0xFB50 … 0xFB51 a hidden region too, and 0xFB66
// and 0xFBFB hidden.
class CPrintTextPresentation : public CHiddenRegionTextPresentation {
 public:
  CPrintTextPresentation();
};

// What print shows, less every special code but the visible blanks.
class CCopyTextPresentation : public CPrintTextPresentation {
 public:
  bool IsVisible(char16_t code) override;
  bool IsVisibleBackward(char16_t code) override;
};

// Every code shown; only 0xFB61 is a blank.
class CShowAllTextPresentation : public ITextPresentation {
 public:
  char16_t GetDisplayCode(char16_t code) override { return code; }
  bool IsVisible(char16_t) override { return true; }
  bool IsVisibleBackward(char16_t) override { return true; }
  bool IsBlank(char16_t code) override { return code == fenk::kRegularSpaceCode; }
  void Reset() override {}
};

}  // namespace fenk
