// Find-as-you-type over a publication's keywords and kind entries, with
// English collation from a test unit. The first byte picks the input's form:
//   even: the rest is a publication file, searched for a few texts;
//   odd: the rest is 16-bit little-endian FENK codes, parts separated by
//     the code 0: the first part is the text searched for, each further part
//     (at most 32) a keyword and the title of a document with one kind-1
//     entry, written into a publication by the test writers.
// Every search answers within the entries or ends in the exception for
// damaged data, never in a crash or a hang. Seeds in testing/fuzz/corpus/findentries/.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fenksystem/collationsystem.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/streams.h"
#include "librarywriter/testentrycleaner.h"
#include "librarywriter/titlesindexwriter.h"
#include "sgutil/core/exception.h"
#include "ureformats/publication/publicationfile.h"

namespace {

constexpr std::size_t kMaxEntries = 32;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

fenksystem::CCollationFENKSystem& System() {
  static auto* system = new fenksystem::CCollationFENKSystem();
  return *system;
}

std::string WrittenPublication(const std::vector<std::u16string>& entries) {
  librarywriter::CTitlesIndexWriter index;
  const uint32_t program = index.AddProgram(std::string("\x00\x01", 2));
  std::vector<uint32_t> itemTexts;
  std::vector<uint32_t> values;
  std::vector<uint32_t> documents;
  std::vector<uint32_t> ordinals;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    const uint32_t text = index.AddText(entries[i]);
    index.AddDocument(program, {text});
    itemTexts.push_back(text);
    index.AddListB({0});
    values.push_back(10 * i + 11);
    documents.push_back(i);
    ordinals.push_back(i + 1);
  }
  index.SetItemTexts(itemTexts);
  index.AddKindRecord(1, 0, {{{}, values, documents, {}, ordinals, {}}});
  librarywriter::CPublicationWriter writer;
  for (std::size_t i = 0; i < entries.size(); ++i) writer.AddDocument("d", "");
  writer.SetChunk(1, index.Build());
  return writer.Build();
}

void Search(ure::CPublicationFile& file, const fenk::CFENKString& text) {
  const auto guarded = [](const auto& query) {
    try {
      query();
    } catch (const sgutil::CFormatException&) {
      // Damage met by this search only.
    } catch (const sgutil::CLogicException&) {
      // A missing titles index or kind record.
    } catch (const sgutil::CResourceException&) {
      // The codec context of compressed titles.
    }
  };
  librarywriter::CTestEntryCleaner cleaner(
      {librarywriter::CTestEntryCleaner::RemoveCodes(fenkunit::LatinCodes("0123456789")),
       librarywriter::CTestEntryCleaner::RemoveCodes(fenkunit::LatinCodes("-"))});
  guarded([&] {
    uint32_t entry = 0;
    file.FindKeywords(text, entry);
    if (entry != 0) Check(entry < file.GetKeywordCount());
  });
  guarded([&] {
    uint32_t entry = 0;
    file.FindCleanedKeywords(text, cleaner, entry);
  });
  for (uint32_t mode = 0; mode < 3; ++mode) {
    guarded([&] {
      std::vector<uint32_t> entries;
      file.FindTitles(text, 1, 0, mode, entries);
    });
    guarded([&] {
      std::vector<uint32_t> entries;
      file.FindCleanedTitles(text, 1, 0, mode, cleaner, entries);
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  System();
  std::string bytes;
  std::vector<fenk::CFENKString> texts;
  if (data[0] % 2 == 0) {
    bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const char* text : {"a", "alpha", "Gamma-ray", "zz"}) {
      texts.emplace_back(fenkunit::LatinCodes(text));
    }
  } else {
    std::vector<std::u16string> parts(1);
    for (std::size_t at = 1; at + 1 < size; at += 2) {
      const auto code = static_cast<char16_t>(data[at] | (data[at + 1] << 8));
      if (code != 0) {
        parts.back().push_back(code);
      } else if (parts.size() <= kMaxEntries) {
        parts.emplace_back();
      }
    }
    texts.emplace_back(parts.front());
    bytes = WrittenPublication(std::vector<std::u16string>(parts.begin() + 1, parts.end()));
  }
  std::unique_ptr<ure::CPublicationFile> file;
  try {
    file = std::make_unique<ure::CPublicationFile>(librarywriter::BufferOver(bytes));
  } catch (const sgutil::CFormatException&) {
    return 0;
  }
  for (const fenk::CFENKString& text : texts) Search(*file, text);
  return 0;
}
