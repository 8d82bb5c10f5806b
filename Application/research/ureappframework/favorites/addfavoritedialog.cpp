/*
 * Builds the dialog for saving a favorite, fills its controls and turns the user's choice into a
 * full path. The constructor collects the folders, OnInitDialog shows them in the same order, and
 * OnOK uses the selected index to find the folder again. The path is stored just before the dialog
 * closes with OK, and RunAddFavoriteDialog reads it after the modal loop has returned.
 */
#include "ureappframework/favorites/addfavoritedialog.h"

#include "platform/files/filesystem.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/edit.h"
#include "sgutil/files/filesystem.h"
#include "ureappframework/favorites/favoritesmanager.h"
#include "ureappframework/favorites/favoritetexts.h"

namespace ureappframework::favorites::win32 {

namespace {

using sgctls::controls::EDialogItemKind;

sgctls::controls::SDialogTemplate AddFavoriteTemplate(const SAddFavoriteRequest& request) {
  sgctls::controls::SDialogTemplate dialog;
  dialog.title = request.title;
  dialog.width = 420;
  dialog.height = 150;
  // Rectangles are left, top, right, bottom. The right edge of 408 leaves the same margin of 12 in
  // the width of 420 as the left side has. Both combo boxes start empty and are filled in
  // OnInitDialog.
  dialog.items = {
      {EDialogItemKind::kStaticText,
       1100,
       {12, 16, 100, 34},
       FavoritesText(u"ADD_FAVORITE_DIALOG_FOLDER")},
      {EDialogItemKind::kComboBox, kAddFavoriteFolderId, {104, 12, 408, 36}, {}},
      {EDialogItemKind::kStaticText,
       1102,
       {12, 50, 100, 68},
       FavoritesText(u"ADD_FAVORITE_DIALOG_NAME")},
      {EDialogItemKind::kEdit, kAddFavoriteNameId, {104, 46, 408, 70}, request.proposedName},
      {EDialogItemKind::kStaticText,
       1104,
       {12, 84, 100, 102},
       FavoritesText(u"ADD_FAVORITE_DIALOG_TYPE")},
      {EDialogItemKind::kComboBox, kAddFavoriteTypeId, {104, 80, 408, 104}, {}},
      {EDialogItemKind::kDefaultButton,
       sgctls::controls::kIdOk,
       {216, 116, 308, 142},
       FavoritesText(u"ADD_FAVORITE_DIALOG_ADD_BUTTON")},
      {EDialogItemKind::kButton,
       sgctls::controls::kIdCancel,
       {316, 116, 408, 142},
       FavoritesText(u"CANCEL")},
  };
  return dialog;
}

// Accepts either separator: "C:\Favs\Work" gives "Work", and a path without one is returned whole.
std::u16string FolderNameOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Without a bar, find gives npos and substr returns the whole filter.
std::u16string FilterDescription(const std::u16string& filter) {
  return filter.substr(0, filter.find(u'|'));
}

CAddFavoriteDialog::CAddFavoriteDialog(const SAddFavoriteRequest& request)
    : CDialog(AddFavoriteTemplate(request)), m_request(request) {
  m_folders.push_back(request.folder);
  std::vector<std::u16string> folders;
  // ListFolder also reports files and a drive type, which this dialog has no use for.
  std::vector<std::u16string> files;
  int32_t driveType = 0;
  CFavoritesManager::GetInstance().ListFolder(request.folder, folders, files, driveType);
  m_folders.insert(m_folders.end(), folders.begin(), folders.end());
}

bool CAddFavoriteDialog::OnInitDialog() {
  if (auto* folders = dynamic_cast<sgctls::controls::CComboBox*>(GetItem(kAddFavoriteFolderId))) {
    // The entries must keep the order of m_folders, because OnOK takes the selected index as an
    // index into that list.
    for (size_t i = 0; i < m_folders.size(); ++i) {
      // The given folder by its path; its sub-folders by their names.
      folders->AddString(i == 0 ? platform::ToNativePathText(m_folders[i])
                                : FolderNameOf(m_folders[i]));
    }
    folders->SetCurSel(0);
  }
  if (auto* type = dynamic_cast<sgctls::controls::CComboBox*>(GetItem(kAddFavoriteTypeId))) {
    type->AddString(FilterDescription(m_request.filter));
    type->SetCurSel(0);
  }
  return true;
}

// Each early return leaves the dialog open with the user's input in place; only the last line
// closes it.
void CAddFavoriteDialog::OnOK() {
  auto* edit = dynamic_cast<sgctls::controls::CEdit*>(GetItem(kAddFavoriteNameId));
  auto* folders = dynamic_cast<sgctls::controls::CComboBox*>(GetItem(kAddFavoriteFolderId));
  if (edit == nullptr) return;
  const std::u16string name = edit->GetText();
  // "." and ".." are refused because they name folders, not a file in the chosen one.
  if (name.empty() || name.find_first_of(u"/\\") != std::u16string::npos || name == u"." ||
      name == u"..")
    return;
  const int32_t chosen = folders != nullptr ? folders->GetCurSel() : 0;
  // With no selection the index is negative, and the given folder at 0 is used.
  const std::u16string& folder = m_folders.at(
      chosen >= 0 && static_cast<size_t>(chosen) < m_folders.size() ? static_cast<size_t>(chosen)
                                                                    : 0);
  // The folder may have disappeared since the constructor listed it.
  if (!sgutil::DirectoryExists(folder)) return;
  std::u16string path = folder;
  // Adds a separator only where one is missing, so "C:\" does not become "C:\\".
  if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path.push_back(u'\\');
  path += name;
  // The question is asked only when the file exists; declining it returns to the open dialog.
  if (sgutil::FileExists(path) && !AskFavoritesOverwrite(GetHandle(), path)) return;
  m_path = path;
  EndDialog(sgctls::controls::kIdOk);
}

}  // namespace ureappframework::favorites::win32

namespace ureappframework::favorites {

std::optional<std::u16string> RunAddFavoriteDialog(const SAddFavoriteRequest& request) {
  win32::CAddFavoriteDialog dialog(request);
  if (dialog.DoModal(request.owner) != sgctls::controls::kIdOk) return std::nullopt;
  // The path is copied into the result before the dialog that owns it is destroyed.
  return dialog.GetPathName();
}

}  // namespace ureappframework::favorites
