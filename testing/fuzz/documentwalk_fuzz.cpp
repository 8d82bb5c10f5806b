// Reads any bytes as a stand-alone FENK document and walks its whole text
// for code-page and Unicode export, with and without a filter, and reads it
// through the document-to-stream adapter. Whatever the paragraph table,
// styles and text hold, the walks must end in an exception of the family or
// with what they were given: no character of more than 25 codes, no more
// codes handed out than the text holds, and the adapter's bytes those of
// the text. Seeds: testing/fuzz/corpus/documentstream/.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fenkbase/document/document.h"
#include "fenkbase/document/documentconvertor.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/documenttostreamadapter.h"
#include "fenkbase/document/itextpresentation.h"
#include "fenksystem/standardsystem.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"

namespace {

using CStream = fenk::TDocumentStream<fenk::IDocumentStream>;

void Check(bool condition) {
  if (!condition) std::abort();
}

class CCountingProcesser : public fenk::CDocumentConvertor::IConvertProcesser,
                           public fenk::CDocumentConvertor::IConvertProcesser2 {
 public:
  void Begin() override {}
  void BeginParagraph(const fenk::CDocumentStyle&) override {}
  void BreakStyle(const fenk::CDocumentStyle&) override {}
  void PutCharacter(const fenk::SCharacterAttributes&, const char16_t*, uint32_t count) override {
    Check(count <= 25);
    codes += count;
  }
  void PutFirstRun(const fenk::CDocumentStyle&, const char16_t*, uint32_t count) override {
    codes += count;
  }
  void PutRun(const fenk::CDocumentStyle&, const char16_t*, uint32_t count) override {
    codes += count;
  }
  void End() override {}

  uint64_t codes = 0;
};

// Hides every code from 0xFB50 on.
class CHidingFilter : public fenk::ITextPresentation {
 public:
  char16_t GetDisplayCode(char16_t code) override { return code; }
  bool IsVisible(char16_t code) override { return code < 0xFB50; }
  bool IsVisibleBackward(char16_t code) override { return IsVisible(code); }
  bool IsBlank(char16_t) override { return false; }
  void Reset() override {}
};

template <class Walk>
void Try(Walk&& walk) {
  try {
    walk();
  } catch (const sgutil::CException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  [[maybe_unused]] static const auto* const standard = new fenksystem::CStandardFENKSystem();
  sgutil::TMemStream<char> storage;
  if (size > 0) storage.Write(data, static_cast<uint32_t>(size));
  std::unique_ptr<CStream> stream;
  try {
    stream = std::make_unique<CStream>(storage, 512, true, 0);
  } catch (const sgutil::CException&) {
    return 0;
  }
  fenk::CDocument document(stream.get());
  uint32_t length = 0;
  Try([&] { length = document.GetTextLength(); });
  const uint32_t codes = length / 2;
  const sgutil::TMngPointer<fenk::ITextPresentation> filter(new CHidingFilter());
  for (const bool filtered : {false, true}) {
    const sgutil::TMngPointer<fenk::ITextPresentation> used =
        filtered ? filter : sgutil::TMngPointer<fenk::ITextPresentation>();
    CCountingProcesser codePage;
    Try([&] { fenk::WalkDocumentForCodePage(document, *stream, 0, codes, codePage, used); });
    Check(codePage.codes <= codes);
    CCountingProcesser unicode;
    Try([&] { fenk::WalkDocumentForUnicode(document, *stream, 0, codes, unicode, used); });
    Check(unicode.codes <= codes);
  }

  fenk::CDocumentToStreamAdapter adapter(document);
  Try([&] {
    std::string bytes(4096, '\0');
    uint32_t total = 0;
    while (const uint32_t read = adapter.Read(bytes.data(), 4096)) total += read;
    Check(total == adapter.GetLength());
  });
  return 0;
}
