#pragma once
// IResearchBrowserContentProvider: everything a research document browser
// shows comes from one provider, made per editor input and kept for the
// editor's life: the document, its index, styles, extra links, the
// citation fields, the selection to restore, the caption and citation
// texts of copied text, and a hook that decorates the browser once it
// exists. Positions are byte offsets into the 16-bit text. Managed
// pointers are shared with the provider; empty ones stand for "none".
//
// CreateResearchBrowserContentProvider chooses the provider of an input:
// the document-reference provider for a document-reference input, the
// multiple-article provider for several documents; empty for any other
// input. A provider is complete once made; the getters only read, except
// the description texts of the document-reference provider, which ask
// afresh. User-interface thread only.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/references/publicationcitationinfo.h"
#include "ureapputil/descriptions/captionsuppliers.h"

namespace appframework {
class IEditorInput;
}

namespace fenk {
class IBrowserController;
class IBrowserModel;
class IBrowserView;
class IDocument;
class IDocumentStyleInfo;
class ITextLinkEventListener;
class ITextLinkProvider;
}  // namespace fenk

namespace ure {
class IDocumentIndex;
class ILibrary;
class IMultimediaManager;
class IPublicationReferenceFormatInfo;
}  // namespace ure

namespace ureapputil {
class IResearchObjectsProvider;
}

namespace ureappframework {

class IResearchDocumentOpenHandler;

class IResearchBrowserContentProvider {
 public:
  virtual ~IResearchBrowserContentProvider() = default;

  // Whether GetResearchObjectsProvider and GetLibrary may be asked (the
  // copy with a caption then formats Bible text with their Bible).
  virtual bool HasResearchObjectsProvider() = 0;
  virtual bool HasLibrary() = 0;
  virtual sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>
  GetResearchObjectsProvider() = 0;
  virtual sgutil::TMngPointer<ure::ILibrary> GetLibrary() = 0;
  virtual sgutil::TMngPointer<fenk::IDocument> GetDocument() = 0;
  // Empty for a document without index.
  virtual sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() = 0;
  virtual sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDocumentStyleInfo() = 0;
  virtual sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo>
  GetPublicationReferenceFormatInfo() = 0;
  // The shown publication's multimedia; empty for generated documents.
  virtual sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() = 0;
  virtual sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier> GetCaptionSupplier() = 0;
  // Links laid over the document's own; may be empty.
  virtual sgutil::TMngPointer<fenk::ITextLinkProvider> GetTextLinkProvider() = 0;
  // A copy: changing it changes nothing here.
  virtual ure::CPublicationCitationInfo GetCitationInfo() = 0;
  // The range selected once shown; the caller clamps it to the text.
  virtual int32_t GetSelectionStart() = 0;
  virtual int32_t GetSelectionEnd() = 0;
  // Brought into view first; -1: scroll to the selection's end.
  virtual int32_t GetStartPosition() = 0;
  // -1 for a generated document.
  virtual int32_t GetDocumentId() = 0;
  // Placed before copied text of [start, end).
  virtual fenk::CFENKString GetCaption(int32_t start, int32_t end) = 0;
  // Stands for the content where no range citation can be formed.
  virtual fenk::CFENKString GetDefaultCaption() = 0;
  // Base of the file name proposed when the selection is saved as audio.
  virtual fenk::CFENKString GetFileNameBase() = 0;
  virtual fenk::CFENKString GetTitle() = 0;
  virtual fenk::CFENKString GetRangeCitation(int32_t start, int32_t end) = 0;
  // The same citation with the title part first.
  virtual fenk::CFENKString GetRangeCitationWithTitle(int32_t start, int32_t end) = 0;
  // Decorates a browser just made: graphic adornments go into the model,
  // link listeners register with the controller and pass their events on
  // to the browser's listener. None of them is owned; they outlive the
  // provider's use of them.
  virtual void AttachToBrowser(fenk::IBrowserModel* adornments, fenk::IBrowserView* view,
                               fenk::IBrowserController* linkEvents,
                               fenk::ITextLinkEventListener* browserListener,
                               IResearchDocumentOpenHandler* openHandler) = 0;
  // The model the browser uses: the default one or a wrapper of it.
  virtual sgutil::TMngPointer<fenk::IBrowserModel> CreateBrowserModel(
      const sgutil::TMngPointer<fenk::IBrowserModel>& defaultModel) = 0;
};

// The provider of the input, empty when no provider takes it. The input is
// not owned and must outlive the provider. Failures of the library and of
// building a generated document pass.
sgutil::TMngPointer<IResearchBrowserContentProvider> CreateResearchBrowserContentProvider(
    appframework::IEditorInput* input);

// The caption's opening and closing texts (the framework bundle's
// "CAPTION_PREFIX" and "CAPTION_SUFFIX") in FENK codes of the language;
// empty when the bundle has none.
void GetCaptionAffixes(uint16_t language, fenk::CFENKString& prefix, fenk::CFENKString& suffix);

// A copy of the text with the second attribute (bold) on its whole length.
fenk::CFENKString ApplyTitleAttributes(const fenk::CFENKString& text);

}  // namespace ureappframework
