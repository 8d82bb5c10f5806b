#pragma once
// The factory of a theme file: names the theme by reading the file only up
// to its first rule, and builds the whole theme on request. Also what a
// view file's factory shares with it: the reading of a keyword file's
// title and symbol, and the turning of every failure into the family's
// "not available" exception.
#include <functional>
#include <initializer_list>
#include <string>

#include "sgdas/istreambuffercreator.h"
#include "sgutil/core/exception.h"
#include "ure/collections/keywordfileloader.h"
#include "ure/views/ilibraryitemfactories.h"

namespace sgutil {
class CSession;
}

namespace ure {

SG_DECLARE_EXCEPTION(CFactoryLibraryThemeNotAvailable, sgutil::CLogicException);

namespace internal {

// Runs the work; a format failure of the loader or a file that did not
// open becomes Failure with its message, any other failure of the family
// Failure with the fixed message.
template <class Failure, class FormatFailure, class Work>
void ThrowAsNotAvailable(Work&& work, const char16_t* message) {
  try {
    work();
  } catch (const FormatFailure& failure) {
    SG_THROW(Failure, failure.sgutil::CException::GetMessage());
  } catch (const sgdas::CStreamBufferCreatorBufferNotAvailableException& failure) {
    SG_THROW(Failure, failure.sgutil::CException::GetMessage());
  } catch (const sgutil::CException&) {
    SG_THROW(Failure, message);
  }
}

// Reads the title and the symbol of a theme or view file: the parse stops
// at the symbol or at the stop keyword, whichever comes first; of several
// titles before that the last counts.
void LoadKeywordFileNames(sgutil::CSession* session, const std::u16string& key,
                          const std::u16string& path, SKeyword title, SKeyword symbol,
                          SKeyword stop, fenk::CFENKString& outTitle,
                          fenk::CFENKString& outSymbol);

}  // namespace internal

class CLibraryThemeFactory : public ILibraryThemeFactory {
 public:
  CLibraryThemeFactory(sgutil::CSession* session, std::u16string key, std::u16string path);

  // Throws CFactoryLibraryThemeNotAvailable.
  sgutil::TMngPointer<ILibraryTheme> Create() override;
  // The title; read again at every call while the file gives none before
  // its first rule.
  fenk::CFENKString GetName() override;
  // The symbol, else the title.
  fenk::CFENKString GetDisplayName() override;

 private:
  void LoadNames();

  sgutil::CSession* m_session;
  std::u16string m_key;
  std::u16string m_path;
  fenk::CFENKString m_title;
  fenk::CFENKString m_symbol;
};

}  // namespace ure
