/*
 * Decides whether a dragged file may be dropped on the window and hands an accepted one to the
 * favorites UI manager. Drag and drop share one check, CanAcceptData, which compares the language
 * read from the file with that of the library the provider returns at that moment. Nothing is
 * remembered between calls, so a change of library takes effect at once.
 */
#include "ureappframework/favorites/researchfavoritesdroptarget.h"

#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "ure/collections/ilibrary.h"
#include "ureappframework/favorites/favoritesuimanager.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/favorites/favoritefile.h"

namespace ureappframework::favorites::win32 {

CResearchFavoritesOleDropTarget::CResearchFavoritesOleDropTarget(
    platform::WindowHandle frame, const FavoritesProviderPointer& provider,
    const std::u16string& editorId)
    : m_frame(frame), m_provider(provider), m_editorId(editorId) {
  m_registered = platform::RegisterFileDropTarget(frame, this);
}

CResearchFavoritesOleDropTarget::~CResearchFavoritesOleDropTarget() {
  // Revokes only while the window still has this object as its target, so a target registered
  // later by someone else is left in place.
  if (m_registered && platform::GetFileDropTarget(m_frame) == this)
    platform::RevokeFileDropTarget(m_frame);
}

// Without a provider or a library, known stays false and the 0 returned is only a filler.
uint16_t CResearchFavoritesOleDropTarget::LibraryLanguage(bool& known) {
  known = false;
  try {
    const sgutil::TMngPointer<ure::ILibrary> library =
        m_provider != nullptr ? m_provider->GetLibrary() : sgutil::TMngPointer<ure::ILibrary>();
    if (library == nullptr) return 0;
    known = true;
    return library->GetLanguage();
  } catch (const sgutil::CException&) {
    return 0;
  }
}

// The cheap tests come first, and the file is read only once they pass.
bool CResearchFavoritesOleDropTarget::CanAcceptData(const std::vector<std::u16string>& files) {
  if (files.size() != 1 || files.front().empty()) return false;
  if (!sgutil::FileExists(files.front())) return false;
  uint16_t language = 0;
  if (!ureapputil::ReadFavoriteFileLanguage(files.front(), language)) return false;
  bool known = false;
  const uint16_t current = LibraryLanguage(known);
  // Without known, a file of language 0 would match the filler 0 when no library is open. A file
  // of language 7 passes with a library of 7, not with one of 9.
  return known && language == current;
}

uint32_t CResearchFavoritesOleDropTarget::FileDragOver(const std::vector<std::u16string>& files,
                                                       platform::Point /*screen*/,
                                                       uint32_t allowedEffects) {
  // A modal dialog over the window disables it.
  if (!platform::IsWindowEnabled(m_frame)) return platform::kDropEffectNone;
  // A source that allows only moving is refused, since copy is the one effect offered here.
  if ((allowedEffects & platform::kDropEffectCopy) == 0) return platform::kDropEffectNone;
  return CanAcceptData(files) ? platform::kDropEffectCopy : platform::kDropEffectNone;
}

bool CResearchFavoritesOleDropTarget::FileDrop(const std::vector<std::u16string>& files,
                                               platform::Point /*screen*/, uint32_t effect) {
  if ((effect & (platform::kDropEffectCopy | platform::kDropEffectMove)) == 0) return false;
  // Checked again, because the file or the library may have changed since the last drag event.
  if (!CanAcceptData(files)) return false;
  bool known = false;
  const uint16_t language = LibraryLanguage(known);
  CFavoritesUIManager::GetInstance().OpenFavoriteFile(files.front(), language, m_provider,
                                                      m_editorId);
  // True means the drop was taken, even when the favorite could not be shown.
  return true;
}

}  // namespace ureappframework::favorites::win32
