#pragma once
// The FENK document: what every reader of a FENK document goes through
// (publication, indexed and browser documents, generated documents). It
// adds no storage of its own: it reads the text of a document stream
// (fenkbase/document/documentstream.h), its properties from the stream's edit
// history and language, and answers questions about text units from the
// stream's paragraph table or, where the document has none, from a text
// tokenizer (fenkbase/document/documenttexttokenizer.h).
//
// Positions that cross IDocument are byte offsets into the text (a code
// is two bytes, little-endian); lengths are in bytes unless an operation
// says codes. Other document classes keep the operations' order and these
// conventions.
//
// A document, its stream and its tokenizer are used by one thread at a
// time.

#include <cstdint>
#include <memory>

#include "fenkbase/document/idocumentstream.h"
#include "fenkbase/document/modificationinfo.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class CDocumentTextTokenizer;

// The edit history or language of the document cannot be read: the
// edit history's own text, or "The document properties data is invalid."
SG_DECLARE_EXCEPTION(CDocumentPropertiesInvalidException, sgutil::CFormatException);

// The properties of a document. String results are copies.
class IDocumentProperties {
 public:
  virtual ~IDocumentProperties() = default;

  // The title without its markers (fenk::CleanDocumentTitle).
  virtual CFENKString GetTitle() const = 0;
  virtual CFENKString GetMarkedTitle() const = 0;
  // Whether the title and the marked title have as many codes.
  virtual bool IsTitleUnmarked() const = 0;
  virtual CFENKString GetDescription() const = 0;
  virtual CFENKString GetStatus() const = 0;
  virtual CFENKString GetWriter() const = 0;
  virtual CFENKString GetRewriter() const = 0;
  virtual CFENKString GetSecretary() const = 0;
  virtual bool IsReadOnly() const = 0;
  virtual uint16_t GetLanguage() const = 0;
  virtual CModificationInfo GetModificationInfo() const = 0;
  virtual CFENKString GetContentID() const = 0;
  virtual CFENKString GetFileID() const = 0;
};

// A value: nothing changes it once it is made.
class CDocumentProperties : public IDocumentProperties {
 public:
  // Empty texts, not read-only, language 0, the nil modification info.
  CDocumentProperties() = default;
  // A copy of the other's values.
  explicit CDocumentProperties(const IDocumentProperties& other);
  // The title is derived from the marked title.
  CDocumentProperties(const CFENKString& markedTitle, const CFENKString& description,
                      const CFENKString& status, const CFENKString& writer,
                      const CFENKString& rewriter, const CFENKString& secretary,
                      const CFENKString& contentId, const CFENKString& fileId, bool readOnly,
                      uint16_t language, const CModificationInfo& modificationInfo);

  CFENKString GetTitle() const override { return m_title; }
  CFENKString GetMarkedTitle() const override { return m_markedTitle; }
  bool IsTitleUnmarked() const override { return m_title.size() == m_markedTitle.size(); }
  CFENKString GetDescription() const override { return m_description; }
  CFENKString GetStatus() const override { return m_status; }
  CFENKString GetWriter() const override { return m_writer; }
  CFENKString GetRewriter() const override { return m_rewriter; }
  CFENKString GetSecretary() const override { return m_secretary; }
  bool IsReadOnly() const override { return m_readOnly; }
  uint16_t GetLanguage() const override { return m_language; }
  CModificationInfo GetModificationInfo() const override { return m_modificationInfo; }
  CFENKString GetContentID() const override { return m_contentId; }
  CFENKString GetFileID() const override { return m_fileId; }

 private:
  CFENKString m_title;
  CFENKString m_markedTitle;
  CFENKString m_description;
  CFENKString m_status;
  CFENKString m_writer;
  CFENKString m_rewriter;
  CFENKString m_secretary;
  CFENKString m_contentId;
  CFENKString m_fileId;
  bool m_readOnly = false;
  uint16_t m_language = 0;
  CModificationInfo m_modificationInfo;
};

class IDocument {
 public:
  virtual ~IDocument() = default;

  // The document's properties, owned by the document and valid until the
  // next SetProperties or the document's end.
  virtual IDocumentProperties* GetProperties() = 0;
  // Writes the properties into the document (pending until its stream is
  // flushed).
  virtual void SetProperties(const IDocumentProperties& properties) = 0;
  virtual uint32_t GetTextLength() = 0;
  // Up to count codes (or bytes) from the byte position; fewer near the end
  // of the text, an odd last byte not counted as a code. A position past
  // the text throws sgutil::CStreamSeekOutOfBoundsException.
  virtual uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) = 0;
  virtual uint32_t ReadBytes(void* buffer, uint32_t count, uint32_t position) = 0;
  // The character that ends at, or starts at, the position.
  virtual bool GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                    char16_t& lastCode) = 0;
  virtual bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                char16_t& lastCode) = 0;
  virtual int GetParagraphStyle(uint32_t position) = 0;
  virtual uint32_t GetBlockStart(uint32_t position) = 0;
  virtual uint32_t GetBlockEnd(uint32_t position) = 0;
  virtual uint32_t GetParagraphStart(uint32_t position) = 0;
  virtual uint32_t GetParagraphEnd(uint32_t position) = 0;
  virtual uint32_t GetSentenceStart(uint32_t position) = 0;
  virtual uint32_t GetSentenceEnd(uint32_t position) = 0;
  virtual uint32_t GetPageStart(uint32_t position) = 0;
  virtual uint32_t GetPageEnd(uint32_t position) = 0;
};

class CDocument : public IDocument {
 public:
  // Over a shared stream, or over a borrowed one that the caller keeps
  // alive for the document's life.
  explicit CDocument(const sgutil::TMngPointer<IDocumentStream>& stream);
  explicit CDocument(IDocumentStream* stream);
  // Releases the properties and the tokenizer, then the stream's reference.
  ~CDocument() override;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  // Read once from the edit history and the stream's language, then kept.
  // Failures throw CDocumentPropertiesInvalidException and keep nothing.
  IDocumentProperties* GetProperties() override;
  // Checks first that the languages information knows the language
  // (CInvalidLanguageIndexException otherwise, nothing written), then
  // writes the language into area 34 and the language's symbol, the marked
  // title and the other texts into the edit history.
  void SetProperties(const IDocumentProperties& properties) override;
  uint32_t GetTextLength() override;
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override;
  uint32_t ReadBytes(void* buffer, uint32_t count, uint32_t position) override;
  bool GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                            char16_t& lastCode) override;
  bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                        char16_t& lastCode) override;
  // The paragraph operations answer from the stream's paragraph table
  // (area 0) when it has paragraphs, and throw its exception for a
  // position in none; otherwise from the tokenizer.
  int GetParagraphStyle(uint32_t position) override;
  uint32_t GetBlockStart(uint32_t position) override;
  uint32_t GetBlockEnd(uint32_t position) override;
  uint32_t GetParagraphStart(uint32_t position) override;
  uint32_t GetParagraphEnd(uint32_t position) override;
  uint32_t GetSentenceStart(uint32_t position) override;
  uint32_t GetSentenceEnd(uint32_t position) override;
  uint32_t GetPageStart(uint32_t position) override;
  uint32_t GetPageEnd(uint32_t position) override;

 private:
  // Made on first use for the stream's language at that moment, and kept.
  CDocumentTextTokenizer& Tokenizer();

  sgutil::TMngPointer<IDocumentStream> m_streamOwner;
  IDocumentStream* m_stream;
  std::unique_ptr<CDocumentProperties> m_properties;
  std::unique_ptr<CDocumentTextTokenizer> m_tokenizer;
};

// A stored title without its markers: the text from a 0xFBE4 that starts
// no number on is cut off; then 0xFBA0 and 0xFBA1, and 0xFBE4 and 0xFBE5
// with the digit codes 0xFA34 to 0xFA3D right after them, are removed.
CFENKString CleanDocumentTitle(const CFENKString& markedTitle);

}  // namespace fenk
