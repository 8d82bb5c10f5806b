#pragma once
// The launcher's run: the command line is a favorites file's path (quoted or
// not), or holds "/register".

#include <string>

// Starts the main program with the favorites file in the working directory;
// true when it runs. Not waited for.
bool StartMainProgram(const std::u16string& programPath, const std::u16string& favoritesPath,
                      const std::u16string& workingDirectory);

// Runs the launcher on the command line (what follows the program's name)
// and returns its exit code: 0 when the file was handed over or a main
// program started with it, and for anything that is not a favorites file;
// 1 when no installation serves the file's language, the registry cannot be
// read, the path cannot be handed over, or the program cannot be started.
// With "/register" anywhere in it, the result of RegisterFavoritesFileType.
int RunLauncher(const std::u16string& commandLine, const std::u16string& launcherPath);
