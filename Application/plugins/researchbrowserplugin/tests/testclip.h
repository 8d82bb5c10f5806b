#pragma once
// The video the viewer editors' tests play. Header only.

#include <cstdlib>
#include <string>

#include "platform/media/mediapipeline.h"
#include "testenvironment/temporaryfolder.h"

namespace researchbrowserplugin::viewerfakes {

// The clip's folder is made as the program starts: a test's sandbox points
// the temporary folder into itself and takes it away when the test ends.
inline const testenvironment::CTemporaryFolder g_clipFolder;

// A 10-second test pattern (mp4, 160 x 120) made once for the program,
// long enough to play on through a test; its "file://" URL, empty when the
// media pipeline could not make it. Sound goes nowhere.
inline const std::u16string& TestClipUrl() {
  static const std::u16string url = [] {
    setenv("SG_WAVE_OUT", "null", 1);
    const std::string path = g_clipFolder.Native("clip.mp4").string();
    const std::string description =
        "videotestsrc num-buffers=250 pattern=smpte ! "
        "video/x-raw,width=160,height=120,framerate=25/1 ! "
        "x264enc ! mp4mux ! filesink location=" +
        path;
    if (!platform::RunMediaPipeline(description)) return std::u16string();
    return u"file://" + std::u16string(path.begin(), path.end());
  }();
  return url;
}

}  // namespace researchbrowserplugin::viewerfakes
