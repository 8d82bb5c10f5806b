#pragma once
// The protocol of FENK configuration modules: built-in modules (see
// sgutil/messages/moduleprotocol.h) that supply a session's language services in
// place of the system's standard ones. A module exports
// "GetFENKConfigVersion" (it must write 1.1) and "IsSystemCompatible" (it
// must accept the platform version); every other export is optional and
// takes part only in its own step:
//
//   "Initialize" (session)                    when a session loads its modules
//   "Register<kind>" (registrar, session ...) on the first request of a kind
//   "IsLanguageAvailable" (language, session) in the availability test
//   "Release" (session)                       when the configuration goes
//
// A registration export hands its object to the registrar's Register and
// returns true; returning false (or registering nothing) leaves the
// request to the next module or to the standard implementation. Exports
// run on the requesting thread with the kind's lock held, so they must not
// ask the configuration for the same kind again.

#include <cstdint>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class IFENKCharCaseConversion;
class IFENKEncodingConversion;
class IFENKNormalize;
class IScriptsInfo;
class ILanguagesInfo;
class IEnvironmentLanguageConverter;
class IBibleInfo;
class ILanguageCharacterInfo;
class IStringCompare;
class IBibleCluesInfo;
class IBibleBookPrefaceInfo;
class IBibleBookNameInfo;
class IBibleVerseFormatInfo;

// A registrar of one object of a kind: a later Register replaces the
// earlier object.
template <class T>
class TIRegisterObject {
 public:
  virtual ~TIRegisterObject() = default;
  virtual void Register(const sgutil::TMngPointer<T>& object) = 0;
};

// A registrar of objects of a kind by name: a later Register of a name
// replaces its object.
template <class T>
class TIRegisterNamedObject {
 public:
  virtual ~TIRegisterNamedObject() = default;
  virtual void Register(const sgutil::TMngPointer<T>& object, const std::u16string& name) = 0;
};

class IRegisterFENKCharCaseConversion : public TIRegisterObject<IFENKCharCaseConversion> {};
class IRegisterFENKEncodingConversion : public TIRegisterObject<IFENKEncodingConversion> {};
// Stores the normaliser under the name given and also under its own name
// and kind where they differ from it.
class IRegisterFENKNormalize : public TIRegisterNamedObject<IFENKNormalize> {};
class IRegisterScriptsInfo : public TIRegisterObject<IScriptsInfo> {};
class IRegisterLanguagesInfo : public TIRegisterObject<ILanguagesInfo> {};
class IRegisterEnvironmentLanguageConverter
    : public TIRegisterObject<IEnvironmentLanguageConverter> {};
class IRegisterBibleInfo : public TIRegisterNamedObject<IBibleInfo> {};
class IRegisterLanguageCharacterInfo : public TIRegisterObject<ILanguageCharacterInfo> {};
class IRegisterStringCompare : public TIRegisterObject<IStringCompare> {};
class IRegisterBibleCluesInfo : public TIRegisterNamedObject<IBibleCluesInfo> {};
class IRegisterBibleBookPrefaceInfo : public TIRegisterNamedObject<IBibleBookPrefaceInfo> {};
class IRegisterBibleBookNameInfo : public TIRegisterNamedObject<IBibleBookNameInfo> {};
class IRegisterBibleVerseFormatInfo : public TIRegisterNamedObject<IBibleVerseFormatInfo> {};

// The exports' names and types. A language index travels as 32 bits.
inline constexpr char16_t kInitializeExport[] = u"Initialize";
inline constexpr char16_t kReleaseExport[] = u"Release";
inline constexpr char16_t kIsLanguageAvailableExport[] = u"IsLanguageAvailable";
inline constexpr char16_t kRegisterFENKCharCaseConversionExport[] =
    u"RegisterFENKCharCaseConversion";
inline constexpr char16_t kRegisterFENKEncodingConversionExport[] =
    u"RegisterFENKEncodingConversion";
inline constexpr char16_t kRegisterLanguagesInfoExport[] = u"RegisterLanguagesInfo";
inline constexpr char16_t kRegisterScriptsInfoExport[] = u"RegisterScriptsInfo";
inline constexpr char16_t kRegisterEnvironmentLanguageConverterExport[] =
    u"RegisterEnvironmentLanguageConverter";
inline constexpr char16_t kRegisterFENKNormalizeExport[] = u"RegisterFENKNormalize";
inline constexpr char16_t kRegisterBibleInfoExport[] = u"RegisterBibleInfo";
inline constexpr char16_t kRegisterLanguageCharacterInfoExport[] = u"RegisterLanguageCharacterInfo";
inline constexpr char16_t kRegisterStringCompareExport[] = u"RegisterStringCompare";
inline constexpr char16_t kRegisterBibleCluesInfoExport[] = u"RegisterBibleCluesInfo";
inline constexpr char16_t kRegisterBibleBookPrefaceInfoExport[] = u"RegisterBibleBookPrefaceInfo";
inline constexpr char16_t kRegisterBibleBookNameInfoExport[] = u"RegisterBibleBookNameInfo";
inline constexpr char16_t kRegisterBibleVerseFormatInfoExport[] = u"RegisterBibleVerseFormatInfo";

using FInitializeConfiguration = bool (*)(sgutil::CSession* session);
using FReleaseConfiguration = void (*)(sgutil::CSession* session);
using FIsLanguageAvailable = bool (*)(uint32_t language, sgutil::CSession* session);
// A single service: (registrar, session).
template <class Registrar>
using FRegisterService = bool (*)(Registrar* registrar, sgutil::CSession* session);
// A service by name (normaliser name, Bible version).
template <class Registrar>
using FRegisterNamedService = bool (*)(Registrar* registrar, sgutil::CSession* session,
                                       const std::u16string* name);
// A service of a language.
template <class Registrar>
using FRegisterLanguageService = bool (*)(Registrar* registrar, sgutil::CSession* session,
                                          uint32_t language);
// A Bible service of a language and version.
template <class Registrar>
using FRegisterLanguageVersionService = bool (*)(Registrar* registrar, sgutil::CSession* session,
                                                 uint32_t language, const std::u16string* version);

}  // namespace fenk
