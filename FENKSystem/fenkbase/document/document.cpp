/*
 * Serves a document's text, properties and text units from one document stream. Text reads go
 * straight to the stream, while the properties are gathered from its edit history on first request
 * and cached until SetProperties drops them. Paragraph questions go to the stream's paragraph
 * table, or to the tokenizer when that table is empty; characters, blocks, sentences and pages go
 * to the tokenizer, which is made on first use. Titles are stored with marker codes, and
 * CleanDocumentTitle derives the plain title when properties are built from a marked one.
 */
#include "fenkbase/document/document.h"

#include <algorithm>
#include <bit>

#include "fenkbase/document/documentehistory.h"
#include "fenkbase/document/documenteparagraph.h"
#include "fenkbase/document/documenttexttokenizer.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "sgutil/streams/streamposition.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CDocumentPropertiesInvalidException, sgutil::CFormatException,
                    u"The document properties data is invalid.");

namespace {

constexpr char16_t kNumberMarkCode = 0xFBE4;
constexpr char16_t kSecondNumberMarkCode = 0xFBE5;
constexpr char16_t kMarkedPartStartCode = 0xFBA0;
constexpr char16_t kMarkedPartEndCode = 0xFBA1;
// The ten digit codes are consecutive and zero comes last, so these two constants are the ends of
// the range that IsDigitCode tests.
constexpr char16_t kFirstDigitCode = 0xFA34;
constexpr char16_t kZeroDigitCode = 0xFA3D;

bool IsDigitCode(char16_t code) { return code >= kFirstDigitCode && code <= kZeroDigitCode; }

}  // namespace

// Takes the other object's clean title as it is instead of deriving it again, so the copy agrees
// with whatever that implementation returned.
CDocumentProperties::CDocumentProperties(const IDocumentProperties& other)
    : m_title(other.GetTitle()),
      m_markedTitle(other.GetMarkedTitle()),
      m_description(other.GetDescription()),
      m_status(other.GetStatus()),
      m_writer(other.GetWriter()),
      m_rewriter(other.GetRewriter()),
      m_secretary(other.GetSecretary()),
      m_contentId(other.GetContentID()),
      m_fileId(other.GetFileID()),
      m_readOnly(other.IsReadOnly()),
      m_language(other.GetLanguage()),
      m_modificationInfo(other.GetModificationInfo()) {}

// The cleaning is fed from the parameter, not from m_markedTitle, because m_title is declared
// first and so initialised before m_markedTitle exists.
CDocumentProperties::CDocumentProperties(const CFENKString& markedTitle,
                                         const CFENKString& description, const CFENKString& status,
                                         const CFENKString& writer, const CFENKString& rewriter,
                                         const CFENKString& secretary, const CFENKString& contentId,
                                         const CFENKString& fileId, bool readOnly,
                                         uint16_t language,
                                         const CModificationInfo& modificationInfo)
    : m_title(CleanDocumentTitle(markedTitle)),
      m_markedTitle(markedTitle),
      m_description(description),
      m_status(status),
      m_writer(writer),
      m_rewriter(rewriter),
      m_secretary(secretary),
      m_contentId(contentId),
      m_fileId(fileId),
      m_readOnly(readOnly),
      m_language(language),
      m_modificationInfo(modificationInfo) {}

// The owner member only holds the reference; the methods work through the raw m_stream. The other
// constructor leaves the owner empty, so the same code serves a borrowed stream.
CDocument::CDocument(const sgutil::TMngPointer<IDocumentStream>& stream)
    : m_streamOwner(stream), m_stream(stream.Get()) {}

CDocument::CDocument(IDocumentStream* stream) : m_stream(stream) {}

// The tokenizer was given a reference to the stream, so it goes before m_streamOwner lets go of
// it. The destructor must also stay in this file, where CDocumentTextTokenizer is a complete type
// that unique_ptr can delete.
CDocument::~CDocument() {
  m_properties.reset();
  m_tokenizer.reset();
}

IDocumentProperties* CDocument::GetProperties() {
  if (m_properties) return m_properties.get();
  try {
    IDocumentEHistory& history = m_stream->GetEditHistory();
    // Each value is read into a local first, so a failure part way leaves m_properties empty and
    // the next call tries again.
    const CFENKString fileId = history.GetFileID();
    const CFENKString contentId = history.GetContentID();
    const CFENKString secretary = history.GetSecretary();
    const CFENKString rewriter = history.GetRewriter();
    const CFENKString writer = history.GetWriter();
    const CFENKString status = history.GetStatus();
    const CFENKString description = history.GetDescription();
    // The history holds the title with its markers; the properties constructor derives the clean
    // one from it.
    const CFENKString title = history.GetTitle();
    const uint16_t language = m_stream->GetLanguage();
    const bool readOnly = history.IsReadOnly();
    // The modification info does not come from the stream: the properties get a default one.
    m_properties = std::make_unique<CDocumentProperties>(title, description, status, writer,
                                                         rewriter, secretary, contentId, fileId,
                                                         readOnly, language, CModificationInfo());
  } catch (const CDocumentEHistoryInvalidException& invalid) {
    // The edit history's own text, without the header of its kind.
    SG_THROW(CDocumentPropertiesInvalidException, invalid.sgutil::CException::GetMessage());
  } catch (const sgutil::CException&) {
    // Other sgutil errors get the exception's default text, so callers meet one exception type for
    // unreadable properties.
    SG_THROW(CDocumentPropertiesInvalidException);
  }
  return m_properties.get();
}

void CDocument::SetProperties(const IDocumentProperties& properties) {
  m_properties.reset();
  IDocumentEHistory& history = m_stream->GetEditHistory();
  // The language is checked, and its symbol made, before anything is
  // written, so that an unknown language leaves the document as it was.
  const uint16_t language = properties.GetLanguage();
  const sgutil::TMngPointer<ILanguage> languageObject =
      CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(language);
  if (languageObject == nullptr) {
    SG_THROW(CInvalidLanguageIndexException, kInvalidLanguageIndexText);
  }
  const CFENKString symbol = languageObject->GetFENKSymbol();

  // The language is kept twice, as an index in the stream and as a symbol in the history, so both
  // are written together.
  m_stream->SetLanguage(language);
  history.SetLanguageSymbol(symbol);
  history.SetDescription(properties.GetDescription());
  history.SetSecretary(properties.GetSecretary());
  history.SetRewriter(properties.GetRewriter());
  history.SetStatus(properties.GetStatus());
  history.SetWriter(properties.GetWriter());
  // Only the marked title is written. The clean one has lost its markers and can be derived again
  // on reading.
  history.SetTitle(properties.GetMarkedTitle());
  history.SetReadOnly(properties.IsReadOnly());
  history.SetContentID(properties.GetContentID());
  history.SetFileID(properties.GetFileID());
}

uint32_t CDocument::GetTextLength() { return m_stream->GetLength(); }

uint32_t CDocument::ReadText(char16_t* buffer, uint32_t count, uint32_t position) {
  // The seek comes first because it throws for a position past the text; after it, the length
  // minus the position below cannot drop under zero. With a text of 10 bytes, position 6 and count
  // 5, the smaller of 10 and 4 gives 4 bytes, so 2 codes.
  sgutil::SeekToPosition(*m_stream, position);
  // Never more than the text holds, so that count × 2 cannot wrap.
  const uint32_t bytes = static_cast<uint32_t>(
      std::min<uint64_t>(uint64_t{count} * 2, m_stream->GetLength() - position));
  // An odd last byte is still copied into the buffer, which has room for it, but the division
  // leaves it out of the count.
  const uint32_t codes = m_stream->Read(buffer, bytes) / 2;
  // The text's codes are little-endian.
  if constexpr (std::endian::native == std::endian::big) {
    for (uint32_t i = 0; i < codes; ++i) {
      buffer[i] = static_cast<char16_t>((buffer[i] >> 8) | (buffer[i] << 8));
    }
  }
  return codes;
}

uint32_t CDocument::ReadBytes(void* buffer, uint32_t count, uint32_t position) {
  sgutil::SeekToPosition(*m_stream, position);
  return m_stream->Read(buffer, count);
}

// Callers must come through here and not touch m_tokenizer, which is null until the first question
// that needs it.
CDocumentTextTokenizer& CDocument::Tokenizer() {
  if (!m_tokenizer) {
    m_tokenizer = std::make_unique<CDocumentTextTokenizer>(*m_stream, m_stream->GetLanguage());
  }
  return *m_tokenizer;
}

bool CDocument::GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                     char16_t& lastCode) {
  return Tokenizer().GetPreviousCharacter(position, start, end, lastCode);
}

bool CDocument::GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                 char16_t& lastCode) {
  return Tokenizer().GetNextCharacter(position, start, end, lastCode);
}

int CDocument::GetParagraphStyle(uint32_t position) {
  IDocumentEParagraph& paragraphs = m_stream->GetParagraphsOfArea0();
  if (paragraphs.GetParagraphCount() == 0) return Tokenizer().GetParagraphStyle(position);
  return paragraphs.GetParagraphStyle(paragraphs.FindParagraph(position));
}

uint32_t CDocument::GetParagraphStart(uint32_t position) {
  IDocumentEParagraph& paragraphs = m_stream->GetParagraphsOfArea0();
  if (paragraphs.GetParagraphCount() == 0) return Tokenizer().GetParagraphStart(position);
  return paragraphs.GetParagraphStart(paragraphs.FindParagraph(position));
}

// The table counts a paragraph's length in codes, hence the doubling: a paragraph that starts at
// byte 40 with 15 codes ends at byte 70, just after its last code.
uint32_t CDocument::GetParagraphEnd(uint32_t position) {
  IDocumentEParagraph& paragraphs = m_stream->GetParagraphsOfArea0();
  if (paragraphs.GetParagraphCount() == 0) return Tokenizer().GetParagraphEnd(position);
  const uint32_t index = paragraphs.FindParagraph(position);
  return paragraphs.GetParagraphStart(index) + 2 * uint32_t{paragraphs.GetParagraphLength(index)};
}

// These go to the tokenizer even when the paragraph table has entries.
uint32_t CDocument::GetBlockStart(uint32_t position) { return Tokenizer().GetBlockStart(position); }
uint32_t CDocument::GetBlockEnd(uint32_t position) { return Tokenizer().GetBlockEnd(position); }
uint32_t CDocument::GetSentenceStart(uint32_t position) {
  return Tokenizer().GetSentenceStart(position);
}
uint32_t CDocument::GetSentenceEnd(uint32_t position) {
  return Tokenizer().GetSentenceEnd(position);
}
uint32_t CDocument::GetPageStart(uint32_t position) { return Tokenizer().GetPageStart(position); }
uint32_t CDocument::GetPageEnd(uint32_t position) { return Tokenizer().GetPageEnd(position); }

// Works in two passes: the first finds where the title is cut off, the second removes the markers
// from what is left. An empty title passes through both untouched.
CFENKString CleanDocumentTitle(const CFENKString& markedTitle) {
  // A number mark before anything but a number (or before a number that
  // starts with 0) cuts the title off there; the last code is no cut point.
  std::size_t length = markedTitle.size();
  for (std::size_t i = 0; i + 1 < markedTitle.size(); ++i) {
    const char16_t next = markedTitle[i + 1];
    // The test looks at the codes as stored, so a number mark followed by a marked-part code cuts
    // the title too, even if a digit comes next. The second number mark never cuts.
    if (markedTitle[i] == kNumberMarkCode && (next == kZeroDigitCode || !IsDigitCode(next))) {
      length = i;
      break;
    }
  }
  // From the last code to the first, so that a marker meets its digits
  // after the marked-part codes between them are gone.
  CFENKString title = markedTitle.substr(0, length);
  // Erasing at i moves only codes that were already visited, so the indexes still to come stay
  // valid.
  for (std::size_t i = title.size(); i-- > 0;) {
    const char16_t code = title[i];
    if (code == kMarkedPartStartCode || code == kMarkedPartEndCode) {
      title.erase(i, 1);
    } else if (code == kNumberMarkCode || code == kSecondNumberMarkCode) {
      // For example, 0xFBE4 0xFA34 0xFBA0 0xFA35 loses 0xFBA0 first; the mark then finds two
      // digits side by side and all three go. A mark without digits is removed alone.
      std::size_t end = i + 1;
      while (end < title.size() && IsDigitCode(title[end])) ++end;
      title.erase(i, end - i);
    }
  }
  return title;
}

}  // namespace fenk
