#pragma once
// The favorites' texts and how their failures reach the user. The texts
// come from the framework bundle "sg.ui.UREAppFrameworkPlugin.ResourceBundle";
// keys it does not hold yet fall back to the favorites' own wording, with
// "%s" for the argument. Warnings go to a warning box unless a test routed
// them elsewhere. User-interface thread only.

#include <functional>
#include <string>

#include "platform/windows/message.h"

namespace ureappframework::favorites {

std::u16string FavoritesText(const std::u16string& key);
// The text of the key with its first "%s" replaced by the argument.
std::u16string FormatFavoritesText(const std::u16string& key, const std::u16string& argument);
// The same with a file or folder path, shown in its native form.
std::u16string FormatFavoritesPathText(const std::u16string& key, const std::u16string& path);

using FavoritesWarningSink = std::function<void(
    platform::WindowHandle owner, const std::u16string& title, const std::u16string& text)>;
void ShowFavoritesWarning(platform::WindowHandle owner, const std::u16string& title,
                          const std::u16string& text);
// Replaces the warning box; an empty function restores it.
void SetFavoritesWarningSink(FavoritesWarningSink sink);
// The same for error boxes.
void ShowFavoritesError(platform::WindowHandle owner, const std::u16string& title,
                        const std::u16string& text);
void SetFavoritesErrorSink(FavoritesWarningSink sink);

}  // namespace ureappframework::favorites
