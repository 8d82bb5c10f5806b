#pragma once
// CPathBrowserContentProvider: the content of a stand-alone FENK document
// file named by a path input: the document alone, without index, research
// objects, library, links, captions or descriptions; adornments are not
// shown. The file comes from outside the library, so it is checked before
// a document is made over it: it must hold a whole 512-byte header with the
// FENK signature, its areas must fit the file, and its language must be
// one of the session's.
//
// The file stays open while the provider lives. The input is the editor's
// and outlives the provider. User-interface thread only.

#include <string>

#include "appframework/parts/ieditorinput.h"
#include "researchbrowserplugin/contentdescriptions.h"
#include "sgutil/core/exception.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"

namespace appframework {
class IPathEditorInput;
class IWorkbenchPartSite;
}  // namespace appframework

namespace researchbrowserplugin {

// The file named by a path input is no FENK document we can read; the
// message names the path and what is wrong.
SG_DECLARE_EXCEPTION(CPathDocumentFormatException, sgutil::CFormatException);

class CPathBrowserContentProvider : public ureappframework::IResearchBrowserContentProvider,
                                    public IContentDescriptions {
 public:
  // Throws sgutil::CException when the input is no path input,
  // sgutil::CFileStreamOpenFailedException or sgutil::CPathTooLongException
  // when the file cannot be opened, CPathDocumentFormatException when it is
  // no readable FENK document. No provider is made then.
  CPathBrowserContentProvider(appframework::IWorkbenchPartSite* site,
                              appframework::IEditorInput* input);
  ~CPathBrowserContentProvider() override;
  CPathBrowserContentProvider(const CPathBrowserContentProvider&) = delete;
  CPathBrowserContentProvider& operator=(const CPathBrowserContentProvider&) = delete;

  // Path content has no research objects and no library.
  bool HasResearchObjectsProvider() override { return false; }
  bool HasLibrary() override { return false; }
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetResearchObjectsProvider() override;
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override;
  sgutil::TMngPointer<fenk::IDocument> GetDocument() override;
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() override;
  // The research style shared by the process; empty when the session has
  // none (the document then shows in its own styles).
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDocumentStyleInfo() override;
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> GetPublicationReferenceFormatInfo()
      override;
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override;
  sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier> GetCaptionSupplier() override;
  sgutil::TMngPointer<fenk::ITextLinkProvider> GetTextLinkProvider() override;
  ure::CPublicationCitationInfo GetCitationInfo() override { return {}; }
  int32_t GetSelectionStart() override { return 0; }
  int32_t GetSelectionEnd() override { return 0; }
  int32_t GetStartPosition() override { return -1; }
  int32_t GetDocumentId() override { return -1; }
  fenk::CFENKString GetCaption(int32_t, int32_t) override { return {}; }
  fenk::CFENKString GetDefaultCaption() override { return {}; }
  fenk::CFENKString GetFileNameBase() override { return {}; }
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetRangeCitation(int32_t, int32_t) override { return {}; }
  fenk::CFENKString GetRangeCitationWithTitle(int32_t, int32_t) override { return {}; }
  void AttachToBrowser(fenk::IBrowserModel*, fenk::IBrowserView*, fenk::IBrowserController*,
                       fenk::ITextLinkEventListener*,
                       ureappframework::IResearchDocumentOpenHandler*) override {}
  // The given model without its adornments.
  sgutil::TMngPointer<fenk::IBrowserModel> CreateBrowserModel(
      const sgutil::TMngPointer<fenk::IBrowserModel>& defaultModel) override;

  // Research content passes a value through its research objects; path
  // content has none and answers the value itself.
  int32_t TranslateValue(int32_t value) const { return value; }

  // No descriptions.
  fenk::CFENKString GetFirstDocumentDescription() override { return {}; }
  fenk::CFENKString GetSecondDocumentDescription() override { return {}; }
  fenk::CFENKString GetFirstLocationDescription(int32_t, int32_t) override { return {}; }
  fenk::CFENKString GetSecondLocationDescription(int32_t, int32_t) override { return {}; }

  const std::u16string& GetPath() const { return m_path; }

 private:
  std::u16string m_path;
  sgutil::TMngPointer<fenk::IDocument> m_document;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_style;
};

}  // namespace researchbrowserplugin
