#pragma once
// CAddFavoriteDialog: the save dialog of a new favorite, on the program's
// own controls: the folder (the given one or one of its sub-folders), the
// file name (the proposal, editable), the file type from the filter, and
// the "Hinzufügen" and "Abbrechen" buttons. Adding an empty name or one
// with a folder separator does nothing; a name of an existing file asks
// before it is replaced. User-interface thread only.

#include <optional>
#include <string>
#include <vector>

#include "sgctls/controls/dialog.h"
#include "ureappframework/favorites/favoritesactions.h"

namespace ureappframework::favorites::win32 {

inline constexpr int32_t kAddFavoriteFolderId = 1101;
inline constexpr int32_t kAddFavoriteNameId = 1103;
inline constexpr int32_t kAddFavoriteTypeId = 1105;

class CAddFavoriteDialog : public sgctls::controls::CDialog {
 public:
  explicit CAddFavoriteDialog(const SAddFavoriteRequest& request);
  // The full path chosen; valid after the dialog ended with kIdOk.
  const std::u16string& GetPathName() const { return m_path; }
  // The folders offered, the given one first.
  const std::vector<std::u16string>& GetFolders() const { return m_folders; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  SAddFavoriteRequest m_request;
  std::vector<std::u16string> m_folders;
  std::u16string m_path;
};

// The filter's description (the text before its first bar).
std::u16string FilterDescription(const std::u16string& filter);

}  // namespace ureappframework::favorites::win32

namespace ureappframework::favorites {
// Runs the dialog modally over the request's owner.
std::optional<std::u16string> RunAddFavoriteDialog(const SAddFavoriteRequest& request);
}  // namespace ureappframework::favorites
