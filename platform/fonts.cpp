/*
 * Manages the fonts this process adds for itself and looks up font files in the configured font
 * folders. The null configuration passed to fontconfig means the process's current one, so added
 * fonts are shared by all its users until RemovePrivateFonts clears them. Each public function
 * holds FontsMutex around its fontconfig calls.
 */
#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <mutex>

#include "platform/errors.h"
#include "platform/filesystem.h"

namespace platform {

namespace {

// fontconfig's configuration is shared by the whole process; its
// application-font calls are not documented as safe from several threads.
std::mutex& FontsMutex() {
  static std::mutex mutex;
  return mutex;
}

bool IsRegularFile(const std::string& nativePath) {
  struct stat status{};
  return ::stat(nativePath.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

const char* AsText(const FcChar8* text) { return reinterpret_cast<const char*>(text); }

}  // namespace

// Only a bare file name is accepted, as a separator would lead the lookup out of the font folder
// itself.
bool IsInstalledFontFileName(std::u16string_view fileName) {
  if (fileName.empty() || fileName.find_first_of(u"\\/") != std::u16string_view::npos) {
    return false;
  }
  const std::lock_guard<std::mutex> lock(FontsMutex());
  FcStrList* folders = FcConfigGetConfigDirs(nullptr);
  if (folders == nullptr) return false;
  bool found = false;
  while (const FcChar8* folder = FcStrListNext(folders)) {
    // The Windows form lets ResolvePath match the name ignoring case, so ARIAL.TTF finds
    // arial.ttf.
    std::u16string candidate = FromNativePath(AsText(folder));
    candidate += u'\\';
    candidate += fileName;
    if (IsRegularFile(ResolvePath(candidate))) {
      found = true;
      break;
    }
  }
  FcStrListDone(folders);
  return found;
}

uint32_t AddPrivateFont(std::u16string_view path) {
  const std::string native = ResolvePath(path);
  if (!IsRegularFile(native)) return kErrorFileNotFound;
  const std::lock_guard<std::mutex> lock(FontsMutex());
  return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(native.c_str())) == FcTrue
             ? kErrorSuccess
             : kErrorInvalidData;
}

void RemovePrivateFonts() {
  const std::lock_guard<std::mutex> lock(FontsMutex());
  FcConfigAppFontClear(nullptr);
}

std::vector<SPrivateFontFace> ListPrivateFonts() {
  std::vector<SPrivateFontFace> faces;
  const std::lock_guard<std::mutex> lock(FontsMutex());
  const FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
  if (set == nullptr) return faces;
  // One entry per face, so a collection file can appear several times. Index 0 takes the first of
  // possibly several full names; a property the pattern lacks leaves its field as constructed.
  for (int index = 0; index < set->nfont; ++index) {
    FcChar8* file = nullptr;
    FcChar8* fullName = nullptr;
    SPrivateFontFace face;
    if (FcPatternGetString(set->fonts[index], FC_FILE, 0, &file) == FcResultMatch) {
      face.file = AsText(file);
    }
    if (FcPatternGetString(set->fonts[index], FC_FULLNAME, 0, &fullName) == FcResultMatch) {
      face.fullName = AsText(fullName);
    }
    faces.push_back(face);
  }
  return faces;
}

}  // namespace platform
