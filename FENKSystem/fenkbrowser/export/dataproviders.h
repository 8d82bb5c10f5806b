#pragma once
// The providers that offer a range of a FENK document for the clipboard
// and for drag and drop, each in its own flavours:
//
//   CSourceFENKDataProvider   FENK codes as stored
//   CFENKDataProvider         FENK codes the presentation shows (blanks as
//                             regular spaces)
//   CRTFDataProvider          RTF (rtfexport.h)
//   CUnicodeTextDataProvider  Unicode text (plaintextexport.h)
//   CAnsiTextDataProvider     code-page text, and its locale
//
// and CDefaultFENKDataProvider, which offers the flavours of the inner
// providers its flags choose, in that order. FENK code data is 16-bit codes
// ending with a 0 code; text data ends with its 0 unit.
//
// The range is given in bytes of the document's text (two per code),
// start <= end. Every GetData writes at most the size given, cutting the
// data and still ending it with its terminator when there is room (two
// bytes for 16-bit data); less room than one terminator writes nothing.
// Texts are built on first use and kept. The document and the style
// information are the caller's and must outlive the provider; the
// exceptions of the document and the conversions pass.

#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/document/itextpresentation.h"
#include "sggui/idataflavor.h"
#include "sggui/nativewindow/win32dataflavor.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IDocument;
class IDocumentStyleInfo;

// The flavour of FENK codes: the clipboard format registered as
// "FenkCodeFormat". Made on first use, kept until exit.
const sggui::win32::CWin32DataFlavor& GetFENKCodeFlavor();

// A provider of a single flavour.
class CSingleFlavorDataProvider : public sggui::IFlavoredDataProvider {
 public:
  int32_t GetFlavors(std::vector<sggui::IDataFlavor*>& flavors) override;
  bool SupportsFlavor(const sggui::IDataFlavor& flavor) override;

 protected:
  explicit CSingleFlavorDataProvider(const sggui::win32::CWin32DataFlavor& flavor)
      : m_flavor(flavor) {}

 private:
  const sggui::win32::CWin32DataFlavor& m_flavor;
};

class CSourceFENKDataProvider : public CSingleFlavorDataProvider {
 public:
  CSourceFENKDataProvider(IDocument& document, uint32_t start, uint32_t end);
  int32_t GetData(const sggui::IDataFlavor& flavor, void* buffer, uint32_t size) override;
  int32_t GetDataSize(const sggui::IDataFlavor& flavor) override;

 private:
  IDocument& m_document;
  uint32_t m_start;
  uint32_t m_end;
};

// Walks the range character by character: a character is taken whole
// (it may run past the range's end) when it is a paragraph end or a style
// break, or when the presentation shows it and it is no soft break
// (0xFB57, 0xFB58). The presentation belongs to the caller.
class CFENKDataProvider : public CSingleFlavorDataProvider {
 public:
  CFENKDataProvider(IDocument& document, uint32_t start, uint32_t end,
                    ITextPresentation& presentation);
  // The codes of the characters taken, up to the range's length.
  int32_t GetData(const sggui::IDataFlavor& flavor, void* buffer, uint32_t size) override;
  // The bytes of every character taken, whole, and the 0 code.
  int32_t GetDataSize(const sggui::IDataFlavor& flavor) override;

 private:
  // Calls the function with the byte range of each character taken and its
  // last code.
  template <class Function>
  void ForEachIncluded(Function&& function);

  IDocument& m_document;
  uint32_t m_start;
  uint32_t m_end;
  ITextPresentation& m_presentation;
};

// The common inputs of the providers that convert the range.
struct SExportRange {
  IDocument& document;
  IDocumentStyleInfo& styles;
  uint32_t start;
  uint32_t end;
  sgutil::TMngPointer<ITextPresentation> presentation;
};

class CRTFDataProvider : public CSingleFlavorDataProvider {
 public:
  explicit CRTFDataProvider(const SExportRange& range);
  int32_t GetData(const sggui::IDataFlavor& flavor, void* buffer, uint32_t size) override;
  int32_t GetDataSize(const sggui::IDataFlavor& flavor) override;

 private:
  const std::string& Text();

  SExportRange m_range;
  std::string m_text;
  bool m_built = false;
};

class CUnicodeTextDataProvider : public CSingleFlavorDataProvider {
 public:
  explicit CUnicodeTextDataProvider(const SExportRange& range);
  int32_t GetData(const sggui::IDataFlavor& flavor, void* buffer, uint32_t size) override;
  int32_t GetDataSize(const sggui::IDataFlavor& flavor) override;

 private:
  const std::u16string& Text();

  SExportRange m_range;
  std::u16string m_text;
  bool m_built = false;
};

// Code-page text, and the locale flavour: the 16-bit Windows language
// identifier of the document's language, given to a buffer of exactly two
// bytes only.
class CAnsiTextDataProvider : public sggui::IFlavoredDataProvider {
 public:
  explicit CAnsiTextDataProvider(const SExportRange& range);
  int32_t GetFlavors(std::vector<sggui::IDataFlavor*>& flavors) override;
  int32_t GetData(const sggui::IDataFlavor& flavor, void* buffer, uint32_t size) override;
  int32_t GetDataSize(const sggui::IDataFlavor& flavor) override;
  bool SupportsFlavor(const sggui::IDataFlavor& flavor) override;

 private:
  const std::string& Text();

  SExportRange m_range;
  std::string m_text;
  bool m_built = false;
};

// The flags come in pairs (plain, with the presentation) for FENK codes,
// RTF, Unicode text and code-page text.
struct SDataProviderFlags {
  bool fenk = false;
  bool fenkWithPresentation = false;
  bool rtf = false;
  bool rtfWithPresentation = false;
  bool unicode = false;
  bool unicodeWithPresentation = false;
  bool codePage = false;
  bool codePageWithPresentation = false;
};

// What a copy command offers: FENK codes, RTF, Unicode and code-page text,
// all as the presentation shows them.
inline constexpr SDataProviderFlags kCopyFlags{.fenkWithPresentation = true,
                                               .rtfWithPresentation = true,
                                               .unicodeWithPresentation = true,
                                               .codePageWithPresentation = true};

class CDefaultFENKDataProvider : public sggui::IFlavoredDataProvider {
 public:
  // FENK codes as shown when the FENK flag is clear, the with-presentation
  // flag set and there is a presentation; else, with either flag, as
  // stored. The converting providers get the presentation only with their
  // with-presentation flag.
  CDefaultFENKDataProvider(IDocument& document, IDocumentStyleInfo& styles, uint32_t start,
                           uint32_t end, const sgutil::TMngPointer<ITextPresentation>& presentation,
                           const SDataProviderFlags& flags);

  int32_t GetFlavors(std::vector<sggui::IDataFlavor*>& flavors) override;
  // From the first inner provider that supports the flavour; 0 when none.
  int32_t GetData(const sggui::IDataFlavor& flavor, void* buffer, uint32_t size) override;
  int32_t GetDataSize(const sggui::IDataFlavor& flavor) override;
  bool SupportsFlavor(const sggui::IDataFlavor& flavor) override;

 private:
  sggui::IFlavoredDataProvider* Find(const sggui::IDataFlavor& flavor);

  sgutil::TMngPointer<ITextPresentation> m_presentation;
  std::vector<sgutil::TMngPointer<sggui::IFlavoredDataProvider>> m_providers;
};

}  // namespace fenk
