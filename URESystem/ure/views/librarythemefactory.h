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
#include "ure/views/librarythemefileloader.h"

namespace sgutil {
class CSession;
}

namespace ure {

SG_DECLARE_EXCEPTION(CFactoryLibraryThemeNotAvailable, sgutil::CLogicException);

namespace internal {

// Runs the work; a format failure of the loader or a file that did not
// open becomes Failure with its message, any other failure of the family
// Failure with the fixed message; the failure names the factory's source.
template <class Failure, class FormatFailure, class Work>
void ThrowAsNotAvailable(Work&& work, const char16_t* message, const char16_t* source) {
  try {
    work();
  } catch (const FormatFailure& failure) {
    throw Failure(failure.sgutil::CException::GetMessage(), source, __LINE__);
  } catch (const sgdas::CStreamBufferCreatorBufferNotAvailableException& failure) {
    throw Failure(failure.sgutil::CException::GetMessage(), source, __LINE__);
  } catch (const sgutil::CException&) {
    throw Failure(message, source, __LINE__);
  }
}

// Reads the title and the symbol of a theme or view file: the parse stops
// at the symbol or at the stop keyword, whichever comes first; of several
// titles before that the last counts.
void LoadKeywordFileNames(sgutil::CSession* session, const std::u16string& key,
                          const std::u16string& path, SKeyword title, SKeyword symbol,
                          SKeyword stop, fenk::CFENKString& outTitle, fenk::CFENKString& outSymbol);

// The factory of one keyword file: its location, and its title and symbol
// once read. The names are read again at every call while the file gives
// no title before its stop keyword.
template <class Interface, class Failure, class FormatFailure>
class TKeywordFileFactory : public Interface {
 public:
  // The title.
  fenk::CFENKString GetName() override {
    LoadNames();
    return m_title;
  }
  // The symbol, else the title.
  fenk::CFENKString GetDisplayName() override {
    LoadNames();
    return m_symbol.empty() ? m_title : m_symbol;
  }

 protected:
  struct SNames {
    SKeyword title;
    SKeyword symbol;
    SKeyword stop;
    const char16_t* failure;
    const char16_t* source;
  };
  TKeywordFileFactory(sgutil::CSession* session, std::u16string key, std::u16string path,
                      SNames names)
      : m_session(session), m_key(std::move(key)), m_path(std::move(path)), m_names(names) {}

  sgutil::CSession* m_session;
  std::u16string m_key;
  std::u16string m_path;

 private:
  void LoadNames() {
    if (!m_title.empty()) return;
    ThrowAsNotAvailable<Failure, FormatFailure>(
        [&] {
          LoadKeywordFileNames(m_session, m_key, m_path, m_names.title, m_names.symbol,
                               m_names.stop, m_title, m_symbol);
        },
        m_names.failure, m_names.source);
  }

  SNames m_names;
  fenk::CFENKString m_title;
  fenk::CFENKString m_symbol;
};

}  // namespace internal

class CLibraryThemeFactory
    : public internal::TKeywordFileFactory<ILibraryThemeFactory, CFactoryLibraryThemeNotAvailable,
                                           CLibraryThemeFileFormatException> {
 public:
  CLibraryThemeFactory(sgutil::CSession* session, std::u16string key, std::u16string path);

  // Throws CFactoryLibraryThemeNotAvailable.
  sgutil::TMngPointer<ILibraryTheme> Create() override;
};

}  // namespace ure
