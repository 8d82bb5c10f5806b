// A document converter module for the converter's tests, with the entry
// points of the real one. Its "older format" is a FENK document behind the
// line "OLD-FENK\n": the convert command drops that line, saving writes the
// document back. A file that begins with "REFUSE" is refused at opening.
// Built with SG_TEST_WITHOUT_ECEDITOR it lacks the convert command.
//
// Every call is written to a journal that the tests read through
// "QonoTestJournal" (and empty with "QonoTestClearJournal"); they keep the
// module loaded meanwhile, so that the journal outlives the converter's
// own load and unload.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

constexpr char kOldFormatLine[] = "OLD-FENK\n";

std::string& Journal() {
  static std::string journal;
  return journal;
}

struct SDocument {
  std::string path;
  std::string bytes;
};

// Paths given to the module are UTF-16; the tests' paths are ASCII.
std::string Narrow(const char16_t* text) {
  std::string narrow;
  for (; *text != 0; ++text) narrow.push_back(static_cast<char>(*text));
  return narrow;
}

SDocument& Document(intptr_t handle) { return *reinterpret_cast<SDocument*>(handle); }

void Record(const std::string& call) { Journal() += call + "\n"; }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) intptr_t EMEditorOpenEx(const char16_t* path, int32_t a,
                                                               int32_t b, int32_t c, int32_t d,
                                                               int32_t e, int32_t f, int32_t g,
                                                               const char16_t** text,
                                                               void** object) {
  std::ostringstream call;
  call << "EMEditorOpenEx " << a << b << c << d << e << f << g << ' '
       << (text != nullptr && *text != nullptr && **text == 0)
       << (object != nullptr && *object == nullptr);
  Record(call.str());
  std::ifstream file(Narrow(path), std::ios::binary);
  if (!file) return 0;
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.rfind("REFUSE", 0) == 0) return 0;
  return reinterpret_cast<intptr_t>(new SDocument{Narrow(path), bytes});
}

__attribute__((visibility("default"))) void EMEditorSetFormatOnClose(intptr_t, int32_t value) {
  Record("EMEditorSetFormatOnClose " + std::to_string(value));
}

__attribute__((visibility("default"))) void EMEditorChangeFileType(intptr_t, int32_t value) {
  Record("EMEditorChangeFileType " + std::to_string(value));
}

__attribute__((visibility("default"))) void ECEditorApplyCompositionMarkup(intptr_t) {
  Record("ECEditorApplyCompositionMarkup");
}

__attribute__((visibility("default"))) void ECEditorSelectDocument(intptr_t) {
  Record("ECEditorSelectDocument");
}

#ifndef SG_TEST_WITHOUT_ECEDITOR
__attribute__((visibility("default"))) void ECEditor(intptr_t handle, int32_t command) {
  Record("ECEditor " + std::to_string(command));
  std::string& bytes = Document(handle).bytes;
  if (command == 0xFE1F && bytes.rfind(kOldFormatLine, 0) == 0) {
    bytes.erase(0, sizeof kOldFormatLine - 1);
  }
}
#endif

__attribute__((visibility("default"))) void EMEditorSave(intptr_t handle) {
  Record("EMEditorSave");
  std::ofstream file(Document(handle).path, std::ios::binary | std::ios::trunc);
  file << Document(handle).bytes;
}

__attribute__((visibility("default"))) void EMEditorClose(intptr_t handle) {
  Record("EMEditorClose");
  delete &Document(handle);
}

__attribute__((visibility("default"))) const char* QonoTestJournal() { return Journal().c_str(); }

__attribute__((visibility("default"))) void QonoTestClearJournal() { Journal().clear(); }

}  // extern "C"
