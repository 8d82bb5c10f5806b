#pragma once
// CLibraryConfiguration: the settings of one library, read from the
// keyword file <library name>.config in the library's folder: where its
// information, index, theme, view and multimedia files lie, which folders
// hold its publications, themes, views, tracking and block files, where
// single publications lie, how their availability is checked, and the
// link URL prefixes the library replaces. A library without the file gets
// the defaults (every file named after the library).
//
// Complete once constructed; only the availability cache changes later,
// and IsPublicationAvailable may be called from several threads.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/exception.h"
#include "sgutil/threads/mutex.h"

namespace sgutil {
class CSession;
}

namespace ure {

class ILibraryInformation;

// A configuration file that cannot be opened or read ("Unable to open the
// library config file <path>", "Processing library config file: <path>
// ...", a misplaced keyword).
SG_DECLARE_EXCEPTION(CLibraryConfigurationNotAvailable, sgutil::CFormatException);

class CLibraryConfiguration {
 public:
  // Reads <library path>\<library name>.config through the session's data
  // access when it exists. Throws CLibraryConfigurationNotAvailable for a
  // file that cannot be opened or holds a misplaced keyword, and
  // sgutil::CException for any other failure while reading it.
  CLibraryConfiguration(sgutil::CSession* session, const std::u16string& libraryPath,
                        const std::u16string& libraryName);
  CLibraryConfiguration(const CLibraryConfiguration&) = delete;
  CLibraryConfiguration& operator=(const CLibraryConfiguration&) = delete;
  ~CLibraryConfiguration();

  std::u16string GetLibraryPath() const { return m_libraryPath; }
  bool HasPublicationsPath() const { return m_hasPublicationsPath; }
  std::u16string GetPublicationsPath() const { return m_publicationsPath; }
  std::u16string GetLibraryInformationFileName() const { return m_informationFileName; }
  std::u16string GetLibraryIndexFileName() const { return m_indexFileName; }
  std::u16string GetMultimediaPath() const { return m_multimediaPath; }
  std::u16string GetMultimediaBaseFileName() const { return m_multimediaBaseFileName; }
  std::u16string GetThemeFileName() const { return m_themeFileName; }
  bool HasThemesPath() const { return m_hasThemesPath; }
  std::u16string GetThemesPath() const { return m_themesPath; }
  static std::u16string GetDefaultThemesPath() { return u"THEMES"; }
  std::u16string GetViewFileName() const { return m_viewFileName; }
  bool HasViewsPath() const { return m_hasViewsPath; }
  std::u16string GetViewsPath() const { return m_viewsPath; }
  static std::u16string GetDefaultViewsPath() { return u"VIEWS"; }
  bool HasTrackingPath() const { return m_hasTrackingPath; }
  std::u16string GetTrackingPath() const { return m_trackingPath; }
  bool HasBlockingPath() const { return m_hasBlockingPath; }
  std::u16string GetBlockingPath() const { return m_blockingPath; }

  // The folder and base file name the file gives the publication of that
  // symbol and year (year 0: the entry without a year); a dated lookup
  // falls back to the undated entry. False, outputs untouched, when the
  // file does not place the publication.
  bool FindPublicationLocation(const fenk::CFENKString& symbol, int32_t year, std::u16string& path,
                               std::u16string& baseFileName) const;

  // Whether entry index of the library information has its file, and a
  // publication's file reads as one (its header; a damaged one counts as
  // missing). With
  // "AllowAnyUnavailable" every entry counts as available unchecked; by
  // default entries the file does not place count as available unchecked;
  // with "AllowNoneUnavailable" every file is checked. An answer, once
  // found, is kept.
  bool IsPublicationAvailable(uint32_t index, const ILibraryInformation& information);

  // The (prefix, override) pairs in file order; a last prefix without its
  // override is left out.
  std::vector<std::pair<fenk::CFENKString, fenk::CFENKString>> GetLinkUrlPrefixOverrides() const;

 private:
  class CLoader;
  enum class EStatus : uint8_t { Unknown = 0, Available = 1, Missing = 2, Damaged = 3 };

  void Load();
  void BuildPublicationMap();
  EStatus ComputeStatus(uint32_t index, const ILibraryInformation& information) const;

  sgutil::CSession* m_session;
  std::u16string m_libraryPath;
  std::u16string m_libraryName;
  bool m_hasPublicationsPath = false;
  std::u16string m_publicationsPath;
  std::u16string m_informationFileName;
  std::u16string m_indexFileName;
  std::u16string m_multimediaPath;
  std::u16string m_multimediaBaseFileName;
  std::u16string m_themeFileName;
  bool m_hasThemesPath = false;
  std::u16string m_themesPath;
  std::u16string m_viewFileName;
  bool m_hasViewsPath = false;
  std::u16string m_viewsPath;
  bool m_hasTrackingPath = false;
  std::u16string m_trackingPath;
  bool m_hasBlockingPath = false;
  std::u16string m_blockingPath;
  std::u16string m_coverImagesPath;
  bool m_allowAnyUnavailable = false;
  bool m_allowSpecifiedUnavailable = true;
  // The publication entries, parallel lists in file order.
  std::vector<fenk::CFENKString> m_symbols;
  std::vector<int32_t> m_years;
  std::vector<std::u16string> m_paths;
  std::vector<std::u16string> m_baseFileNames;
  std::vector<std::u16string> m_coverImagesPaths;
  std::map<fenk::CFENKString, uint32_t> m_publicationMap;
  std::vector<fenk::CFENKString> m_linkUrlPrefixes;
  std::vector<fenk::CFENKString> m_linkUrlPrefixOverrides;
  // The availability of each entry, sized on the first question.
  sgutil::CMutex m_cacheMutex{0};
  std::atomic<bool> m_cacheMade{false};
  uint32_t m_cacheSize = 0;
  std::unique_ptr<std::atomic<uint8_t>[]> m_status;
};

}  // namespace ure
