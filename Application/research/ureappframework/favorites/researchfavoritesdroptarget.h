#pragma once
// CResearchFavoritesOleDropTarget: lets the user drop a favorites file from
// a file manager onto the main window to open it. A drag shows the copy
// effect only for exactly one existing favorites file of the open
// library's language, and only while no modal dialog is open over the
// window; anything else (several files, another kind of file, another
// language) shows no effect and is not reported. A drop opens the file
// through the favorites UI manager, which reports its own failures. The
// target registers itself for the window and revokes that when it goes.
// User-interface thread only.

#include <string>
#include <vector>

#include "platform/windows/filedroptarget.h"
#include "platform/windows/message.h"
#include "ureappframework/favorites/favoritesactions.h"

namespace ureappframework::favorites::win32 {

class CResearchFavoritesOleDropTarget : public platform::IFileDropTarget {
 public:
  CResearchFavoritesOleDropTarget(platform::WindowHandle frame,
                                  const FavoritesProviderPointer& provider,
                                  const std::u16string& editorId);
  ~CResearchFavoritesOleDropTarget() override;
  CResearchFavoritesOleDropTarget(const CResearchFavoritesOleDropTarget&) = delete;
  CResearchFavoritesOleDropTarget& operator=(const CResearchFavoritesOleDropTarget&) = delete;

  // Whether the files are exactly one existing favorites file of the
  // current library's language.
  bool CanAcceptData(const std::vector<std::u16string>& files);
  // Whether the window registered.
  bool IsRegistered() const { return m_registered; }

  uint32_t FileDragOver(const std::vector<std::u16string>& files, platform::Point screen,
                        uint32_t allowedEffects) override;
  bool FileDrop(const std::vector<std::u16string>& files, platform::Point screen,
                uint32_t effect) override;

 private:
  uint16_t LibraryLanguage(bool& known);

  platform::WindowHandle m_frame;
  FavoritesProviderPointer m_provider;
  std::u16string m_editorId;
  bool m_registered = false;
};

}  // namespace ureappframework::favorites::win32
