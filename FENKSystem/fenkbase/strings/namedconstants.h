#pragma once
// The fixed names in which the FENK libraries, a session's configuration and
// the platform services meet: data-access keys, resource-table keys and
// table names, the names of the suppliers and stream-buffer creators of the
// resource and data-access modules, and a few other names. Every component
// uses these definitions rather than spelling a name again.
//
// They are constant arrays, built at compile time, so static objects of any
// unit may use them during start-up, and any thread may read them. Names
// compare exactly (case-sensitive): a DAS key "unit" is not "UNIT".

namespace fenk {

// Data-access keys: locations that a session's redirector resolves to a
// stream-buffer creator and a folder, from the session's "DAS Keys".
inline constexpr char16_t kSystemTextDASKey[] = u"SYSTEM_TEXT";
inline constexpr char16_t kLanguageDASKey[] = u"LANGUAGE";
inline constexpr char16_t kFontInfoDASKey[] = u"FONTINFO";
inline constexpr char16_t kFontDACDASKey[] = u"FONT_DAC";
inline constexpr char16_t kConversionDASKey[] = u"CONVERSION";
inline constexpr char16_t kConstantsDASKey[] = u"CONSTANTS";
inline constexpr char16_t kResearchDASKey[] = u"RESEARCH";
inline constexpr char16_t kDefaultDASKey[] = u"DEFAULT";
inline constexpr char16_t kAllUsersDASKey[] = u"ALL_USERS";
// The per-user keys: the installed unit (only read), the user's personal
// folder, temporary files and the temporary cache.
inline constexpr char16_t kUnitDASKey[] = u"UNIT";
inline constexpr char16_t kPersonalDASKey[] = u"PERSONAL";
inline constexpr char16_t kTempFileDASKey[] = u"TEMP_FILE";
inline constexpr char16_t kTempCacheFileDASKey[] = u"TEMP_CACHE_FILE";

// Resource-table keys, each with the names of its tables.
inline constexpr char16_t kUnicodeConversionTableKey[] = u"UNICODE_CONVERSION";
inline constexpr char16_t kFENKToUnicodeBinaryConversionTableName[] =
    u"FENKToUnicodeBinaryConversionTable";
inline constexpr char16_t kFENKToUnicodeExtraConversionTableName[] =
    u"FENKToUnicodeExtraConversionTable";
inline constexpr char16_t kUnicodeToFENKBinaryConversionTableName[] =
    u"UnicodeToFENKBinaryConversionTable";
inline constexpr char16_t kUnicodeToFENKExtraConversionTableName[] =
    u"UnicodeToFENKExtraConversionTable";

inline constexpr char16_t kUnicodeSubstituteCharTableKey[] = u"UNICODE_SUBSTITUTE_CHAR";
inline constexpr char16_t kUnicodeSubstituteCharHeaderTableName[] =
    u"UnicodeSubstituteCharHeaderTable";
inline constexpr char16_t kUnicodeSubstituteCharTableName[] = u"UnicodeSubstituteCharTable";

inline constexpr char16_t kCodePageConversionTableKey[] = u"CODEPAGE_CONVERSION";
inline constexpr char16_t kCodePageConversionHeaderTableName[] = u"CodePageConversionHeaderTable";
inline constexpr char16_t kFENKToCodePageSingleCharTableName[] = u"FENKToCodePageSingleCharTable";
inline constexpr char16_t kFENKToCodePageSingleCharUsageTypeTableName[] =
    u"FENKToCodePageSingleCharUsageTypeTable";
inline constexpr char16_t kFENKToCodePageMultiCharTableName[] = u"FENKToCodePageMultiCharTable";
inline constexpr char16_t kFENKToCodePageExtraConversionTableName[] =
    u"FENKToCodePageExtraConversionTable";
inline constexpr char16_t kCodePageToFENKTableName[] = u"CodePageToFENKTable";
inline constexpr char16_t kCodePageToFENKUsageTypeTableName[] = u"CodePageToFENKUsageTypeTable";
inline constexpr char16_t kCodePageToFENKExtraConversionTableName[] =
    u"CodePageToFENKExtraConversionTable";

inline constexpr char16_t kCodePageSubstituteCharTableKey[] = u"CODEPAGE_SUBSTITUTE_CHAR";
inline constexpr char16_t kCodePageSubstituteCharTableName[] = u"CodePageSubstituteCharTable";

// Tables named by script.
inline constexpr char16_t kScriptDefaultFontTableKey[] = u"SCRIPT_DEFAULT_FONT";
// Fonts, not tables.
inline constexpr char16_t kFontTTFKey[] = u"FONT_TTF";

// Suppliers of the resource module. The defaults are also served by the
// Get...Name functions of fenkconfignames.h.
inline constexpr char16_t kCompoundFontSupplierName[] = u"FENKCompoundFontSupplier";
inline constexpr char16_t kRuntimeUnicodeConversionTableSupplierName[] =
    u"RuntimeFENKUnicodeConversionTableSupplier";
inline constexpr char16_t kDefaultFontSupplierName[] = u"FENKFontSupplier";
inline constexpr char16_t kDefaultCodePageConversionTableSupplierName[] =
    u"FENKCodePageConversionTableSupplier";
inline constexpr char16_t kDefaultCodePageSubstituteCharTableSupplierName[] =
    u"FENKCodePageSubstituteCharTableSupplier";
inline constexpr char16_t kDefaultScriptDefaultFontTableSupplierName[] =
    u"FENKScriptDefaultFontTableSupplier";
inline constexpr char16_t kDefaultUnicodeConversionTableSupplierName[] =
    u"FENKUnicodeConversionTableSupplier";
inline constexpr char16_t kDefaultUnicodeSubstituteCharTableSupplierName[] =
    u"FENKUnicodeSubstituteCharTableSupplier";

// Stream-buffer creators of the data-access module; the default is also
// served by GetDefaultFileCreatorName.
inline constexpr char16_t kDefaultFileCreatorName[] = u"FENKFileCreator (Single)";
inline constexpr char16_t kFileCreatorMergeName[] = u"FENKFileCreator (Merge)";
inline constexpr char16_t kFileCreatorBackupName[] = u"FENKFileCreator (Backup)";
inline constexpr char16_t kCompoundFileCreatorSingleName[] = u"FENKCompoundFileCreator (Single)";
inline constexpr char16_t kCompoundFileCreatorMergeName[] = u"FENKCompoundFileCreator (Merge)";
inline constexpr char16_t kCompoundFileCreatorBackupName[] = u"FENKCompoundFileCreator (Backup)";

// Files of the Unicode conversion table supplier.
inline constexpr char16_t kFENKToUnicodeTableFileName[] = u"m2u.dat";
inline constexpr char16_t kUnicodeToFENKTableFileName[] = u"u2m.dat";

// The two standard normalisers: for indexed words and for finding.
inline constexpr char16_t kIndexedWordNormalizerName[] = u"indexedword";
inline constexpr char16_t kFindNormalizerName[] = u"find";

// A number under the "Settings\Text Display" key.
inline constexpr char16_t kDisableSegmentRenderingValueName[] = u"Disable Segment Rendering";

// The clipboard format of FENK codes.
inline constexpr char16_t kFenkCodeFormatName[] = u"FenkCodeFormat";
// The window class of the document browser's scroll canvas.
inline constexpr char16_t kCanvasWindowClassName[] = u"FENKCanvasWindowClass";
// The default font face of the RTF export (narrow text).
inline constexpr char kDefaultRTFFontFace[] = "Times New Roman";

}  // namespace fenk
