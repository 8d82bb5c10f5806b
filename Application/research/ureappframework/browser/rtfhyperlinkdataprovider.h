#pragma once
// CRTFHyperLinkDataProvider: one RTF hyperlink field (a text that links to
// a URL) in the clipboard's "Rich Text Format" flavour alone, for the copy
// as a hyperlink. The text is written as \uN? escapes after the direction
// keyword of the language's script (\rtlch or \ltrch). The URL is data, not
// RTF: backslashes and braces are escaped, and the double quote, control
// characters and everything beyond ASCII are percent-encoded (UTF-8), so
// no URL can end the field or add control words to what is pasted.

#include <cstdint>
#include <string>
#include <vector>

#include "sggui/idataflavor.h"

namespace ureappframework {

class CRTFHyperLinkDataProvider : public sggui::IFlavoredDataProvider {
 public:
  CRTFHyperLinkDataProvider(uint16_t language, const std::u16string& text,
                            const std::u16string& url);

  // The RTF flavour alone.
  int32_t GetFlavors(std::vector<sggui::IDataFlavor*>& flavors) override;
  // The text and its terminating zero for the RTF flavour, cut to the
  // buffer (the zero only when it fits); 0 for any other flavour.
  int32_t GetData(const sggui::IDataFlavor& flavor, void* buffer, uint32_t size) override;
  // Length + 1 for the RTF flavour, else 0.
  int32_t GetDataSize(const sggui::IDataFlavor& flavor) override;
  bool SupportsFlavor(const sggui::IDataFlavor& flavor) override;

  const std::string& GetText() const { return m_text; }

 private:
  std::string m_text;
};

// The field's parts, also for tests: the escaped text with its direction
// keyword, and the URL as the field instruction holds it.
std::string EscapeRTFHyperLinkText(const std::u16string& text, bool rightToLeft);
std::string EscapeRTFHyperLinkURL(const std::u16string& url);

}  // namespace ureappframework
