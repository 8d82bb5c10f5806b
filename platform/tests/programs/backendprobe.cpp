// Started by CTest: the libraries behind the document readers, the print
// server's client, the speech synthesiser, the media pipelines and the
// desktop's registry of applications are not loaded with a program that
// links platform, and each is loaded by the first call that needs it. Prints the libraries loaded
// at each step.

#include <link.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/defaultapplication.h"
#include "platform/graphics/documentrender.h"
#include "platform/graphics/printer.h"
#include "platform/media/mediapipeline.h"
#include "platform/media/speech.h"

namespace {

// The watched libraries loaded in the process, in a fixed order.
std::string WatchedLibraries() {
  static constexpr std::string_view kWatched[] = {
      "libpoppler", "librsvg", "liblitehtml", "libcups", "libespeak", "libgstreamer", "libgio"};
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        static_cast<std::vector<std::string>*>(data)->push_back(
            info->dlpi_name != nullptr ? info->dlpi_name : "");
        return 0;
      },
      &names);
  std::string loaded;
  for (const std::string_view watched : kWatched) {
    for (const std::string& name : names) {
      if (name.find("/" + std::string(watched)) == std::string::npos) continue;
      loaded += (loaded.empty() ? "" : " ") + std::string(watched.substr(3));
      break;
    }
  }
  return loaded.empty() ? "none" : loaded;
}

}  // namespace

int main() {
  std::printf("At start: %s.\n", WatchedLibraries().c_str());
  platform::HasDefaultApplication(u"/");
  std::printf("After a default application: %s.\n", WatchedLibraries().c_str());
  const std::string_view svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="2" height="4" fill="#000"/></svg>)";
  const auto picture =
      platform::RenderSvg({reinterpret_cast<const uint8_t*>(svg.data()), svg.size()}, 4, 4);
  std::printf("Picture %s; after a picture: %s.\n",
              picture && picture->pixels[0] == 0xFF000000 && picture->pixels[3] == 0xFFFFFFFF
                  ? "drawn"
                  : "missing",
              WatchedLibraries().c_str());
  platform::ListPrinterQueues();
  std::printf("After the printer queues: %s.\n", WatchedLibraries().c_str());
  platform::SpeechVoice::Create();
  std::printf("After a voice: %s.\n", WatchedLibraries().c_str());
  platform::RunMediaPipeline("fakesrc num-buffers=1 ! fakesink");
  std::printf("After a media pipeline: %s.\n", WatchedLibraries().c_str());
  return 0;
}
