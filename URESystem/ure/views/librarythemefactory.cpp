/*
 * Reads a theme file in two independent ways: a short parse that yields only title and symbol, and
 * a full one that fills a new CLibraryTheme. Each opens the file for itself, and neither uses what
 * the other has read. Both must therefore look for the same keyword pairs, or the name listed for
 * a theme would differ from the title of the theme itself.
 */
#include "ure/views/librarythemefactory.h"

#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/path.h"
#include "ure/views/librarytheme.h"
#include "ure/views/librarythemefileloader.h"

namespace ure {

namespace internal {

namespace {

constexpr uint32_t kOpenKeywordFile = 0x2A1;

// Writes what it finds straight into the caller's strings. It needs neither a state nor a folder,
// hence the 0 and the empty path for the base.
class CNameLoader : public TKeywordFileLoader<int> {
 public:
  CNameLoader(sgutil::CSession* session, sgutil::TIRStream<char>& document,
              std::initializer_list<SKeyword> keywords, fenk::CFENKString& title,
              fenk::CFENKString& symbol)
      : TKeywordFileLoader(session, u"", 0), m_title(title), m_symbol(symbol) {
    // Run belongs in this constructor's body: only here are the references bound and the overrides
    // below in effect.
    Run(document, keywords);
  }

  // The number is the keyword's position in the list given to Run: 0 title, 1 symbol, 2 stop.
  // Returning false ends the parse, so a title that follows the symbol is not seen.
  bool ProcessKeyword(uint32_t keywordNumber, int32_t, const fenk::CFENKString&,
                      const fenk::CFENKString& value) override {
    if (keywordNumber == 0) {
      m_title = value;
      return true;
    }
    if (keywordNumber == 1) m_symbol = value;
    return false;
  }
  void EndOfFile() override {}

 private:
  fenk::CFENKString& m_title;
  fenk::CFENKString& m_symbol;
};

}  // namespace

void LoadKeywordFileNames(sgutil::CSession* session, const std::u16string& key,
                          const std::u16string& path, SKeyword title, SKeyword symbol,
                          SKeyword stop, fenk::CFENKString& outTitle,
                          fenk::CFENKString& outSymbol) {
  // The order title, symbol, stop is what CNameLoader's numbers rely on.
  LoadKeywordFile<CNameLoader>(
      session, sgdas::GetRedirector(session)->CreateStreamBuffer(key, path, kOpenKeywordFile),
      std::initializer_list<SKeyword>{title, symbol, stop}, outTitle, outSymbol);
}

}  // namespace internal

namespace {

constexpr char16_t kFailed[] = u"A library theme could not be returned";
constexpr char16_t kSource[] = u"librarythemefactory";

}  // namespace

CLibraryThemeFactory::CLibraryThemeFactory(sgutil::CSession* session, std::u16string key,
                                           std::u16string path)
    : TKeywordFileFactory(session, std::move(key), std::move(path),
                          {{true, 26}, {true, 160}, {false, 2}, kFailed, kSource}) {}

sgutil::TMngPointer<ILibraryTheme> CLibraryThemeFactory::Create() {
  auto* theme = new CLibraryTheme(m_session);
  sgutil::TMngPointer<ILibraryTheme> made(theme);
  // Opening and parsing both run inside the wrapper, so either failure reaches the caller as the
  // same exception type. The half-filled theme is then released with its pointer.
  internal::ThrowAsNotAvailable<CFactoryLibraryThemeNotAvailable, CLibraryThemeFileFormatException>(
      [&] {
        const sgutil::TMngPointer<sgutil::IStreamBuffer> buffer =
            sgdas::GetRedirector(m_session)->CreateStreamBuffer(m_key, m_path,
                                                                internal::kOpenKeywordFile);
        // Style paths in the file are taken relative to the folder that holds it, so root and
        // directory are joined without the file name.
        const std::u16string folder = sgutil::CPath::Combine(sgutil::CPath::GetRoot(m_path),
                                                             sgutil::CPath::GetDirectory(m_path));
        LoadLibraryThemeFile(m_session, folder, buffer, *theme);
      },
      kFailed, kSource);
  return made;
}

}  // namespace ure
