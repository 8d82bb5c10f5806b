/*
 * Writes a linked table of contents for a help publication into the body field of a composed
 * document. ProvideDataField writes the heading and then calls WriteDocument for each document
 * number in ascending order, so the builder's growing text is the state they share. WriteDocument
 * notes the builder's text end before each title it writes, which is how the entry positions come
 * to match the finished text. Without a publication not even the heading is written.
 */
#include "app/documents/helpdatafieldprovider.h"

#include <algorithm>

#include "app/documents/datafieldtexts.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/strings/plainfenktext.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ureformats/publication/documentreference.h"

namespace {

constexpr uint16_t kIdsHelpHeading = 32083;
constexpr char16_t kHeadingCode = 0xFAAD;
constexpr char16_t kChapterEntryCode = 0xFAA4;
// A link target of this length runs to the document's end (the link
// records hold a target's start and length).
constexpr uint32_t kWholeDocument = 0xFFFFFFFF;
// Longest chapter entry read from a paragraph: a heading, not a chapter's
// text, belongs in the list.
constexpr uint32_t kLongestEntryCodes = 1024;

fenk::CFENKString LineBreak() { return fenk::CFENKString(1, datafieldtexts::kLineBreak); }

}  // namespace

CHelpDataFieldProvider::CHelpDataFieldProvider(const sgutil::TMngPointer<ure::IPublication>& help,
                                               int32_t publicationNumber, uint32_t collectionId)
    : m_help(help), m_publicationNumber(publicationNumber), m_collectionId(collectionId) {}

CHelpDataFieldProvider::~CHelpDataFieldProvider() = default;

void CHelpDataFieldProvider::ProvideDataField(
    const fenk::CFENKString& fieldName,
    ureappframework::CCompositeIndexedDocumentBuilder& builder) {
  const uint16_t language = builder.GetLanguage();
  if (fieldName != datafieldtexts::BodyFieldName()) return;
  if (m_help == nullptr) return;
  const uint32_t count = m_help->GetDocumentCount();

  fenk::CFENKString heading = datafieldtexts::ResourceText(kIdsHelpHeading, language);
  // The bold range covers exactly the resource text, so it is set before the heading code goes in
  // front; counted from the whole line, the same offsets would be one code too early.
  fenk::TextAttributeStates states;
  states.start = 0;
  states.length = static_cast<uint32_t>(heading.size());
  states.attributeFB53 = 0;
  states.bold = 1;
  states.italic = states.underline = states.doubleUnderline = 0;
  states.strikeThrough = states.subscript = states.superscript = 0;
  heading.SetTextAttributes(states);
  fenk::CFENKString headingLine(1, kHeadingCode);
  headingLine += heading;
  headingLine += datafieldtexts::kLineBreak;
  builder.AppendText(language, headingLine);

  for (uint32_t number = 0; number < count; ++number) WriteDocument(builder, language, number);
}

void CHelpDataFieldProvider::WriteDocument(
    ureappframework::CCompositeIndexedDocumentBuilder& builder, uint16_t language,
    uint32_t number) {
  fenk::CFENKString title;
  m_help->GetDocumentTitle(number, title);
  const ure::CDocumentReference reference(static_cast<int32_t>(number), m_publicationNumber,
                                          m_collectionId);
  // A document without an index is no help page.
  if (!m_help->HasDocumentIndex(number)) return;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_help->GetDocumentIndex(number);
  int32_t documentId = -1;
  // Only the success of GetDocumentID counts here. The id is not used further, because the links
  // name the document by its number.
  if (index == nullptr || !index->GetDocumentID(documentId)) return;

  const uint32_t chapters = index->HasChapters() ? index->GetChapterCount() : 0;
  if (chapters == 0) {
    // The position has to be read before the title is appended, since appending moves the text
    // end.
    m_entryPositions.push_back({static_cast<int32_t>(builder.GetTextEnd()), 0});
    builder.AppendReferenceLinkText(language, reference, 0, kWholeDocument, title);
    builder.AppendText(language, LineBreak());
    return;
  }
  const sgutil::TMngPointer<fenk::IDocument> document = m_help->GetDocument(number);
  ure::IDocumentIndex::CChapterInfo first;
  index->GetChapter(first, 0);
  m_entryPositions.push_back({static_cast<int32_t>(builder.GetTextEnd()), 0});
  // When the first chapter starts at offset 0, its own link already leads to the document's
  // beginning, so the title is written as plain text. Otherwise the title is the link to the text
  // before that chapter.
  if (first.GetTextStart() != 0) {
    builder.AppendReferenceLinkText(language, reference, 0, kWholeDocument, title);
  } else {
    builder.AppendText(language, title);
  }
  builder.AppendText(language, LineBreak());
  // The title line is already written at this point, so a document whose text cannot be had still
  // appears, without its chapters.
  if (document == nullptr) return;

  const uint32_t textLength = document->GetTextLength();
  for (uint32_t k = 0; k < chapters; ++k) {
    ure::IDocumentIndex::CChapterInfo chapter;
    index->GetChapter(chapter, k);
    // The chapter table is a library file: a chapter outside the document
    // has no paragraph to name it.
    if (chapter.GetTextStart() < 0 || static_cast<uint32_t>(chapter.GetTextStart()) >= textLength ||
        chapter.GetTextLength() < 0) {
      continue;
    }
    const uint32_t at = static_cast<uint32_t>(chapter.GetTextStart());
    // The clamps keep start <= at and start <= end <= textLength whatever the paragraph lookup
    // answers, so the unsigned end - start below cannot wrap.
    const uint32_t start = std::min(document->GetParagraphStart(at), at);
    const uint32_t end = std::clamp(document->GetParagraphEnd(at), start, textLength);
    // Offsets count bytes and a code takes two: a paragraph from 200 to 260 gives 30 codes, while
    // one of 5000 bytes is cut from 2500 codes to 1024.
    const uint32_t codes = std::min((end - start) / 2, kLongestEntryCodes);
    fenk::CFENKString paragraph(codes, u'\0');
    // The buffer shrinks to the number of codes really read, so a short read leaves no trailing
    // zero codes in the entry.
    paragraph.resize(std::min<size_t>(document->ReadText(paragraph.data(), codes, start), codes));
    fenk::CFENKString entry(1, kChapterEntryCode);
    entry += fenk::ToPlainFENKText(paragraph);
    // The check above guarantees at < textLength, so the subtraction is at least 1. With a text of
    // 1000 bytes, a chapter at 900 claiming 300 is linked with length 100.
    const uint32_t length =
        std::min(static_cast<uint32_t>(chapter.GetTextLength()), textLength - at);
    builder.AppendReferenceLinkText(language, reference, at, length, entry);
    builder.AppendText(language, LineBreak());
  }
}
