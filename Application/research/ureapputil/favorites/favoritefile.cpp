#include "ureapputil/favorites/favoritefile.h"

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

#include "fenkbase/document/document.h"
#include "platform/desktop/shortcut.h"
#include "platform/files/fileoperations.h"
#include "platform/system/errors.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/streams/filestream.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ureapputil/collections/ureapputilexceptions.h"
#include "ureapputil/text/wordoffsets.h"

namespace ureapputil {

namespace favoriteanchors {

using favoriteformat::SAnchor;

constexpr char16_t kParagraphMark = 0xFB68;
constexpr char16_t kParagraphEndMark = 0xFB6A;

// Words end at separators and at the paragraph marks.
bool IsWordBoundary(char16_t code) {
  return IsWordOffsetBlank(code) || code == kParagraphMark || code == kParagraphEndMark;
}

// The document's codes for word alignment, read a block at a time around
// the positions asked for, so a document of any size is never copied
// whole. Positions are byte positions (two per code) inside the text.
class CFavoriteText {
 public:
  explicit CFavoriteText(fenk::IDocument& document)
      : m_document(document), m_length(document.GetTextLength() & ~uint32_t{1}) {}
  uint64_t Length() const { return m_length; }
  // The code at an even position below Length(); 0 where the document
  // gives less text than it claims.
  char16_t At(uint64_t position) {
    const uint64_t code = position / 2;
    if (code >= m_length / 2) return 0;
    if (code < m_first || code >= m_first + m_count) {
      m_first = code - code % kBlockCodes;
      const uint64_t want = std::min<uint64_t>(kBlockCodes, m_length / 2 - m_first);
      m_count =
          std::min<uint64_t>(want, m_document.ReadText(m_block.data(), static_cast<uint32_t>(want),
                                                       static_cast<uint32_t>(2 * m_first)));
      if (code >= m_first + m_count) return 0;
    }
    return m_block[static_cast<std::size_t>(code - m_first)];
  }
  // Even, and within [0, L − 2] (0 for an empty text).
  uint64_t Clamp(uint64_t position) const {
    if (Length() < 2) return 0;
    return std::min(position & ~uint64_t{1}, Length() - 2);
  }

 private:
  static constexpr uint64_t kBlockCodes = 1024;
  fenk::IDocument& m_document;
  uint64_t m_length;
  std::array<char16_t, kBlockCodes> m_block{};
  uint64_t m_first = 0;
  uint64_t m_count = 0;
};

// The word-aligned position: backward, the start of the word holding it;
// forward, just past the boundary that ends it.
uint64_t SnapToWord(CFavoriteText& text, uint64_t position, bool forward) {
  const uint64_t length = text.Length();
  if (length < 2) return 0;
  position = text.Clamp(position);
  uint64_t p = position >= 2 ? position - 2 : position;
  if (IsWordBoundary(text.At(p))) return position;
  if (!forward) {
    uint64_t result = p;
    while (p >= 2) {
      p -= 2;
      if (IsWordBoundary(text.At(p))) break;
      result = p;
    }
    return result;
  }
  if (p >= length - 2) return position;
  uint64_t result = position;
  while (p < length - 2) {
    p += 2;
    result = p;
    if (IsWordBoundary(text.At(p))) {
      result = p + 2;
      break;
    }
  }
  return std::min(result, length - 2);
}

// The anchor of a position: the index's paragraph that holds it, then the
// word starts and pad from that paragraph's start (from the text's start
// when the index knows no paragraph there).
SAnchor MeasureAnchor(fenk::IDocument& document, ure::IDocumentIndex& index, uint64_t position) {
  const uint32_t at = static_cast<uint32_t>(
      std::min<uint64_t>(position & ~uint64_t{1}, document.GetTextLength() & ~uint32_t{1}));
  SAnchor anchor;
  uint32_t paragraphStart = 0;
  ure::IDocumentIndex::CTextRange record;
  // The index takes and gives positions as 32-bit words; past 2^31 they
  // are the same bits read unsigned.
  if (index.FindParagraph(record, static_cast<int32_t>(at))) {
    anchor.paragraph = static_cast<uint32_t>(record.GetWord(0));
    paragraphStart = std::min(static_cast<uint32_t>(record.GetWord(1)) & ~uint32_t{1}, at);
  }
  CountWordStarts(document, paragraphStart, at, anchor.word, anchor.offset);
  return anchor;
}

// The position of an anchor: a place past the paragraph's last word stops
// at its end mark.
uint64_t LocateAnchor(fenk::IDocument& document, const SAnchor& anchor) {
  return PositionFromWordOffsets(document, anchor.paragraph, anchor.word, anchor.offset, true);
}

}  // namespace favoriteanchors

namespace {

using favoriteformat::kNoDocument;
using favoriteformat::kNoPosition;

constexpr uint16_t kSavedSelection = 0x01;
constexpr uint16_t kWriterBits = 0x0E;
constexpr uint16_t kHasModificationId = 0x10;

[[noreturn]] void ThrowUnknownDocument() {
  SG_THROW(sgutil::CLogicException, u"The library holds no indexed document of the favorite's id.");
}

// The hidden file beside the favorite that a rewrite goes to first.
std::u16string TemporaryPathFor(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
  return path.substr(0, nameStart) + u"." + path.substr(nameStart) + u".tmp";
}

// Writes the bytes to the temporary file, then moves it over the path in
// one step; on any failure the temporary file goes and the path is as it
// was.
void WriteFavoriteBytes(const std::u16string& linkOrPath, const std::string& bytes) {
  // A favorite reached through a symbolic link (a shortcut here) is
  // rewritten where it lies; replacing the link would leave the favorite
  // itself stale and the link gone.
  std::u16string path = linkOrPath;
  std::u16string target;
  if (platform::ResolveShortcut(linkOrPath, target)) path = target;
  const std::u16string temporary = TemporaryPathFor(path);
  try {
    sgutil::TFileStream<char> stream(
        temporary, sgutil::kFileStreamRead | sgutil::kFileStreamWrite | sgutil::kFileStreamCreate |
                       sgutil::kFileStreamNoReadSharing | sgutil::kFileStreamNoWriteSharing);
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Flush();
    stream.Close();
  } catch (...) {
    platform::DeleteFile(temporary);
    throw;
  }
  const uint32_t error = platform::MoveFileReplacing(temporary, path);
  if (error != platform::kErrorSuccess) {
    sgutil::CFileSystemLogicException failure(u"The favorite could not replace " + path + u".",
                                              SG_SOURCE_FILE, __LINE__);
    failure.SetNativeCause(sgutil::LastPlatformFailureCause());
    platform::DeleteFile(temporary);
    throw failure;
  }
}

sgutil::CUuid CurrentModificationId(fenk::IDocument& document) {
  fenk::IDocumentProperties* properties = document.GetProperties();
  return properties == nullptr ? sgutil::CUuid() : properties->GetModificationInfo().GetGuid();
}

}  // namespace

CFavoriteFile::CFavoriteFile() = default;

CFavoriteFile::CFavoriteFile(const std::u16string& path) {
  uint16_t language = 0;
  uint32_t documentId = 0;
  uint32_t start = 0;
  uint32_t length = 0;
  if (!Read(path, language, documentId, start, length)) {
    SG_THROW(CInvalidFavoriteFileException, u"Invalid File.");
  }
}

CFavoriteFile::~CFavoriteFile() = default;

bool CFavoriteFile::Read(const std::u16string& path, uint16_t& language, uint32_t& documentId,
                         uint32_t& start, uint32_t& length) {
  m_path = path;
  std::vector<uint8_t> bytes;
  {
    sgutil::TFileStream<char> stream(path, sgutil::kFileStreamRead |
                                               sgutil::kFileStreamNoReadSharing |
                                               sgutil::kFileStreamNoWriteSharing);
    bytes.resize(std::min<std::size_t>(stream.GetLength(), favoriteformat::kMaxReadSize));
    if (!bytes.empty())
      bytes.resize(stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  favoriteformat::SContents contents;
  if (favoriteformat::Parse(bytes, contents) != favoriteformat::EParse::kRead) return false;
  m_contents = std::move(contents);
  language = m_contents.language;
  documentId = m_contents.documentId;
  start = m_contents.selectionStart;
  length = m_contents.selectionLength;
  return true;
}

void CFavoriteFile::Create(const std::u16string& path, ure::ILibrary& library, uint16_t language,
                           uint32_t documentId, uint32_t start, uint32_t length,
                           const std::u16string& name) {
  m_path = path;
  m_contents = favoriteformat::SContents();
  m_contents.language = language;
  m_contents.documentId = documentId;
  m_contents.selectionStart = start;
  m_contents.selectionLength = length;

  ure::ILibrarian* librarian = library.GetLibrarian();
  ure::CDocumentReference reference;
  if (librarian == nullptr || documentId == kNoDocument ||
      !librarian->GetDocumentReference(documentId, reference)) {
    ThrowUnknownDocument();
  }
  sgutil::TMngPointer<ure::IPublication> publication;
  library.GetPublication(publication, static_cast<uint32_t>(reference.GetPublication()));
  const auto number = static_cast<uint32_t>(reference.GetDocument());
  if (publication == nullptr || !publication->HasDocumentIndex(number)) ThrowUnknownDocument();
  const sgutil::TMngPointer<fenk::IDocument> document = publication->GetDocument(number);
  const sgutil::TMngPointer<ure::IDocumentIndex> index = publication->GetDocumentIndex(number);
  if (document == nullptr || index == nullptr) ThrowUnknownDocument();

  m_contents.hasExtension = true;
  m_contents.hasAnchors = true;
  m_contents.anchorVersion = 1;
  m_contents.modificationId = CurrentModificationId(*document);
  m_contents.flags = kSavedSelection | kWriterBits;
  if (m_contents.modificationId.IsNotNil()) m_contents.flags |= kHasModificationId;
  m_contents.libraryText = library.GetInformationTitle();
  if (start != kNoPosition) {
    m_contents.startAnchor = favoriteanchors::MeasureAnchor(*document, *index, start);
    m_contents.endAnchor =
        favoriteanchors::MeasureAnchor(*document, *index, uint64_t{start} + length);
  }
  m_contents.name = name;
  WriteFavoriteBytes(path, favoriteformat::Serialize(m_contents));
}

void CFavoriteFile::Save() { WriteFavoriteBytes(m_path, favoriteformat::Serialize(m_contents)); }

bool CFavoriteFile::ResolveInLibrary(ure::ILibrary& library) {
  m_resolved = false;
  ure::ILibrarian* librarian = library.GetLibrarian();
  ure::CDocumentReference reference;
  if (m_contents.documentId != kNoDocument && librarian != nullptr &&
      librarian->GetDocumentReference(m_contents.documentId, reference)) {
    m_resolved = true;
    m_publicationIndex = reference.GetPublication();
    m_documentNumber = reference.GetDocument();
  }
  m_contents.libraryText = library.GetInformationTitle();
  return m_resolved;
}

bool CFavoriteFile::SelectionFitsText(fenk::IDocument& document) const {
  const uint32_t start = m_contents.selectionStart;
  if (start == kNoPosition) return true;
  const uint64_t length = document.GetTextLength();
  return start % 2 == 0 && m_contents.selectionLength % 2 == 0 && uint64_t{start} + 2 <= length &&
         uint64_t{start} + m_contents.selectionLength <= length;
}

bool CFavoriteFile::IsUpToDate(fenk::IDocument& document) {
  return (m_contents.flags & kHasModificationId) != 0 && m_contents.modificationId.IsNotNil() &&
         CurrentModificationId(document) == m_contents.modificationId;
}

void CFavoriteFile::Update(fenk::IDocument& document, ure::IDocumentIndex& index, bool save) {
  using favoriteanchors::LocateAnchor;
  using favoriteanchors::MeasureAnchor;
  using favoriteanchors::SnapToWord;
  // The file's claim to be up to date is trusted only for a place that
  // lies inside the text: a damaged or foreign file is re-anchored.
  if (IsUpToDate(document) && SelectionFitsText(document)) return;
  favoriteformat::SContents& c = m_contents;
  c.modificationId = CurrentModificationId(document);
  if (c.modificationId.IsNotNil()) {
    c.flags |= kHasModificationId;
  } else {
    c.flags &= static_cast<uint16_t>(~kHasModificationId);
  }
  const uint32_t oldStart = c.selectionStart;
  const uint32_t oldLength = c.selectionLength;
  favoriteanchors::CFavoriteText text(document);

  if (c.selectionStart == kNoPosition) {
    // A favorite without a place keeps none: the document opens unscrolled.
    c.selectionLength = 0;
    c.startAnchor = {};
    c.endAnchor = {};
    if (!c.hasAnchors) c.flags |= kWriterBits | kSavedSelection;
  } else if (!c.hasExtension || !c.hasAnchors) {
    // No anchors to go by (a header-only favorite, or one whose anchor
    // chunk is missing): the header's place, inside the text and on word
    // boundaries, is anchored anew.
    const uint64_t length = text.Length();
    uint64_t start = text.Clamp(c.selectionStart);
    uint64_t selection = c.selectionLength & ~uint32_t{1};
    if (length < 2) {
      selection = 0;
    } else if (start + selection >= length) {
      selection = length - start - 2;
    }
    start = SnapToWord(text, start, false);
    if (selection != 0) selection = SnapToWord(text, start + selection, true) - start;
    c.selectionStart = static_cast<uint32_t>(start);
    c.selectionLength = static_cast<uint32_t>(selection);
    c.flags |= kWriterBits;
    if (c.selectionStart == oldStart && c.selectionLength == oldLength) c.flags |= kSavedSelection;
    c.startAnchor = MeasureAnchor(document, index, start);
    c.endAnchor = MeasureAnchor(document, index, start + selection);
  } else {
    if (c.anchorVersion == 0 && c.selectionLength != 0) {
      const uint64_t s = SnapToWord(text, LocateAnchor(document, c.startAnchor), false);
      c.endAnchor = MeasureAnchor(document, index, SnapToWord(text, s + c.selectionLength, true));
    }
    const uint64_t s = LocateAnchor(document, c.startAnchor);
    const uint64_t e = std::max(s, LocateAnchor(document, c.endAnchor));
    const uint64_t s2 = SnapToWord(text, s, false);
    const uint64_t e2 = std::max(s2, SnapToWord(text, e, true));
    if (s2 != s || e2 != e || s != oldStart || e - s != oldLength) {
      c.selectionStart = static_cast<uint32_t>(s2);
      c.selectionLength = static_cast<uint32_t>(e2 - s2);
      c.startAnchor = MeasureAnchor(document, index, s2);
      c.endAnchor = MeasureAnchor(document, index, e2);
      c.flags &= static_cast<uint16_t>(~kSavedSelection);
    }
  }
  c.hasExtension = true;
  c.hasAnchors = true;
  c.anchorVersion = 1;
  if (!save) return;
  try {
    Save();
  } catch (const std::exception&) {
    // The favorite opens all the same; the file keeps its old anchors and
    // is re-anchored at the next opening.
  }
}

bool ReadFavoriteFileLanguage(const std::u16string& path, uint16_t& language) {
  try {
    CFavoriteFile favorite;
    uint32_t documentId = 0;
    uint32_t start = 0;
    uint32_t length = 0;
    return favorite.Read(path, language, documentId, start, length);
  } catch (...) {
    // A file that cannot be read has no language to tell.
    return false;
  }
}

}  // namespace ureapputil
