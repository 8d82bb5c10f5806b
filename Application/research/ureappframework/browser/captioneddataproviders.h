#pragma once
// What a copy or a drag out of a research view puts on the clipboard:
//
// - CSGLCaptionedDataProviderFactory: the plain copy of the selection, or,
//   while Shift is held and a caption supplier is there, a copy that starts
//   with a caption naming its source (CCaptionedDocument);
// - CResearchCaptionedDataProviderFactory: the same, plus a link mode in
//   which the copy is the text of a research link ("rslink:?...") that
//   names the selection by paragraphs and word offsets; a document without
//   an id falls back to the ordinary copy;
// - CSGLCaptionedDataProvider: the flavours of a captioned document.
//
// The factories hold their collaborators shared, the browser window not
// (it outlives them). A provider holds what it renders (the captioned
// document keeps its source), so a late rendering reads the text that was
// selected. An empty selection gives no provider. User-interface thread.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/export/dataproviders.h"
#include "sggui/idataflavor.h"
#include "sgutil/core/mngpointer.h"
#include "ure/collections/ilibrary.h"
#include "ure/search/idocumentindex.h"

namespace fenk {
class IDocument;
class IDocumentStyleInfo;
class ITextPresentation;
}  // namespace fenk

namespace fenkctls {
class CBrowserWnd;
}

namespace ure {
class IBiblePublication;
}

namespace ureapputil {
class CResearchCaptionSupplier;
}

namespace ureappframework {

class CCaptionedDocument;

class CSGLCaptionedDataProvider : public sggui::IFlavoredDataProvider {
 public:
  CSGLCaptionedDataProvider(const sgutil::TMngPointer<fenk::IDocument>& source,
                            const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                            const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styles,
                            const sgutil::TMngPointer<ure::IBiblePublication>& bible,
                            const sgutil::TMngPointer<ure::ILibrary>& library, int32_t start,
                            int32_t end, const fenk::CFENKString& caption, uint32_t flags,
                            const sgutil::TMngPointer<fenk::ITextPresentation>& presentation,
                            const fenk::SDataProviderFlags& switches);
  ~CSGLCaptionedDataProvider() override;
  CSGLCaptionedDataProvider(const CSGLCaptionedDataProvider&) = delete;
  CSGLCaptionedDataProvider& operator=(const CSGLCaptionedDataProvider&) = delete;

  int32_t GetFlavors(std::vector<sggui::IDataFlavor*>& flavors) override;
  int32_t GetData(const sggui::IDataFlavor& flavor, void* buffer, uint32_t size) override;
  int32_t GetDataSize(const sggui::IDataFlavor& flavor) override;
  bool SupportsFlavor(const sggui::IDataFlavor& flavor) override;

  CCaptionedDocument& GetDocument() { return *m_document; }

 private:
  sgutil::TMngPointer<CCaptionedDocument> m_document;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_styles;
  sgutil::TMngPointer<fenk::CDefaultFENKDataProvider> m_inner;
};

class CSGLCaptionedDataProviderFactory : public sggui::IFlavoredDataProviderFactory {
 public:
  // Every pointer but the window may be empty; the flags go to the
  // captioned document (CCaptionedDocument::kKeepVerseNumbers and the
  // Bible-citation builder's options).
  CSGLCaptionedDataProviderFactory(
      fenkctls::CBrowserWnd* window,
      const sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier>& captions,
      const sgutil::TMngPointer<ure::IDocumentIndex>& index,
      const sgutil::TMngPointer<ure::IBiblePublication>& bible,
      const sgutil::TMngPointer<ure::ILibrary>& library, uint32_t flags,
      const sgutil::TMngPointer<fenk::ITextPresentation>& presentation,
      const fenk::SDataProviderFlags& switches);

  // Captioned exactly when Shift is down now.
  sgutil::TMngPointer<sggui::IFlavoredDataProvider> CreateDataProvider() override;
  // Empty for an empty selection or a window without document.
  virtual sgutil::TMngPointer<sggui::IFlavoredDataProvider> CreateDataProvider(bool captioned);
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() const { return m_index; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() const { return m_library; }

 protected:
  // The window's document and its selection, ordered; false when there is
  // nothing to copy.
  bool GetSelection(sgutil::TMngPointer<fenk::IDocument>& document, int32_t& start, int32_t& end);

  fenkctls::CBrowserWnd* m_window;

 private:
  sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier> m_captions;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  sgutil::TMngPointer<ure::IBiblePublication> m_bible;
  sgutil::TMngPointer<ure::ILibrary> m_library;
  sgutil::TMngPointer<fenk::ITextPresentation> m_presentation;
  uint32_t m_flags;
  fenk::SDataProviderFlags m_switches;
};

class CResearchCaptionedDataProviderFactory : public CSGLCaptionedDataProviderFactory {
 public:
  using CSGLCaptionedDataProviderFactory::CSGLCaptionedDataProviderFactory;

  // In link mode the research link of the selection, else (or without a
  // link) the inherited copy.
  sgutil::TMngPointer<sggui::IFlavoredDataProvider> CreateDataProvider(bool captioned) override;
  using CSGLCaptionedDataProviderFactory::CreateDataProvider;
  void SetLinkMode(uint8_t mode) { m_linkMode = mode; }

  // The research link's text of the selection; empty when the document
  // has no id or there is no library.
  std::u16string FormatSelectionLink();

 private:
  uint8_t m_linkMode = 0;
};

}  // namespace ureappframework
