/*
 * Builds a valid base name and then tries paths on disk until one is unused. Nothing is created,
 * so two calls without a new file between them return the same path.
 */
#include "fenkapputil/uniquefilepath.h"

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "sgutil/text/stringutil.h"

namespace fenkapputil {

std::u16string MakeUniqueFilePath(const std::u16string& folder, const std::u16string& extension,
                                  const std::u16string& prefix, const std::u16string& title) {
  std::u16string base = prefix;
  if (!base.empty()) base += u' ';
  // The extension is added after this step, so it is used exactly as passed.
  base = sgutil::CPath::MakeValidFileName(base + title, u".");
  std::u16string path = sgutil::CPath::Combine(folder, base + extension);
  // The plain name counts as the first, so numbering starts at 2: Song 1.wav, then Song 1 (2).wav.
  for (uint32_t n = 2; sgutil::FileExists(path) || sgutil::DirectoryExists(path); ++n) {
    path = sgutil::CPath::Combine(folder,
                                  base + u" (" + sgutil::UIntToWString(n, 10) + u")" + extension);
  }
  return path;
}

std::u16string MakeUniqueFilePath(const std::u16string& folder, const std::u16string& extension,
                                  const std::u16string& prefix, const fenk::CFENKString& title,
                                  uint16_t language) {
  return MakeUniqueFilePath(folder, extension, prefix, fenk::FENKToWString(title, language, -1));
}

}  // namespace fenkapputil
