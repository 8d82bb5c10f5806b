/*
 * Decides which folder entries are listed as favorites and whether a name may be given to one.
 * Accept and GetCapabilities only answer from the values fixed at construction, while ValidateName
 * and ReportPathTooLong may also show a message box. ValidateName uses the owner window passed to
 * it, ReportPathTooLong the one kept by the filter.
 */
#include "ureappframework/favorites/favoritesfilter.h"

#include "sgutil/files/path.h"
#include "ureappframework/favorites/favoritetexts.h"

namespace ureappframework::favorites::win32 {

namespace {

// Windows compares extensions ignoring case, letter by letter, whatever
// their length.
bool SameFavoritesExtension(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char16_t c) {
    // Only A to Z are folded, by adding 32 ('A' 65 becomes 'a' 97). Other letters must match
    // exactly, and the result does not depend on the locale.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

CFavoritesFilter::CFavoritesFilter(platform::WindowHandle owner, bool acceptFiles, bool acceptAll,
                                   std::u16string rootFolder, std::u16string extension)
    : m_owner(owner),
      m_acceptFiles(acceptFiles),
      m_acceptAll(acceptAll),
      m_rootFolder(std::move(rootFolder)),
      m_extension(std::move(extension)) {}

bool CFavoritesFilter::Accept(const std::u16string& path, int kind) const {
  if (kind == kFolder) return true;
  // Any other kind is refused, even when all files are accepted.
  if (kind != kFile || !m_acceptFiles) return false;
  return m_acceptAll || SameFavoritesExtension(sgutil::CPath::GetExtension(path), m_extension);
}

bool CFavoritesFilter::ValidateName(const std::u16string& name,
                                    platform::WindowHandle owner) const {
  const std::u16string title = FavoritesText(u"ERROR_CREATINGORRENAMINGFILETITLE");
  if (name.empty()) {
    ShowFavoritesError(owner, title, FavoritesText(u"ERROR_RENAMINGWITHEMPTYFILENAME"));
    return false;
  }
  // Has to follow the test for an empty name, because front() on an empty string is undefined.
  if (name.front() == u'.') return false;
  if (sgutil::CPath::IsValidFileName(name)) return true;
  std::u16string characters;
  for (char16_t invalid : sgutil::CPath::GetInvalidFileNameChars()) {
    // A space goes between the characters only, not before the first.
    if (!characters.empty()) characters += u' ';
    characters += invalid;
  }
  ShowFavoritesError(owner, title,
                     FormatFavoritesText(u"ERROR_CREATINGORRENAMINGFILE", characters));
  return false;
}

int CFavoritesFilter::ReportPathTooLong(const std::u16string& path, int kind) const {
  ShowFavoritesWarning(m_owner, FavoritesText(u"FAVORITES_APPLICATIONNAME"),
                       FormatFavoritesPathText(kind == kFolder ? u"ERROR_FOLDERPATHTOOLONGTOCREATE"
                                                               : u"ERROR_FILEPATHTOOLONGTOCREATE",
                                               path));
  return 0;
}

uint32_t CFavoritesFilter::GetCapabilities(const std::u16string& path) const {
  return path == m_rootFolder ? 3 : 7;
}

}  // namespace ureappframework::favorites::win32
