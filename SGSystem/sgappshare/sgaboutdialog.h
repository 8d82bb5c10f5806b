#pragma once
// CSGAboutDialog: the base of an application's about box. A modal dialog
// on a template the caller chooses, whose controls (named by their ids)
// get the icon, the product name, the copyright, a version line, a comment
// and, when its id is not 0, a line naming the FENK platform and its
// version; the dialog's caption is the caption given. An id the template
// lacks leaves that text out. A subclass adds its own lines in
// OnInitDialog after calling this one's. User-interface thread only.

#include <cstdint>
#include <string>

#include "platform/graphics/image.h"
#include "platform/windows/message.h"
#include "sgctls/controls/dialog.h"

namespace sgappshare {

class CSGAboutDialog : public sgctls::controls::CDialog {
 public:
  // The icon is not owned: it must live until the dialog has initialised
  // (null: none). The four version parts are joined as they are, so the
  // caller puts any words and blanks into them.
  CSGAboutDialog(sgctls::controls::SDialogTemplate dialogTemplate, int32_t iconId,
                 int32_t productNameId, int32_t copyrightId, int32_t versionId, int32_t commentId,
                 int32_t platformLineId, std::u16string caption, std::u16string productName,
                 std::u16string copyright, std::u16string version1, std::u16string version2,
                 std::u16string version3, std::u16string version4, std::u16string comment,
                 const platform::Image* icon, platform::WindowHandle parent);

  using CDialog::DoModal;
  // Shows the dialog over the parent given at construction.
  intptr_t DoModal() { return CDialog::DoModal(m_parent); }

 protected:
  bool OnInitDialog() override;

 private:
  int32_t m_iconId;
  int32_t m_productNameId;
  int32_t m_copyrightId;
  int32_t m_versionId;
  int32_t m_commentId;
  int32_t m_platformLineId;
  const platform::Image* m_icon;
  std::u16string m_caption;
  std::u16string m_productName;
  std::u16string m_copyright;
  std::u16string m_version[4];
  std::u16string m_comment;
  platform::WindowHandle m_parent;
};

}  // namespace sgappshare
