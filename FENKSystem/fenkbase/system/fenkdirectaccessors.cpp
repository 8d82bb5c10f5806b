// The direct accessors of a session's services and the system callback
// that answers the objects provider with them.

#include "fenkbase/internal/fenksystemcallback.h"
#include "fenkbase/system/fenksystem.h"

namespace fenk {

// Gives callers a session's language services without handling its configuration. Each free
// function finds the configuration with GetConfiguration and forwards the request to the method of
// the same name; the forms without a session pass null and leave the choice to GetConfiguration.
// CFENKSystemCallback offers most of these functions again as virtual methods, and
// GetSystemCallback hands out its one instance. Nothing is cached or caught here, so results stay
// owned by the configuration and its exceptions reach the caller.
IFENKCharCaseConversion* GetCharCaseConversion(sgutil::CSession* session) {
  return GetConfiguration(session)->GetCharCaseConversion();
}
// The two forms are told apart by their argument count. Giving the session parameter of the other
// one a default value would make a call without arguments ambiguous.
IFENKCharCaseConversion* GetCharCaseConversion() { return GetCharCaseConversion(nullptr); }

IFENKEncodingConversion* GetEncodingConversion(sgutil::CSession* session) {
  return GetConfiguration(session)->GetEncodingConversion();
}
IFENKEncodingConversion* GetEncodingConversion() { return GetEncodingConversion(nullptr); }

// The first request may build the service, so this call can run module code and can throw; later
// ones return the object already kept.
IScriptsInfo* GetScriptsInfo(sgutil::CSession* session) {
  return GetConfiguration(session)->GetScriptsInfo();
}
IScriptsInfo* GetScriptsInfo() { return GetScriptsInfo(nullptr); }

ILanguagesInfo* GetLanguagesInfo(sgutil::CSession* session) {
  return GetConfiguration(session)->GetLanguagesInfo();
}
ILanguagesInfo* GetLanguagesInfo() { return GetLanguagesInfo(nullptr); }

// The language is an index into the configuration's languages, not a code or name. Unless a module
// supplies the service, an unavailable language ends in an exception rather than a null result.
ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language, sgutil::CSession* session) {
  return GetConfiguration(session)->GetLanguageCharacterInfo(language);
}
ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language) {
  return GetLanguageCharacterInfo(language, nullptr);
}

IEnvironmentLanguageConverter* GetEnvironmentLanguageConverter(sgutil::CSession* session) {
  return GetConfiguration(session)->GetEnvironmentLanguageConverter();
}
IEnvironmentLanguageConverter* GetEnvironmentLanguageConverter() {
  return GetEnvironmentLanguageConverter(nullptr);
}

// The result belongs to one language of one configuration, so it must not be used after the
// session's configuration is gone.
IStringCompare* GetStringCompare(uint16_t language, sgutil::CSession* session) {
  return GetConfiguration(session)->GetStringCompare(language);
}
IStringCompare* GetStringCompare(uint16_t language) { return GetStringCompare(language, nullptr); }

// Answers false for a known language that is not available, where the per-language accessors would
// throw. An index beyond the languages still throws here, so this is no range check.
bool IsLanguageAvailable(uint16_t language, sgutil::CSession* session) {
  return GetConfiguration(session)->IsLanguageAvailable(language);
}
bool IsLanguageAvailable(uint16_t language) { return IsLanguageAvailable(language, nullptr); }

// The name is passed on as given, without trimming or a change of case, and selects both the
// module's object and the standard one.
IFENKNormalize* GetNormalize(const std::u16string& name, sgutil::CSession* session) {
  return GetConfiguration(session)->GetNormalize(name);
}
IFENKNormalize* GetNormalize(const std::u16string& name) { return GetNormalize(name, nullptr); }

// The version is not normalised on the way: "elq" does not select the standard "ELQ", and throws
// unless a module supplies that name.
IBibleInfo* GetBibleInfo(const std::u16string& version, sgutil::CSession* session) {
  return GetConfiguration(session)->GetBibleInfo(version);
}
IBibleInfo* GetBibleInfo(const std::u16string& version) { return GetBibleInfo(version, nullptr); }

// The version comes before the language and the session last; the other Bible accessors with a
// session keep the same order.
IBibleCluesInfo* GetBibleCluesInfo(const std::u16string& version, uint16_t language,
                                   sgutil::CSession* session) {
  return GetConfiguration(session)->GetBibleCluesInfo(version, language);
}
IBibleCluesInfo* GetBibleCluesInfo(const std::u16string& version, uint16_t language) {
  return GetBibleCluesInfo(version, language, nullptr);
}

IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string& version, uint16_t language,
                                               sgutil::CSession* session) {
  return GetConfiguration(session)->GetBibleBookPrefaceInfo(version, language);
}
IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string& version, uint16_t language) {
  return GetBibleBookPrefaceInfo(version, language, nullptr);
}

IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string& version, uint16_t language,
                                         sgutil::CSession* session) {
  return GetConfiguration(session)->GetBibleBookNameInfo(version, language);
}
IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string& version, uint16_t language) {
  return GetBibleBookNameInfo(version, language, nullptr);
}

// Asks GetConfiguration with null directly, as there is no form with a session here to go through.
// A caller that holds a particular configuration can call the method of the same name on it.
IBibleVerseFormatInfo* GetBibleVerseFormatInfo(const std::u16string& version, uint16_t language) {
  return GetConfiguration(nullptr)->GetBibleVerseFormatInfo(version, language);
}

namespace internal {

namespace {

// Holds no data, so one object can serve all callers and threads; whatever state there is lies
// behind the functions it calls.
class CFENKSystemCallback : public IFENKSystemCallback {
 public:
  // The fenk:: qualifier is needed in these methods: without it the name would find the member
  // itself, which hides the namespace's function, and the call would recurse without end.
  bool IsFENKSystemInitialized() override { return fenk::IsFENKSystemInitialized(); }
  sgutil::CSession* GetDefaultSession() override { return fenk::GetDefaultSession(); }

// Writes both overrides of a service that takes no argument but the session. The return type and
// name must match the interface exactly, or override stops the build.
#define SG_ACCESSOR(Type, Name)                                                 \
  Type Name(sgutil::CSession* session) override { return fenk::Name(session); } \
  Type Name() override { return fenk::Name(); }
  SG_ACCESSOR(IFENKCharCaseConversion*, GetCharCaseConversion)
  SG_ACCESSOR(IFENKEncodingConversion*, GetEncodingConversion)
  SG_ACCESSOR(IScriptsInfo*, GetScriptsInfo)
  SG_ACCESSOR(ILanguagesInfo*, GetLanguagesInfo)
  SG_ACCESSOR(IEnvironmentLanguageConverter*, GetEnvironmentLanguageConverter)
#undef SG_ACCESSOR

  ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language,
                                                   sgutil::CSession* session) override {
    // Services with a language, name or version are written out by hand, since the macro has no
    // place for further parameters.
    return fenk::GetLanguageCharacterInfo(language, session);
  }
  ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language) override {
    return fenk::GetLanguageCharacterInfo(language);
  }
  IStringCompare* GetStringCompare(uint16_t language, sgutil::CSession* session) override {
    return fenk::GetStringCompare(language, session);
  }
  IStringCompare* GetStringCompare(uint16_t language) override {
    return fenk::GetStringCompare(language);
  }
  bool IsLanguageAvailable(uint16_t language, sgutil::CSession* session) override {
    return fenk::IsLanguageAvailable(language, session);
  }
  bool IsLanguageAvailable(uint16_t language) override {
    return fenk::IsLanguageAvailable(language);
  }
  IFENKNormalize* GetNormalize(const std::u16string& name, sgutil::CSession* session) override {
    return fenk::GetNormalize(name, session);
  }
  IFENKNormalize* GetNormalize(const std::u16string& name) override {
    return fenk::GetNormalize(name);
  }
  IBibleInfo* GetBibleInfo(const std::u16string& version, sgutil::CSession* session) override {
    return fenk::GetBibleInfo(version, session);
  }
  IBibleInfo* GetBibleInfo(const std::u16string& version) override {
    return fenk::GetBibleInfo(version);
  }
  IBibleCluesInfo* GetBibleCluesInfo(const std::u16string& version, uint16_t language,
                                     sgutil::CSession* session) override {
    return fenk::GetBibleCluesInfo(version, language, session);
  }
  IBibleCluesInfo* GetBibleCluesInfo(const std::u16string& version, uint16_t language) override {
    return fenk::GetBibleCluesInfo(version, language);
  }
  IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string& version, uint16_t language,
                                                 sgutil::CSession* session) override {
    return fenk::GetBibleBookPrefaceInfo(version, language, session);
  }
  IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string& version,
                                                 uint16_t language) override {
    return fenk::GetBibleBookPrefaceInfo(version, language);
  }
  IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string& version, uint16_t language,
                                           sgutil::CSession* session) override {
    return fenk::GetBibleBookNameInfo(version, language, session);
  }
  IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string& version,
                                           uint16_t language) override {
    return fenk::GetBibleBookNameInfo(version, language);
  }
  // Takes no session: the notifier is asked of the system as a whole, not of a configuration.
  CFENKSystemStateNotifier* GetSystemStateNotifier() override {
    return fenk::GetSystemStateNotifier();
  }
};

}  // namespace

// Returns the interface, so the class can stay private to this source and callers depend on its
// virtual methods alone.
IFENKSystemCallback& GetSystemCallback() {
  // Built on the first call, which the language makes safe between threads, so it can be used
  // during the start of other static objects. Callers get a reference to this one object and must
  // not delete it.
  static CFENKSystemCallback callback;
  return callback;
}

}  // namespace internal

}  // namespace fenk
