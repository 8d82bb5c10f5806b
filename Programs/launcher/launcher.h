#pragma once
// The launcher's run: its arguments are a favorites file's path (quoted or
// not, in one argument or spread over several), the same after "/p" to
// have the favorite printed, or the argument "/register".

#include <string>
#include <vector>

// Starts the main program with the favorites file in the working directory,
// with "/p" before the file when it is to print it and end; true when it
// runs. Not waited for.
bool StartMainProgram(const std::u16string& programPath, const std::u16string& favoritesPath,
                      const std::u16string& workingDirectory, bool print = false);

// Runs the launcher on its arguments (those after the program's name) and
// returns its exit code: 0 when the file was handed over or a main program
// started with it, and for anything that is not a favorites file (one with
// the favorites magic but of a version or language unknown here goes to
// any installation, whose program tells its user why it cannot open it); 1
// when no
// installation serves the file's language, the registry cannot be read, the
// path cannot be handed over, or the program cannot be started. With an
// argument that is "/register" itself, the result of
// RegisterFavoritesFileType; a path that merely holds those letters is a
// path.
int RunLauncher(const std::vector<std::u16string>& arguments, const std::u16string& launcherPath);
