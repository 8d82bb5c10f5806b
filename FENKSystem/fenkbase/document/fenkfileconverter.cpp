/*
 * Converts a document file by driving a shared library that lies in the program's folder. The
 * public functions pass that folder on to internal variants that take it as an argument. A
 * conversion checks that the library file exists, loads it, looks up its eight entry points,
 * copies the source over the target when the names differ, and then runs the library's calls on
 * the target through one handle. The copy waits for the lookups, so a library that fails them
 * leaves the target untouched.
 */
#include "fenkbase/document/fenkfileconverter.h"

#include "fenkbase/internal/fileconverterfolder.h"
#include "platform/files/filesystem.h"
#include "platform/system/utf.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "sgutil/text/stringutil.h"

namespace fenk {

namespace {

constexpr char16_t kModuleStem[] = u"qono";
constexpr char16_t kMissing[] = u"Missing necessary QONO components for conversion.";
constexpr char16_t kNotLoaded[] = u"Unable to load QONO components for conversion.";
constexpr char16_t kInvalid[] = u"QONO components needed for conversion are invalid.";
constexpr char16_t kRefused[] = u"The file could not be converted to a FENK document.";

// The values the module is driven with; their meaning is the module's.
constexpr int32_t kFormatOnClose = 1;
constexpr int32_t kFENKFileType = 80;
constexpr int32_t kConvertCommand = 0xFE1F;

std::u16string ModulePath(const std::u16string& folder) {
  return sgutil::CPath::Combine(folder, GetFileConverterModuleName(kModuleStem));
}

// Unloads the module on every way out of a conversion.
class CLoadedModule {
 public:
  // A loader exception becomes the converter's own type, so callers catch one type for a missing,
  // unloadable or incomplete module. When this throws, the destructor below does not run, because
  // the object was never completed.
  explicit CLoadedModule(const std::u16string& path) {
    try {
      m_loader.Load(path);
    } catch (const sgutil::CException&) {
      SG_THROW(CFENKFileConverterMissingCapabilityException, kNotLoaded);
    }
  }
  ~CLoadedModule() {
    // An exception leaving a destructor would end the program, and this one also runs while a
    // conversion's own exception is unwinding.
    try {
      m_loader.Unload();
    } catch (const sgutil::CException&) {
      // A library that cannot be freed stays loaded; the conversion's own
      // outcome is what the caller needs.
    }
  }
  CLoadedModule(const CLoadedModule&) = delete;
  CLoadedModule& operator=(const CLoadedModule&) = delete;

  // Casts the address found to the type the caller names. Nothing checks that type against the
  // library, so each call must pair a name with its right signature. The pointer is good only
  // while this object lives.
  template <class Procedure>
  Procedure Find(const char16_t* name) const {
    sgutil::ProcedureAddress address = nullptr;
    try {
      if (m_loader.HasProcedure(name)) address = m_loader.GetProcedure(name);
    } catch (const sgutil::CException&) {
      // A lookup that throws counts as an absent entry point, so both cases end in kInvalid.
      address = nullptr;
    }
    if (address == nullptr) SG_THROW(CFENKFileConverterMissingCapabilityException, kInvalid);
    return reinterpret_cast<Procedure>(address);
  }

 private:
  sgutil::CDynamicModuleLoader m_loader;
};

}  // namespace

std::u16string GetFileConverterModuleName(const std::u16string& stem) {
  int major = 0;
  int minor = 0;
  sgutil::GetPlatformVersion(major, minor);
  return stem + sgutil::IntToWString(major, 10) + sgutil::IntToWString(minor, 10) + u"u.DLL";
}

bool IsFileConverterAvailable() {
  return internal::IsFileConverterAvailableIn(sgutil::GetModuleFolder());
}

void ConvertFileToFENKDocument(const std::u16string& source, const std::u16string& target) {
  internal::ConvertFileToFENKDocumentIn(sgutil::GetModuleFolder(), source, target);
}

namespace internal {

bool IsFileConverterAvailableIn(const std::u16string& folder) {
  // Tests presence alone: after true, a conversion can still fail with kNotLoaded or kInvalid.
  return sgutil::FileExists(ModulePath(folder));
}

void ConvertFileToFENKDocumentIn(const std::u16string& folder, const std::u16string& source,
                                 const std::u16string& target) {
  const std::u16string modulePath = ModulePath(folder);
  if (!sgutil::FileExists(modulePath)) {
    SG_THROW(CFENKFileConverterMissingCapabilityException, kMissing);
  }
  // Lives until the function returns, which keeps the pointers looked up below valid through the
  // last call.
  const CLoadedModule module(modulePath);
  const auto open = module.Find<FileConverterOpenProcedure>(u"EMEditorOpenEx");
  const auto setFormatOnClose =
      module.Find<FileConverterValueProcedure>(u"EMEditorSetFormatOnClose");
  const auto changeFileType = module.Find<FileConverterValueProcedure>(u"EMEditorChangeFileType");
  const auto applyMarkup = module.Find<FileConverterProcedure>(u"ECEditorApplyCompositionMarkup");
  const auto selectDocument = module.Find<FileConverterProcedure>(u"ECEditorSelectDocument");
  const auto command = module.Find<FileConverterValueProcedure>(u"ECEditor");
  const auto save = module.Find<FileConverterProcedure>(u"EMEditorSave");
  const auto close = module.Find<FileConverterProcedure>(u"EMEditorClose");

  // Names that differ in case alone are one file here as on the file
  // systems the names come from; copying it onto itself would fail.
  if (sgutil::ToLowerSubstring(source, 0) != sgutil::ToLowerSubstring(target, 0)) {
    // The module rewrites the file it opens, so this copy is what keeps a separate source
    // unchanged.
    sgutil::CopyFilePath(source, target, true);
  }
  // The module is another maker's library: it gets the file's name as the
  // file system knows it.
  const std::u16string nativeTarget = platform::FromUtf8(platform::ResolvePath(target));
  const char16_t* text = u"";
  void* object = nullptr;
  const intptr_t handle = open(nativeTarget.c_str(), 0, 0, 0, 0, 0, 1, 0, &text, &object);
  // There is no handle to close here, and unwinding unloads the module. If the names differed, the
  // target already holds the copied source.
  if (handle == 0) SG_THROW(CFENKFileConverterConversionFailedException, kRefused);
  // The calls from here on return nothing, so a zero handle is the only refusal by the module that
  // this function detects.
  setFormatOnClose(handle, kFormatOnClose);
  changeFileType(handle, kFENKFileType);
  applyMarkup(handle);
  selectDocument(handle);
  command(handle, kConvertCommand);
  save(handle);
  close(handle);
}

}  // namespace internal

}  // namespace fenk
