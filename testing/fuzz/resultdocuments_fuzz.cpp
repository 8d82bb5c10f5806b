// The research area's generated documents over outside data: a help
// publication whose documents, titles and chapter tables come from the
// input (chapters anywhere, of any length), and the citations document's
// text, composed, opened through the composite reader, and every link of
// it followed: each must name a help document and lie inside its text.
// Then random visited-link operations, checked to leave the list sorted
// and disjoint. Only the system's exception may leave; nothing may read
// outside a buffer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/documents/biblecitationdatafieldprovider.h"
#include "app/documents/datafieldtexts.h"
#include "app/documents/helpdatafieldprovider.h"
#include "app/documents/linkrangelist.h"
#include "compositefixtures/compositefixtures.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenkbrowser/model/textlink.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"
#include "ureappframework/composite/compositedocumentindex.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"

namespace {

using namespace ureappframework;

// Turns one input into three exercises that draw in turn from a single shared reader, so bytes
// used by one shift what the next sees. The help exercise fills an in-memory publication, composes
// its table of contents into a memory stream, reopens that stream and checks each link target
// against the same publication. The citations exercise composes free text with an empty citation
// list. The last spends the remaining bytes on range-list operations. A broken expectation aborts,
// which libFuzzer reports as a crash.
class CInput {
 public:
  CInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool More() const { return m_position < m_size; }
  // Reads big-endian and supplies zeros past the end, so callers need no length checks: with only
  // 0x12 left, Next(2) gives 0x1200. The position advances even then, and More() stays false.
  uint32_t Next(uint32_t bytes) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < bytes; ++i) {
      value = (value << 8) | (m_position < m_size ? m_data[m_position] : 0);
      ++m_position;
    }
    return value;
  }
  // The first byte sets the length, reduced modulo most + 1: for Codes(8), a byte of 20 gives 20 %
  // 9 = 2 codes, five bytes consumed in all.
  std::u16string Codes(uint32_t most) {
    std::u16string codes(Next(1) % (most + 1), u'\0');
    for (char16_t& c : codes) c = static_cast<char16_t>(Next(2));
    return codes;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_position = 0;
};

class CFuzzIndex : public compositefixtures::CMemoryIndex {
 public:
  CFuzzIndex(int32_t id, std::vector<std::pair<int32_t, int32_t>> chapters)
      : CMemoryIndex([id] {
          compositefixtures::SIndexData data;
          data.documentId = id;
          return data;
        }()),
        m_chapters(std::move(chapters)) {}
  bool HasChapters() override { return !m_chapters.empty(); }
  uint32_t GetChapterCount() override { return static_cast<uint32_t>(m_chapters.size()); }
  // at() throws std::out_of_range on a bad index; the entry point catches only the system's
  // exception, so a caller overrunning the chapter count ends the run as a finding.
  void GetChapter(CChapterInfo& chapter, uint32_t index) override {
    const auto& [start, length] = m_chapters.at(index);
    chapter = CChapterInfo(0, 0, 0, 0, start, length, 0, 0, 0, 0);
  }

 private:
  std::vector<std::pair<int32_t, int32_t>> m_chapters;
};

class CFuzzPublication : public compositefixtures::CMemoryPublication {
 public:
  // Its size is the document count, so each title needs a matching entry in the documents map
  // under the same number.
  std::vector<fenk::CFENKString> titles;
  uint32_t GetDocumentCount() override { return static_cast<uint32_t>(titles.size()); }
  void GetDocumentTitle(uint32_t document, fenk::CFENKString& title) override {
    title = titles.at(document);
  }
};

sgutil::TMngPointer<CCompositeDocumentStream> NewStream() {
  sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  fenk::WriteEmptyFENKDocument(*storage, 80, 0);
  return sgutil::TMngPointer<CCompositeDocumentStream>(
      new CCompositeDocumentStream(storage, 512, true, 0));
}

void ComposeHelp(CInput& input) {
  sgutil::TMngPointer<CFuzzPublication> help(new CFuzzPublication);
  const uint32_t documents = input.Next(1) % 6;
  for (uint32_t d = 0; d < documents; ++d) {
    help->titles.push_back(input.Codes(8));
    help->documents[d].Reset(new compositefixtures::CMemoryDocument(input.Codes(40)));
    // A document may have no index at all, which differs from an index with zero chapters, the
    // case when the count drawn below is 0.
    if (input.Next(1) % 5 == 0) continue;
    std::vector<std::pair<int32_t, int32_t>> chapters(input.Next(1) % 5);
    for (auto& [start, length] : chapters) {
      // The full 32 bits are kept, so starts and lengths can be negative or far past the text: FF
      // FF FF FF becomes -1.
      start = static_cast<int32_t>(input.Next(4));
      length = static_cast<int32_t>(input.Next(4));
    }
    help->indexes[d].Reset(new CFuzzIndex(static_cast<int32_t>(d), std::move(chapters)));
  }
  const auto stream = NewStream();
  {
    // This scope destroys the builder and provider before the stream is reopened for reading.
    CCompositeIndexedDocumentBuilder builder(stream);
    // The 4 and 1 given here must come back as publication and collection in every link target
    // below.
    CHelpDataFieldProvider provider(help, 4, 1);
    provider.ProvideDataField(datafieldtexts::BodyFieldName(), builder);
    builder.WriteTableOfContents();
    // Every entry lies inside the text written, in order.
    int32_t last = -1;
    for (const auto& entry : provider.GetEntryPositions()) {
      // Positions must strictly increase; last begins at -1 so that a first entry at 0 passes,
      // while two entries at one position abort.
      if (entry.position <= last || entry.position >= static_cast<int32_t>(builder.GetTextEnd()) ||
          entry.kind != 0) {
        std::abort();
      }
      last = entry.position;
    }
  }
  sgutil::TMngPointer<compositefixtures::CFakeResearchConfiguration> configuration(
      new compositefixtures::CFakeResearchConfiguration);
  sgutil::TMngPointer<fenk::IDocument> document;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  if (!OpenCompositeIndexedDocument(configuration, stream, ure::CResearchDocumentProperties(),
                                    document, index, nullptr, 1) ||
      index == nullptr) {
    return;
  }
  std::vector<ure::CDocumentIndexPublicationCitationInfo> links;
  index->GetPublicationCitations(0, static_cast<int32_t>(document->GetTextLength()), false, links);
  for (const auto& link : links) {
    for (const ure::CDocumentTextReference& target : link.GetTextReferences()) {
      if (target.GetPublication() != 4 || target.GetCollection() != 1) std::abort();
      // find() keeps an unknown document number from being added to the map as an empty entry.
      const auto found = help->documents.find(static_cast<uint32_t>(target.GetDocument()));
      if (found == help->documents.end()) std::abort();
      const uint32_t length = found->second->GetTextLength();
      const int32_t start = target.GetTextStart();
      const int32_t size = target.GetTextLength();
      // -1: the whole document.
      if (start < 0 || static_cast<uint32_t>(start) > length) std::abort();
      // Start is already known to be at most length, so the subtraction cannot wrap: with length
      // 10 and start 6, sizes 0 to 4 pass.
      if (size != -1 &&
          (size < 0 || static_cast<uint32_t>(size) > length - static_cast<uint32_t>(start))) {
        std::abort();
      }
      std::u16string text(size == -1 ? length / 2 : static_cast<uint32_t>(size) / 2, u'\0');
      found->second->ReadText(text.data(), static_cast<uint32_t>(text.size()),
                              static_cast<uint32_t>(start));
    }
  }
}

// With no citations, the text alone must count as content, even when it is empty, and no citation
// starts may be reported.
void ComposeCitations(CInput& input) {
  const fenk::CFENKString text = input.Codes(30);
  const std::vector<fenk::CBibleCitation> none;
  const auto stream = NewStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  CBibleCitationDataFieldProvider provider(&none, {}, {}, &text,
                                           static_cast<int32_t>(input.Next(2)));
  provider.ProvideDataField(datafieldtexts::BodyFieldName(), builder);
  if (!provider.HasContent() || !provider.GetCitationStarts().empty()) std::abort();
}

void VisitLinks(CInput& input) {
  CLinkRangeList list;
  // Each round takes three bytes, the last one padded with zeros. Start may exceed end, and the
  // list must stay well formed even then.
  while (input.More()) {
    const uint32_t start = input.Next(1);
    const uint32_t end = input.Next(1);
    switch (input.Next(1) % 3) {
      case 0:
        list.Assign(fenk::CTextLink(start, end, 0, static_cast<uint8_t>(end % 3)));
        break;
      case 1:
        list.Subtract(start, end);
        break;
      default:
        (void)list.FindLastEndingAtOrBefore(start);
        break;
    }
    uint32_t lastEnd = 0;
    for (const auto& entry : list) {
      // Ranges are half-open and may touch: 2-5 followed by 5-9 passes, 2-5 followed by 4-9
      // aborts, as does an empty range.
      if (entry.start >= entry.end || entry.start < lastEnd) std::abort();
      lastEnd = entry.end;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CInput input(data, size);
  try {
    ComposeHelp(input);
    ComposeCitations(input);
  } catch (const sgutil::CException&) {
    // The system's own exception ends a composition.
  }
  // Runs even after a composition threw, on whatever bytes are left, and outside the try, so an
  // exception from the list is a finding.
  VisitLinks(input);
  return 0;
}
