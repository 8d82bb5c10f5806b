// Any bytes as area 25 of a composite document: the table of contents is
// read, then the stream (holding a few codes of text) is opened as a
// composite document over a small library and read through. Bad data must
// end in the system's exception; no read may leave its buffer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "compositefixtures/compositefixtures.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"
#include "ureappframework/composite/compositedocumentindex.h"

namespace {

using namespace ureappframework;

// Tries the input as a table of contents in two ways: handed directly to its reader, and stored as
// an area of a stream that is then opened. The function here makes that stream for each input,
// from an empty FENK document, some text at its start and the input as the area. What opens is
// read from the start in overlapping pieces, up to a fixed limit. The configuration is made on the
// first run and shared by later ones.
sgutil::TMngPointer<CCompositeDocumentStream> TocFuzzStream(const std::string& area) {
  sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  fenk::WriteEmptyFENKDocument(*storage, 90, 0);
  sgutil::TMngPointer<CCompositeDocumentStream> stream(
      new CCompositeDocumentStream(storage, 512, true, 0));
  const std::u16string text(64, u'a');
  stream->Seek(0, sgutil::kSeekFromBegin);
  stream->Insert(text.data(), static_cast<uint32_t>(text.size() * 2));
  sgutil::TMemStream<char> bytes;
  bytes.Write(area.data(), static_cast<uint32_t>(area.size()));
  stream->ReplaceArea(bytes, 0, static_cast<uint32_t>(area.size()), kCompositeTocArea);
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::string area(reinterpret_cast<const char*>(data), size);
  // Pads to whole two-byte units: 5 bytes become 6. The limit above is even, so padding never
  // takes the area past 65536 bytes.
  if (area.size() % 2 != 0) area.push_back('\0');
  (void)ReadCompositeTableOfContents(area);

  static sgutil::TMngPointer<compositefixtures::CFakeResearchConfiguration> configuration = [] {
    sgutil::TMngPointer<compositefixtures::CFakeResearchConfiguration> made(
        new compositefixtures::CFakeResearchConfiguration);
    sgutil::TMngPointer<compositefixtures::CMemoryCollection> library(
        new compositefixtures::CMemoryCollection);
    compositefixtures::SIndexData data;
    data.documentId = 7;
    // The page ends at 4000, while the 3001 codes of document 7 take 6002 bytes, so its tail lies
    // on no page.
    data.pages = {{1, 0, 4000}};
    data.footnotes = {{100, 200, 20}};
    library->Add(
        0, 7, 0,
        sgutil::TMngPointer<fenk::IDocument>(
            new compositefixtures::CMemoryDocument(std::u16string(3000, u'b') + u"\xFB68")),
        sgutil::TMngPointer<ure::IDocumentIndex>(new compositefixtures::CMemoryIndex(data)));
    made->collections[1] = library;
    made->currentLibrary = 1;
    made->libraries = {1};
    return made;
  }();
  try {
    sgutil::TMngPointer<fenk::IDocument> document;
    sgutil::TMngPointer<ure::IDocumentIndex> index;
    OpenCompositeIndexedDocument(configuration, TocFuzzStream(area),
                                 ure::CResearchDocumentProperties(), document, index, nullptr);
    std::u16string codes(4096, u'\0');
    const uint32_t length = document->GetTextLength();
    // Positions are bytes: 4096 codes cover 8192, so a step of 8190 starts each read on the last
    // code of the one before. The length may come out far larger than the input; the cap stops the
    // loop after 129 reads.
    for (uint32_t at = 0; at < length && at < (1u << 20); at += 8190) {
      document->ReadText(codes.data(), 4096, at);
      document->GetParagraphEnd(at);
    }
  } catch (const sgutil::CException&) {
  }
  return 0;
}
