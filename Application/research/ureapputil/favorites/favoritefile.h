#pragma once
// CFavoriteFile: a favorites file (".sgfav", docs/formats/favorites-file.md)
// in memory: which document of the library, which stretch of its text, the
// library language, and anchors that find the stretch again after the
// document's text changed.
//
// A favorite is either read (the reading constructor) or made (the empty
// constructor, then Create). Before a read favorite is shown it is resolved
// in the current library (ResolveInLibrary) and brought up to date against
// its document (Update), which rewrites the file when the place moved or was
// anchored anew. No file is held open between calls.
//
// Every rewrite goes to a hidden temporary file beside the favorite that
// then replaces it in one step, so a failed write (a full disk, a folder
// that cannot be written) leaves the old file as it was and no temporary
// file behind. The file is outside data: a damaged one reads as far as it
// is whole (see Read), never past its end. One thread at a time.

#include <cstdint>
#include <string>

#include "ureapputil/favorites/internal/favoritefileformat.h"

namespace fenk {
class IDocument;
}
namespace ure {
class IDocumentIndex;
class ILibrary;
}  // namespace ure

namespace ureapputil {

class CFavoriteFile {
 public:
  // An empty favorite: no document, start 0, length 0, no extension.
  CFavoriteFile();
  // Reads the file; CInvalidFavoriteFileException "Invalid File." when it
  // is no favorites file, the file stream's exceptions when it cannot be
  // opened.
  explicit CFavoriteFile(const std::u16string& path);
  virtual ~CFavoriteFile();
  CFavoriteFile(const CFavoriteFile&) = delete;
  CFavoriteFile& operator=(const CFavoriteFile&) = delete;

  // Fills the favorite from the file. False for wrong magic, a version byte
  // other than 0 or a file shorter than the header; true otherwise, with
  // the header's values in the outputs. A chunk that the file's end cuts
  // short, or whose text size is odd, ends the chunk list: the chunks
  // before it are kept. Throws the file stream's exceptions when the file
  // cannot be opened or read.
  bool Read(const std::u16string& path, uint16_t& language, uint32_t& documentId, uint32_t& start,
            uint32_t& length);
  // Writes a new favorite at path (replacing a file there) with the header,
  // the anchors computed in the library's document, and "0NAM" for a
  // non-empty name (FENK codes). sgutil::CLogicException when the library
  // does not know the document id or the document has no index (nothing is
  // written); the file stream's and file layer's exceptions when writing
  // fails. On failure nothing at path changed.
  void Create(const std::u16string& path, ure::ILibrary& library, uint16_t language,
              uint32_t documentId, uint32_t start, uint32_t length, const std::u16string& name);
  // Rewrites the file at path from the favorite; exceptions as Create's.
  void Save();
  // Looks the document id up in the library; the library text is taken
  // from the library in every case.
  bool ResolveInLibrary(ure::ILibrary& library);
  // True when the anchors were computed on the document's current
  // modification id (not nil).
  bool IsUpToDate(fenk::IDocument& document);
  // Re-anchors the favorite in the document (nothing when it is up to
  // date) and, with save, rewrites the file; a failed rewrite is ignored
  // (the favorite in memory has its new values). A favorite without a
  // position keeps none.
  void Update(fenk::IDocument& document, ure::IDocumentIndex& index, bool save);

  uint16_t GetLanguage() const { return m_contents.language; }
  uint32_t GetDocumentId() const { return m_contents.documentId; }
  uint32_t GetSelectionStart() const { return m_contents.selectionStart; }
  uint32_t GetSelectionLength() const { return m_contents.selectionLength; }
  int32_t GetPublicationIndex() const { return m_publicationIndex; }
  int32_t GetDocumentNumber() const { return m_documentNumber; }
  bool IsResolved() const { return m_resolved; }

 private:
  // Whether the selection (when there is one) lies inside the document's
  // text on whole codes.
  bool SelectionFitsText(fenk::IDocument& document) const;

  std::u16string m_path;
  favoriteformat::SContents m_contents;
  int32_t m_publicationIndex = -1;
  int32_t m_documentNumber = -1;
  bool m_resolved = false;
};

// The language of a favorites file; false for anything that is not one and
// for every failure to read it. Never throws.
bool ReadFavoriteFileLanguage(const std::u16string& path, uint16_t& language);

}  // namespace ureapputil
