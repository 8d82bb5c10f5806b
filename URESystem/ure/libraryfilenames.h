#pragma once
// The names of the research engine's files, folders and keys, and the fixed
// publication category codes, so that every component quotes the same text.
// Where two spellings of one extension exist ("LIB" and "lib"), each is the
// one its users compare or build names with: the upper-case file family
// below, the lower-case ones where library folders are searched.

#include <array>
#include <string>

#include "fenkbase/strings/fenkstring.h"

namespace ure {

// The research list files, found under the "RESEARCH" association.
inline constexpr char16_t kLibrariesListFile[] = u"Libraries.list";
inline constexpr char16_t kBiblesListFile[] = u"Bibles.list";
inline constexpr char16_t kRefworksListFile[] = u"Refworks.list";
inline constexpr char16_t kMultimediaListFile[] = u"Multimedia.list";
inline constexpr char16_t kOtherPubsListFile[] = u"OtherPubs.list";
inline constexpr char16_t kNewPubsListFile[] = u"NewPubs.list";

// The library file family. Only kMultimediaDataFileExtension is read by a
// component (to test that a multimedia list entry's data file exists); the
// others name files that other tools write.
inline constexpr char16_t kLibraryInformationFileExtension[] = u".LIB";
inline constexpr char16_t kLibraryIndexFileExtension[] = u".LIDX";
inline constexpr char16_t kIndexCountFileExtension[] = u".IDXCT";
inline constexpr char16_t kLibraryConfigurationFileExtension[] = u".CONFIG";
inline constexpr char16_t kBuildFileExtension[] = u".BUILD";
inline constexpr char16_t kLibraryViewFileExtension[] = u".VIEW";
inline constexpr char16_t kLibraryThemeFileExtension[] = u".THEME";
inline constexpr char16_t kPublicationFileExtension[] = u".PUB";
inline constexpr char16_t kVolumeSetFileExtension[] = u".SET";
inline constexpr char16_t kPublicationIndexFileExtension[] = u".PIDX";
inline constexpr char16_t kInformationFileExtension[] = u".INFO";
inline constexpr char16_t kCdtFileExtension[] = u".CDT";
inline constexpr char16_t kMultimediaDataFileExtension[] = u".MMDB";
inline constexpr char16_t kMultimediaDictionaryFileExtension[] = u".MMDX";
inline constexpr char16_t kMultimediaIndexFileExtension[] = u".MMRX";
inline constexpr char16_t kMultimediaConfigurationFileExtension[] = u".MMCONFIG";
inline constexpr char16_t kStyleFileExtension[] = u".STYLE";
inline constexpr char16_t kErrorLogFileExtension[] = u".ELOG";
inline constexpr char16_t kWarningLogFileExtension[] = u".WLOG";
inline constexpr char16_t kInformationLogFileExtension[] = u".ILOG";
inline constexpr char16_t kBuildLogFileExtension[] = u".BLOG";
inline constexpr char16_t kDifferenceLogFileExtension[] = u".DIFFLOG";
inline constexpr char16_t kViewsFolderName[] = u"VIEWS";
inline constexpr char16_t kThemesFolderName[] = u"THEMES";

// The names with which library folders are searched and files are named.
inline const std::u16string kConfigExtension = u".config";
inline const std::u16string kLibExtension = u".lib";
inline const std::u16string kLidxExtension = u".lidx";
inline const std::u16string kThemeExtension = u".theme";
inline const std::u16string kThemesFolder = u"THEMES";
inline const std::u16string kViewExtension = u".view";
inline const std::u16string kViewsFolder = u"VIEWS";
inline const std::u16string kPubExtension = u".PUB";
inline const std::u16string kSetExtension = u".set";
inline const std::u16string kMmdxExtension = u".mmdx";
inline const std::u16string kMmrxExtension = u".mmrx";
inline const std::u16string kMmdbExtension = u".mmdb";
inline const std::u16string kMmconfigExtension = u".mmconfig";
inline const std::u16string kSystemThemesFolder = u"SYSTEM";

// The multimedia viewer's playlist keys and messages.
inline const std::u16string kSegmentFormatKey = u"SegmentFormat";
inline const std::u16string kStartTimeKey = u"StartTime";
inline const std::u16string kDurationKey = u"Duration";
inline const std::u16string kStartFrameKey = u"StartFrame";
inline const std::u16string kFramesKey = u"Frames";
inline const std::u16string kFrameSegmentFormat = u"frame";
inline const std::u16string kTimeSegmentFormat = u"time";
inline const std::u16string kSampleSegmentFormat = u"sample";
inline const std::u16string kMultimediaFormatNotSupportedMessage =
    u"Multimedia content format is not supported.";
inline const std::u16string kMultimediaUnavailableMessage =
    u"Multimedia content is currently unavailable.";

// The organisation switches' value names.
inline const std::u16string kOrganisationDirectoryValue = u"Directory";
inline const std::u16string kDisableTrackingValue = u"Disable Tracking";
inline const std::u16string kDisableBlockingValue = u"Disable Blocking";

// The publication category codes with which a publication's categories are
// compared. The first is the category of a publication that lists none.
inline const std::array<fenk::CFENKString, 15> kPublicationCategoryCodes = {
    fenk::CFENKString(u"\u084E\u0827\u0828\u0827\u081E"),
    fenk::CFENKString(u"\u081B\u0822"),
    fenk::CFENKString(u"\u0822\u082D"),
    fenk::CFENKString(u"\u081D\u0831"),
    fenk::CFENKString(u"\u0830"),
    fenk::CFENKString(u"\u0820"),
    fenk::CFENKString(u"\u0824\u0826"),
    fenk::CFENKString(u"\u081B\u0824"),
    fenk::CFENKString(u"\u0832\u081B"),
    fenk::CFENKString(u"\u081B\u082B\u081C\u0821"),
    fenk::CFENKString(u"\u081B\u0824\u0825\u082D"),
    fenk::CFENKString(u"\u0824\u0827"),
    fenk::CFENKString(u"\u082D\u082B\u081C\u082D"),
    fenk::CFENKString(u"\u0821\u081E\u0825\u0829"),
    fenk::CFENKString(u"\u0826\u0826"),
};
inline const fenk::CFENKString& kDefaultCategory = kPublicationCategoryCodes[0];

}  // namespace ure
