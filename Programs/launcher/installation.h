#pragma once
// Where the installed main program is: the installers' records in the
// machine compartment of the registry, read through sgutil::CProfile.

#include <string>

// The program file's name in an installation folder.
inline constexpr char16_t kMainProgramFileName[] = u"quillan";

// The program path and the working directory of the installation that
// serves the language symbol: the edition with the highest year under
// "SOFTWARE\Sorrelgate\FENK\Location\<symbol>" when that key exists, else
// the registered application with the highest version. False, the outputs
// left alone, when there is none. Throws sgutil::CProfileLogicException for a
// registry failure.
bool LocateMainProgram(const std::u16string& languageSymbol, std::u16string& programPath,
                       std::u16string& workingDirectory);

// For a favorites file whose language the launcher does not know: the first
// installation of any language (the language keys in the registry's
// order), else the registered application with the highest version. False
// when there is none; throws as LocateMainProgram.
bool LocateAnyMainProgram(std::u16string& programPath, std::u16string& workingDirectory);
