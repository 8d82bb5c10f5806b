// The Bible citations of any text (UTF-8 input), found in the sample unit:
// the finder must end, and every citation must name verses of the Bible,
// in the text's order, at one of its words.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkunit/fenkunit.h"
#include "platform/system/utf.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/textcitations.h"
#include "sampleunit/sampleunit.h"

namespace {

constexpr char16_t kSessionName[] = u"TextCitationsFuzz";

struct SSetup {
  SSetup() {
    fenkunit::InstallSampleUnit(unit, kSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(kSessionName);
    finder = std::make_unique<samplelibrary::CTextCitationFinder>(holder.GetSession(), 0);
  }
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
  std::unique_ptr<samplelibrary::CTextCitationFinder> finder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static SSetup setup;
  const std::u16string text =
      platform::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto citations = setup.finder->Find(text);
  const auto words = samplelibrary::VerseWords(text);
  uint32_t previous = 0;
  for (const samplelibrary::STextCitation& c : citations) {
    if (c.word >= words.size() || c.word < previous ||
        !setup.finder->ForEachVerse(c.book, c.startChapter, c.startVerse, c.endChapter, c.endVerse,
                                    [](uint32_t, uint32_t) {})) {
      std::abort();
    }
    previous = c.word;
  }
  const auto entries = setup.finder->CitationEntries(citations, words, 0, 0, 0);
  if (!citations.empty() && entries.empty()) std::abort();
  return 0;
}
