// Opens any bytes as the file a path input names, through the content
// provider of the research document editor, and reads what the editor
// reads of it: the document's text in pieces, its length and its language.
// A file that is no FENK document must be refused with the provider's
// format exception (or another of the family), never crash or hang.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/ipatheditorinput.h"
#include "fenkbase/document/document.h"
#include "fenksystem/standardsystem.h"
#include "platform/files/filesystem.h"
#include "researchbrowserplugin/pathbrowsercontentprovider.h"
#include "sgutil/core/exception.h"

namespace {

volatile uint32_t g_sink = 0;

class CPathInput : public appframework::IEditorInput, public appframework::IPathEditorInput {
 public:
  explicit CPathInput(std::u16string path) : m_path(std::move(path)) {}
  bool Exists() override { return true; }
  bool Equals(appframework::IEditorInput* other) override { return other == this; }
  std::u16string GetName() override { return u"fuzz"; }
  std::u16string GetToolTipText() override { return u"fuzz"; }
  std::u16string GetPath() override { return m_path; }
  void* GetAdapter(const std::type_info& type) override {
    if (type == typeid(appframework::IPathEditorInput))
      return static_cast<appframework::IPathEditorInput*>(this);
    if (type == typeid(appframework::IEditorInput))
      return static_cast<appframework::IEditorInput*>(this);
    return nullptr;
  }

 private:
  std::u16string m_path;
};

// One file of this process, rewritten for every input.
const std::filesystem::path& FilePath() {
  static const std::filesystem::path path = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sg-pathcontent-XXXXXX").string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) std::abort();
    close(descriptor);
    return std::filesystem::path(pattern);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  // Languages and scripts of the standard unit, which the document's
  // properties and text reading consult; started once for the run.
  [[maybe_unused]] static const auto* const standard = new fenksystem::CStandardFENKSystem();
  {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CPathInput input(platform::FromNativePath(FilePath().string()));
  try {
    researchbrowserplugin::CPathBrowserContentProvider provider(nullptr, &input);
    const sgutil::TMngPointer<fenk::IDocument> document = provider.GetDocument();
    const uint32_t length = document->GetTextLength();
    char16_t piece[257];
    for (uint32_t position = 0; position < length; position += 2 * 256) {
      const uint32_t read = document->ReadText(piece, 256, position);
      if (read == 0) break;
      g_sink = g_sink + piece[0] + read;
    }
    try {
      g_sink = g_sink + document->GetProperties()->GetLanguage();
    } catch (const sgutil::CException&) {
    }
  } catch (const sgutil::CException&) {
  }
  return 0;
}
