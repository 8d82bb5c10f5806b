#pragma once
// Registration of the favorites file type with the desktop: a MIME type of
// the shared MIME database (files that start with "HLGS" or end in
// ".sgfav") and the launcher's desktop entry as the type's default program.

#include <string>

// Registers the type for the launcher at launcherPath, in the user's data
// folder ($XDG_DATA_HOME, else ~/.local/share), or for all users in
// /usr/local/share when the system's administrator runs it without
// $XDG_DATA_HOME. 0 on success, 1 when a file cannot be written or the
// database tools fail.
int RegisterFavoritesFileType(const std::u16string& launcherPath);

// The favorites MIME type.
inline constexpr char16_t kFavoritesMimeType[] = u"application/sglib";
