#pragma once
// The About command ("SorrelgateLibrary.about") and the about box it
// shows: the product name, version texts, legal notice and comments of the
// program's version note (compiled into the program), the window icon (its
// high-contrast variant in the accessibility mode) and a line naming the
// research library in use. The command's text is the main menu's entry
// 57664; its description the first line of string 57664. User-interface
// thread only.

#include <string>

#include "appframework/actions/action.h"
#include "platform/graphics/image.h"
#include "sgappshare/sgaboutdialog.h"
#include "sgutil/core/mngpointer.h"

namespace ureapputil {
class IResearchObjectsProvider;
}

// Controls of the about box (template 1400).
inline constexpr int32_t kAboutComments = 1100;
inline constexpr int32_t kAboutLegalNotice = 1101;
inline constexpr int32_t kAboutIcon = 1102;
inline constexpr int32_t kAboutProductName = 1103;
inline constexpr int32_t kAboutLibraryLine = 1104;
inline constexpr int32_t kAboutVersion = 1105;

class CAboutDialog : public sgappshare::CSGAboutDialog {
 public:
  // The texts as CSGAboutDialog takes them; libraryText is the library's
  // title shown after "Research-Bibliothek:".
  CAboutDialog(std::u16string caption, std::u16string productName, std::u16string copyright,
               std::u16string version1, std::u16string version2, std::u16string version3,
               std::u16string version4, std::u16string comment, const platform::Image* icon,
               std::u16string libraryText);

 protected:
  bool OnInitDialog() override;

 private:
  int32_t m_libraryLineId = kAboutLibraryLine;
  std::u16string m_libraryText;
};

class CAboutAction : public appframework::CAction {
 public:
  explicit CAboutAction(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider);
  // Shows the about box modally; returns when it is closed.
  void Run() override;

 protected:
  // Runs the dialog; tests look at it while it shows.
  virtual void ShowDialog(CAboutDialog& dialog);

 private:
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
};
