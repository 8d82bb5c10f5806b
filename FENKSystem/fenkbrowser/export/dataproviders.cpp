/*
 * Offers one range of a document in several clipboard formats: its own codes, RTF, Unicode text
 * and code-page text with a language id. CDefaultFENKDataProvider builds one provider per format
 * its flags ask for and passes each request to the first one that supports the flavor. The
 * providers share one contract: GetDataSize gives the bytes needed including the terminator,
 * GetData fills the buffer and returns the bytes written, and an unsupported flavor gives 0. Range
 * positions are byte offsets with two bytes to a code, hence the halving wherever a count of codes
 * is needed. The code providers read the document at each request, while the text providers
 * convert once and keep the result.
 */
#include "fenkbrowser/export/dataproviders.h"

#include <algorithm>
#include <cstring>

#include "fenkbase/document/document.h"
#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/languages/languageutilities.h"
#include "fenkbrowser/export/exportcodes.h"
#include "fenkbrowser/export/plaintextexport.h"
#include "fenkbrowser/export/rtfexport.h"
#include "platform/windows/clipboard.h"

namespace fenk {
namespace {

using namespace exportcodes;

using sggui::IDataFlavor;
using sggui::IFlavoredDataProvider;

// Copies as many units of the text as fit with a 0 unit after them; the
// bytes written, 0 when not even the terminator fits.
template <class Text>
int32_t CopyTerminated(const Text& text, void* buffer, uint32_t size) {
  // Buffer sizes are in bytes and text lengths in units. With 2-byte units and a size of 7, 7 / 2
  // - 1 leaves room for 2 units, so at most 4 bytes of text and 2 of terminator are written and 6
  // is returned. The test for a size below one unit must come first, as the subtraction would
  // otherwise wrap around.
  constexpr uint32_t kUnit = sizeof(typename Text::value_type);
  if (size < kUnit) return 0;
  const uint32_t units = std::min<uint32_t>(static_cast<uint32_t>(text.size()), size / kUnit - 1);
  auto* bytes = static_cast<uint8_t*>(buffer);
  std::memcpy(bytes, text.data(), units * kUnit);
  std::memset(bytes + units * kUnit, 0, kUnit);
  return static_cast<int32_t>((units + 1) * kUnit);
}

// Counterpart of CopyTerminated: a buffer of this size takes the whole text. Five 2-byte units
// give 12.
int32_t TerminatedSize(std::size_t units, std::size_t unit) {
  return static_cast<int32_t>((units + 1) * unit);
}

uint16_t LanguageOf(IDocument& document) { return document.GetProperties()->GetLanguage(); }

// Works on a copy, so the constructor of the default provider can derive ranges with and without a
// presentation from the same original.
SExportRange WithPresentation(const SExportRange& range, bool with) {
  SExportRange copy = range;
  if (!with) copy.presentation = {};
  return copy;
}

}  // namespace

// The format is registered on the first call only; later calls return the same object, so pointers
// to it handed out by GetFlavors stay good.
const sggui::win32::CWin32DataFlavor& GetFENKCodeFlavor() {
  static const sggui::win32::CWin32DataFlavor flavor(
      platform::RegisterClipboardFormat(u"FenkCodeFormat"));
  return flavor;
}

// Replaces whatever the vector held, which CDefaultFENKDataProvider::GetFlavors relies on when it
// reuses one vector for all its providers. The pointer refers to the provider's own flavor member
// and passes no ownership.
int32_t CSingleFlavorDataProvider::GetFlavors(std::vector<IDataFlavor*>& flavors) {
  flavors.assign(1, const_cast<sggui::win32::CWin32DataFlavor*>(&m_flavor));
  return 1;
}

bool CSingleFlavorDataProvider::SupportsFlavor(const IDataFlavor& flavor) {
  return m_flavor.Equals(flavor);
}

// --- FENK codes ----------------------------------------------------------------------

CSourceFENKDataProvider::CSourceFENKDataProvider(IDocument& document, uint32_t start, uint32_t end)
    : CSingleFlavorDataProvider(GetFENKCodeFlavor()),
      m_document(document),
      m_start(start),
      m_end(std::max(start, end)) {}

// The 2 extra bytes are the terminating 0 code. The constructor raises the end to at least the
// start, so the unsigned difference cannot wrap and a reversed range counts as empty.
int32_t CSourceFENKDataProvider::GetDataSize(const IDataFlavor& flavor) {
  return SupportsFlavor(flavor) ? static_cast<int32_t>(m_end - m_start + 2) : 0;
}

int32_t CSourceFENKDataProvider::GetData(const IDataFlavor& flavor, void* buffer, uint32_t size) {
  if (!SupportsFlavor(flavor) || size < 2) return 0;
  // Units here include the terminator. For a range of 10 bytes and a buffer of 9, min(12, 9) / 2
  // gives 4: three codes are read and 8 bytes written.
  const uint32_t units = std::min(m_end - m_start + 2, size) / 2;
  std::u16string codes(units - 1, u'\0');
  const uint32_t read = units > 1 ? m_document.ReadText(codes.data(), units - 1, m_start) : 0;
  // The document may deliver fewer codes than asked for; the unread tail is cut so that the
  // terminator follows the last code really read.
  codes.resize(std::min(read, units - 1));
  return CopyTerminated(codes, buffer, size);
}

CFENKDataProvider::CFENKDataProvider(IDocument& document, uint32_t start, uint32_t end,
                                     ITextPresentation& presentation)
    : CSingleFlavorDataProvider(GetFENKCodeFlavor()),
      m_document(document),
      m_start(start),
      m_end(std::max(start, end)),
      m_presentation(presentation) {}

// Calls the function with the bounds and code of each character that belongs in the output, until
// it returns false or the range ends. GetDataSize and GetData both go through this walk, so they
// choose characters by the same rules.
template <class Function>
void CFENKDataProvider::ForEachIncluded(Function&& function) {
  // The same presentation object serves one walk after another, so each has to start from its
  // initial state.
  m_presentation.Reset();
  uint32_t position = m_start;
  while (position < m_end) {
    uint32_t first = 0;
    uint32_t last = 0;
    char16_t code = 0;
    if (!m_document.GetNextCharacter(position, first, last, code)) break;
    // Damaged text that gives no character beyond the position moves on by
    // one code, so the walk always ends.
    if (last <= position || first >= last) {
      position += 2;
      continue;
    }
    // Paragraph ends and style breaks are kept without asking the presentation. Soft breaks and
    // soft hyphen breaks are dropped even when it calls them visible, though it is still asked
    // about them first.
    const bool shown =
        code == kParagraphEnd || code == kStyleBreak ||
        (m_presentation.IsVisible(code) && code != kSoftBreak && code != kSoftHyphenBreak);
    if (shown && !function(first, last, code)) return;
    position = last;
  }
}

int32_t CFENKDataProvider::GetDataSize(const IDataFlavor& flavor) {
  if (!SupportsFlavor(flavor)) return 0;
  // Starts at 2 for the terminator. The sum is kept in 64 bits and capped, so the conversion to
  // the signed result cannot overflow.
  uint64_t bytes = 2;
  ForEachIncluded([&](uint32_t first, uint32_t last, char16_t) {
    bytes += last - first;
    return true;
  });
  return static_cast<int32_t>(std::min<uint64_t>(bytes, INT32_MAX));
}

// Collects the included codes first and copies them at the end. A buffer of 8 bytes and a range of
// 20 give a limit of min(6, 20) / 2 = 3 codes, which with the terminator fill the 8 bytes.
int32_t CFENKDataProvider::GetData(const IDataFlavor& flavor, void* buffer, uint32_t size) {
  if (!SupportsFlavor(flavor) || size < 2) return 0;
  // Room for whole codes and the 0 code, and no more than the range holds.
  const uint32_t limit = std::min(size - 2, m_end - m_start) / 2;
  std::u16string codes;
  ForEachIncluded([&](uint32_t first, uint32_t last, char16_t code) {
    const uint32_t count =
        std::min((last - first) / 2, limit - static_cast<uint32_t>(codes.size()));
    const std::size_t before = codes.size();
    // Grows the string to make room for the read, then shrinks it to what was read. The count
    // never exceeds the space left, so the string stays within the limit and the subtraction above
    // cannot wrap.
    codes.resize(before + count);
    codes.resize(before + m_document.ReadText(codes.data() + before, count, first));
    // A blank read whole is written as a regular space; a character of
    // less than one code (damaged text) adds nothing and changes nothing.
    if (IsWhiteSpaceCode(code) && codes.size() > before &&
        codes.size() == before + (last - first) / 2) {
      codes.back() = kRegularSpace;
    }
    // Ends the walk as soon as the limit is reached, sparing the rest of a long range.
    return codes.size() < limit;
  });
  return CopyTerminated(codes, buffer, size);
}

// --- Converted text ------------------------------------------------------------------

CRTFDataProvider::CRTFDataProvider(const SExportRange& range)
    : CSingleFlavorDataProvider(sggui::win32::GetRTFFlavor()), m_range(range) {}

// Converts on first use and caches, so the size reported and the data copied later come from the
// same text, and a format nobody requests costs no conversion.
const std::string& CRTFDataProvider::Text() {
  if (!m_built) {
    m_built = true;
    m_text.clear();
    ConvertToRTF(m_range.document, m_range.styles, m_range.start, (m_range.end - m_range.start) / 2,
                 m_range.presentation, m_text);
  }
  return m_text;
}

int32_t CRTFDataProvider::GetDataSize(const IDataFlavor& flavor) {
  return SupportsFlavor(flavor) ? TerminatedSize(Text().size(), 1) : 0;
}

int32_t CRTFDataProvider::GetData(const IDataFlavor& flavor, void* buffer, uint32_t size) {
  return SupportsFlavor(flavor) ? CopyTerminated(Text(), buffer, size) : 0;
}

CUnicodeTextDataProvider::CUnicodeTextDataProvider(const SExportRange& range)
    : CSingleFlavorDataProvider(sggui::win32::GetUnicodeTextFlavor()), m_range(range) {}

// Cached like the RTF text. The processor is bound to m_text and the walk feeds it, so the result
// is complete only after the walk returns.
const std::u16string& CUnicodeTextDataProvider::Text() {
  if (!m_built) {
    m_built = true;
    m_text.clear();
    CDocumentToUnicodePlainTextConvertProcessor processor(LanguageOf(m_range.document), m_text);
    WalkDocumentForUnicode(m_range.document, m_range.styles, m_range.start,
                           (m_range.end - m_range.start) / 2, processor, m_range.presentation);
  }
  return m_text;
}

int32_t CUnicodeTextDataProvider::GetDataSize(const IDataFlavor& flavor) {
  return SupportsFlavor(flavor) ? TerminatedSize(Text().size(), 2) : 0;
}

int32_t CUnicodeTextDataProvider::GetData(const IDataFlavor& flavor, void* buffer, uint32_t size) {
  return SupportsFlavor(flavor) ? CopyTerminated(Text(), buffer, size) : 0;
}

CAnsiTextDataProvider::CAnsiTextDataProvider(const SExportRange& range) : m_range(range) {}

// One provider answers for two flavors: the text, and the language id that goes with it.
int32_t CAnsiTextDataProvider::GetFlavors(std::vector<IDataFlavor*>& flavors) {
  flavors.clear();
  flavors.push_back(const_cast<sggui::win32::CWin32DataFlavor*>(&sggui::win32::GetTextFlavor()));
  flavors.push_back(const_cast<sggui::win32::CWin32DataFlavor*>(&sggui::win32::GetLocaleFlavor()));
  return 2;
}

bool CAnsiTextDataProvider::SupportsFlavor(const IDataFlavor& flavor) {
  return sggui::win32::GetTextFlavor().Equals(flavor) ||
         sggui::win32::GetLocaleFlavor().Equals(flavor);
}

const std::string& CAnsiTextDataProvider::Text() {
  if (!m_built) {
    m_built = true;
    m_text.clear();
    CDocumentToPlainTextConvertProcessor processor(LanguageOf(m_range.document), m_text);
    WalkDocumentForCodePage(m_range.document, m_range.styles, m_range.start,
                            (m_range.end - m_range.start) / 2, processor, m_range.presentation);
  }
  return m_text;
}

// The language id has a fixed size of 2 bytes and no terminator, and asking for it does not
// trigger the text conversion.
int32_t CAnsiTextDataProvider::GetDataSize(const IDataFlavor& flavor) {
  if (sggui::win32::GetTextFlavor().Equals(flavor)) return TerminatedSize(Text().size(), 1);
  return sggui::win32::GetLocaleFlavor().Equals(flavor) ? 2 : 0;
}

int32_t CAnsiTextDataProvider::GetData(const IDataFlavor& flavor, void* buffer, uint32_t size) {
  if (sggui::win32::GetTextFlavor().Equals(flavor)) return CopyTerminated(Text(), buffer, size);
  // The buffer for the language id must be exactly 2 bytes, the size GetDataSize reports; a larger
  // one also gets 0.
  if (!sggui::win32::GetLocaleFlavor().Equals(flavor) || size != 2) return 0;
  const auto id = static_cast<uint16_t>(GetLanguageWindowsLangID(LanguageOf(m_range.document)));
  std::memcpy(buffer, &id, 2);
  return 2;
}

// --- The default provider ------------------------------------------------------------

CDefaultFENKDataProvider::CDefaultFENKDataProvider(
    IDocument& document, IDocumentStyleInfo& styles, uint32_t start, uint32_t end,
    const sgutil::TMngPointer<ITextPresentation>& presentation, const SDataProviderFlags& flags)
    : m_presentation(presentation) {
  end = std::max(start, end);
  using Provider = sgutil::TMngPointer<IFlavoredDataProvider>;
  // At most one provider offers the document's codes. The plain flag wins when both are set, and a
  // request for the presentation falls back to the source codes when there is no presentation.
  if (!flags.fenk && flags.fenkWithPresentation && presentation != nullptr) {
    m_providers.emplace_back(new CFENKDataProvider(document, start, end, *presentation));
  } else if (flags.fenk || flags.fenkWithPresentation) {
    m_providers.emplace_back(new CSourceFENKDataProvider(document, start, end));
  }
  const SExportRange range{document, styles, start, end, presentation};
  // For the three converted formats the order of precedence is reversed: with both flags set, the
  // presentation is applied. Providers are added in the order in which GetFlavors lists them,
  // codes first and code-page text last.
  if (flags.rtf || flags.rtfWithPresentation) {
    m_providers.push_back(
        Provider(new CRTFDataProvider(WithPresentation(range, flags.rtfWithPresentation))));
  }
  if (flags.unicode || flags.unicodeWithPresentation) {
    m_providers.push_back(Provider(
        new CUnicodeTextDataProvider(WithPresentation(range, flags.unicodeWithPresentation))));
  }
  if (flags.codePage || flags.codePageWithPresentation) {
    m_providers.push_back(Provider(
        new CAnsiTextDataProvider(WithPresentation(range, flags.codePageWithPresentation))));
  }
}

int32_t CDefaultFENKDataProvider::GetFlavors(std::vector<IDataFlavor*>& flavors) {
  flavors.clear();
  std::vector<IDataFlavor*> inner;
  for (const auto& provider : m_providers) {
    provider->GetFlavors(inner);
    flavors.insert(flavors.end(), inner.begin(), inner.end());
  }
  return static_cast<int32_t>(flavors.size());
}

// The returned pointer stays owned by m_providers; null means that no provider offers the flavor,
// which the callers turn into 0 or false.
IFlavoredDataProvider* CDefaultFENKDataProvider::Find(const IDataFlavor& flavor) {
  for (const auto& provider : m_providers) {
    if (provider->SupportsFlavor(flavor)) return provider.Get();
  }
  return nullptr;
}

int32_t CDefaultFENKDataProvider::GetData(const IDataFlavor& flavor, void* buffer, uint32_t size) {
  IFlavoredDataProvider* provider = Find(flavor);
  return provider != nullptr ? provider->GetData(flavor, buffer, size) : 0;
}

int32_t CDefaultFENKDataProvider::GetDataSize(const IDataFlavor& flavor) {
  IFlavoredDataProvider* provider = Find(flavor);
  return provider != nullptr ? provider->GetDataSize(flavor) : 0;
}

bool CDefaultFENKDataProvider::SupportsFlavor(const IDataFlavor& flavor) {
  return Find(flavor) != nullptr;
}

}  // namespace fenk
