#pragma once
// The body of the fuzz target themeviewfile_fuzz (testing/fuzz/), shared with the
// test that replays its seeds: theme files and view files over a session
// with the standard parse tables. The first byte picks (its value modulo
// 2): 0 the rest as the text of a theme file (little-endian codes inside a
// FENK document), read into a theme that then styles a few documents; 1
// as the text of a view file, whose calls are counted. Bad data must end
// in an exception of the family, never in a crash, a hang or a run out of
// memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fenkunit/keywordfiles.h"
#include "librarywriter/streams.h"
#include "sgutil/core/exception.h"
#include "ure/views/ilibraryviewloader.h"
#include "ure/views/librarytheme.h"
#include "ure/views/librarythemefileloader.h"
#include "ure/views/libraryviewfileloader.h"

namespace ure::fuzzing {

namespace internal {

inline volatile uint32_t g_themeViewSink = 0;

class CCounter : public ILibraryViewLoader {
 public:
  void AddPublication(const fenk::CFENKString& symbol, int32_t, const fenk::CFENKString&,
                      const fenk::CFENKString&, int32_t, int32_t, int32_t, bool) override {
    Count(symbol.size());
  }
  void AddPublicationByNumber(int32_t number, const fenk::CFENKString&, const fenk::CFENKString&,
                              int32_t, int32_t, int32_t, bool) override {
    Count(static_cast<uint32_t>(number));
  }
  void AddCategory(const fenk::CFENKString& category, const fenk::CFENKString&, int32_t, int32_t,
                   const std::vector<fenk::CFENKString>& excluded, int32_t, int32_t,
                   bool) override {
    Count(category.size() + excluded.size());
  }
  void AddDocuments(const std::vector<CDocumentTextReference>& references, const fenk::CFENKString&,
                    int32_t, int32_t, bool) override {
    Count(references.size());
  }
  void AddDocumentIds(const std::vector<uint32_t>& ids, const fenk::CFENKString&, int32_t, int32_t,
                      bool) override {
    Count(ids.size());
  }
  void AddDocumentClassification(uint16_t classification, const fenk::CFENKString&, int32_t,
                                 int32_t, int32_t, int32_t, bool) override {
    Count(classification);
  }
  void AddIssue(const fenk::CFENKString& symbol, int32_t, int32_t, int32_t, int32_t,
                const fenk::CFENKString&, int32_t, int32_t, int32_t, bool) override {
    Count(symbol.size());
  }
  void AddDocument(const CDocumentTextReference&, const fenk::CFENKString& title,
                   const fenk::CFENKString&, bool) override {
    Count(title.size());
  }
  void AddDocumentId(uint32_t id, const fenk::CFENKString&, const fenk::CFENKString&,
                     bool) override {
    Count(id);
  }
  void SetRootKind(int32_t kind) override { Count(static_cast<uint32_t>(kind)); }
  void AddSection(const fenk::CFENKString& title, const fenk::CFENKString&, int32_t) override {
    Count(title.size());
  }
  void EndSection() override { Count(1); }
  void SetTitle(const fenk::CFENKString& title) override { Count(title.size()); }
  void SetSymbol(const fenk::CFENKString& symbol) override { Count(symbol.size()); }

 private:
  static void Count(std::size_t n) { g_themeViewSink = g_themeViewSink + static_cast<uint32_t>(n); }
};

inline std::u16string Codes(const uint8_t* data, std::size_t size) {
  std::u16string codes;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    codes.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  return codes;
}

}  // namespace internal

inline void FuzzThemeViewFile(sgutil::CSession* session, const uint8_t* data, std::size_t size) {
  if (size < 1) return;
  const std::string file = fenkunit::KeywordFileOfText(internal::Codes(data + 1, size - 1));
  try {
    const auto buffer = librarywriter::BufferOver(file);
    if (data[0] % 2 == 0) {
      CLibraryTheme theme(session);
      LoadLibraryThemeFile(session, u"Themes", buffer, theme);
      for (const uint32_t id : {0u, 3u, 77u, 0xFFFFFFFFu}) {
        const SThemeDocumentKey key{id, static_cast<uint16_t>(id), {}, 0, {}};
        const std::u16string* path = theme.FindStyleFile(key);
        internal::g_themeViewSink =
            internal::g_themeViewSink + (path == nullptr ? 0 : static_cast<uint32_t>(path->size()));
      }
    } else {
      internal::CCounter view;
      LoadLibraryViewFile(session, buffer, view);
    }
  } catch (const sgutil::CException&) {
  }
}

}  // namespace ure::fuzzing
