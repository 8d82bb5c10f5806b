/*
 * Fills an about box whose layout and control ids the caller supplies. The constructor only stores
 * the texts, the ids and the icon pointer; OnInitDialog puts them into the controls once the
 * window exists. A null icon or a platform line id of 0 leaves that item out of the filling.
 */
#include "sgappshare/sgaboutdialog.h"

#include <string>

#include "platform/windows/window.h"
#include "sgutil/core/platforminfo.h"

namespace sgappshare {

// The texts are moved into members, but the icon is kept as a pointer, so the image must live at
// least until OnInitDialog has run.
CSGAboutDialog::CSGAboutDialog(sgctls::controls::SDialogTemplate dialogTemplate, int32_t iconId,
                               int32_t productNameId, int32_t copyrightId, int32_t versionId,
                               int32_t commentId, int32_t platformLineId, std::u16string caption,
                               std::u16string productName, std::u16string copyright,
                               std::u16string version1, std::u16string version2,
                               std::u16string version3, std::u16string version4,
                               std::u16string comment, const platform::Image* icon,
                               platform::WindowHandle parent)
    : CDialog(std::move(dialogTemplate)),
      m_iconId(iconId),
      m_productNameId(productNameId),
      m_copyrightId(copyrightId),
      m_versionId(versionId),
      m_commentId(commentId),
      m_platformLineId(platformLineId),
      m_icon(icon),
      m_caption(std::move(caption)),
      m_productName(std::move(productName)),
      m_copyright(std::move(copyright)),
      m_version{std::move(version1), std::move(version2), std::move(version3), std::move(version4)},
      m_comment(std::move(comment)),
      m_parent(parent) {}

bool CSGAboutDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_icon != nullptr) SetItemImage(m_iconId, *m_icon);
  platform::SetWindowText(GetHandle(), m_caption);
  platform::SetWindowText(GetDlgItem(m_productNameId), m_productName);
  platform::SetWindowText(GetDlgItem(m_copyrightId), m_copyright);
  platform::SetWindowText(GetDlgItem(m_commentId), m_comment);
  // The four parts are joined without separators, so dots must be in the parts: "4", ".1" and two
  // empty ones show as "4.1".
  platform::SetWindowText(GetDlgItem(m_versionId),
                          m_version[0] + m_version[1] + m_version[2] + m_version[3]);
  if (m_platformLineId != 0) {
    int major = 0;
    int minor = 0;
    sgutil::GetPlatformVersion(major, minor);
    const std::string line =
        "Powered by FENK Platform " + std::to_string(major) + "." + std::to_string(minor);
    // The line holds only ASCII, so widening it char by char gives correct UTF-16.
    platform::SetWindowText(GetDlgItem(m_platformLineId), std::u16string(line.begin(), line.end()));
  }
  return true;
}

}  // namespace sgappshare
