/*
 * Opens a FENK document file that stands outside the library and offers it to the browser as
 * content. The constructor does the work in a fixed order: path from the input, file buffer,
 * header checks, document stream, language check, document, style. A failure before the style
 * leaves by exception, so a finished provider has a document, while the style may be empty. The
 * getters then hand out what was stored, or an empty answer for what this kind of content does not
 * offer.
 */
#include "researchbrowserplugin/pathbrowsercontentprovider.h"

#include <string>

#include "appframework/parts/ipatheditorinput.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/fenkheader.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkbrowser/model/browsermodel.h"
#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/streams/stream.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/researchresources.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/search/idocumentindex.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace researchbrowserplugin {

SG_DEFINE_EXCEPTION(CPathDocumentFormatException, sgutil::CFormatException,
                    u"The file is no FENK document.")

namespace {

using CFileDocumentStream = fenk::TDocumentStream<fenk::IDocumentStream>;

// A stream that keeps the file buffer it reads alive.
class CFileStream : public sgutil::TStream<char> {
 public:
  // Base classes are initialised before members, so the base takes the plain pointer while the
  // managed one is still whole; only then is it moved into m_buffer. The base is given no managed
  // reference, so m_buffer is what holds the buffer for as long as the stream lives.
  explicit CFileStream(sgutil::TMngPointer<sgutil::IStreamBuffer> buffer)
      : sgutil::TStream<char>(buffer.Get()), m_buffer(std::move(buffer)) {}

 private:
  sgutil::TMngPointer<sgutil::IStreamBuffer> m_buffer;
};

// Gives the different failures one exception type, the one the constructor promises for an
// unreadable document. Messages of lower-level errors are passed in as the reason and so are not
// lost.
[[noreturn]] void ThrowNotADocument(const std::u16string& path, const std::u16string& reason) {
  throw CPathDocumentFormatException(u"\"" + path + u"\" is no FENK document: " + reason,
                                     u"pathbrowsercontentprovider", __LINE__);
}

// One of the session's languages: the browser lays a text out by its
// language's script, and has no rules for any other.
bool IsKnownLanguage(uint16_t language) {
  // Language numbers count from 0: with 20 languages, 20 is refused before GetLanguage is asked
  // for it. A number inside the count is refused too when it has no language object.
  fenk::ILanguagesInfo* languages = fenk::CFENKSystemObjectsProvider::GetLanguagesInfo();
  return languages != nullptr && language < languages->GetLanguageCount() &&
         languages->GetLanguage(language) != nullptr;
}

}  // namespace

CPathBrowserContentProvider::CPathBrowserContentProvider(appframework::IWorkbenchPartSite* /*site*/,
                                                         appframework::IEditorInput* input) {
  // A null input ends in the same exception as an input without a path adapter.
  auto* pathInput = input != nullptr
                        ? static_cast<appframework::IPathEditorInput*>(
                              input->GetAdapter(typeid(appframework::IPathEditorInput)))
                        : nullptr;
  if (pathInput == nullptr) {
    throw sgutil::CException(u"The editor input names no file.", u"pathbrowsercontentprovider",
                             __LINE__);
  }
  m_path = pathInput->GetPath();
  const sgutil::TMngPointer<sgutil::IStreamBuffer> buffer(
      new sgutil::CFileStreamBuffer(m_path, sgutil::kFileStreamRead));
  const sgutil::TMngPointer<sgutil::TIStream<char>> file(new CFileStream(buffer));
  // The header is checked here, before any area is read: the document model
  // trusts a stream that opened.
  if (buffer->GetLength() < fenk::CFENKHeader::kSize) {
    const std::string bytes = std::to_string(buffer->GetLength());
    ThrowNotADocument(m_path, u"shorter than a document header (" +
                                  std::u16string(bytes.begin(), bytes.end()) + u" bytes)");
  }
  if (!fenk::CFENKHeader::IsFENKDocument(*file, 0)) ThrowNotADocument(m_path, u"no FENK signature");
  sgutil::TMngPointer<fenk::IDocumentStream> stream;
  // Only format errors become the exception for a bad document here; exceptions of other types
  // leave the constructor unchanged.
  try {
    stream.Reset(new CFileDocumentStream(file, CFileDocumentStream::kStandAloneAreaStart, true, 0));
  } catch (const sgutil::CFormatException& error) {
    ThrowNotADocument(m_path, error.GetMessage());
  }
  // The text is laid out and drawn by the rules of the document's
  // language: one the session does not have cannot be shown.
  uint16_t language = 0;
  // This catch is wider than the one above: any sgutil exception met while reading the language
  // counts as a bad document.
  try {
    language = stream->GetLanguage();
  } catch (const sgutil::CException& error) {
    ThrowNotADocument(m_path, error.GetMessage());
  }
  if (!IsKnownLanguage(language)) {
    const std::string number = std::to_string(language);
    ThrowNotADocument(m_path, u"unknown language " + std::u16string(number.begin(), number.end()));
  }
  // Made only once the language is accepted, so no document object ever exists for a refused file.
  m_document.Reset(new fenk::CDocument(stream));
  try {
    m_style = ure::GetDefaultResearchStyle();
  } catch (const sgutil::CException&) {
    // A unit without the research style: the document keeps its own styles.
    m_style.Reset();
  }
}

CPathBrowserContentProvider::~CPathBrowserContentProvider() = default;

// An empty pointer is the regular answer here and in the other getters without content, so callers
// must test the result before using it.
sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>
CPathBrowserContentProvider::GetResearchObjectsProvider() {
  return {};
}
sgutil::TMngPointer<ure::ILibrary> CPathBrowserContentProvider::GetLibrary() { return {}; }
sgutil::TMngPointer<fenk::IDocument> CPathBrowserContentProvider::GetDocument() {
  return m_document;
}
sgutil::TMngPointer<ure::IDocumentIndex> CPathBrowserContentProvider::GetDocumentIndex() {
  return {};
}
sgutil::TMngPointer<fenk::IDocumentStyleInfo> CPathBrowserContentProvider::GetDocumentStyleInfo() {
  return m_style;
}
sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo>
CPathBrowserContentProvider::GetPublicationReferenceFormatInfo() {
  return {};
}
sgutil::TMngPointer<ure::IMultimediaManager> CPathBrowserContentProvider::GetMultimediaManager() {
  return {};
}
sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier>
CPathBrowserContentProvider::GetCaptionSupplier() {
  return {};
}
sgutil::TMngPointer<fenk::ITextLinkProvider> CPathBrowserContentProvider::GetTextLinkProvider() {
  return {};
}

// Wraps the model the caller has already made instead of building another, so the default model
// remains the one underneath the adapter.
sgutil::TMngPointer<fenk::IBrowserModel> CPathBrowserContentProvider::CreateBrowserModel(
    const sgutil::TMngPointer<fenk::IBrowserModel>& defaultModel) {
  return sgutil::TMngPointer<fenk::IBrowserModel>(
      new fenk::CAdornmentDisabledBrowserModelAdapter(defaultModel));
}

}  // namespace researchbrowserplugin
