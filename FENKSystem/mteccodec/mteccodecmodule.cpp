// The built-in module "mteccodec": offers the nibble codec (1999) and the
// MTEC3 codec (2000) to the codec services of every session.

#include <cstdint>

#include "mteccodec/mtec3codeccompressor.h"
#include "mteccodec/mtec3codeccontext.h"
#include "mteccodec/mtec3codecdecompressor.h"
#include "mteccodec/nibblecodeccompressor.h"
#include "mteccodec/nibblecodeccontext.h"
#include "mteccodec/nibblecodecdecompressor.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/messages/moduleprotocol.h"

namespace mteccodec {

namespace {

using sgutil::TMngPointer;

// Reports the version numbers held in kCodecModuleKind; both pointers are written without a check,
// so neither may be null.
void GetCODECVersion(int32_t* major, int32_t* minor) {
  *major = sgutil::kCodecModuleKind.major;
  *minor = sgutil::kCodecModuleKind.minor;
}

// Each creator is handed over in a TMngPointer under its codec number. Contexts of both codecs are
// offered because an MTEC3 context gets its inner context through the session's factory.
void EnumerateContextCreators(sgcodec::IEnumerateContextCreatorCallback* callback) {
  callback->AddCreator(sgcodec::kNibbleCodec,
                       TMngPointer<sgcodec::ICODECContextCreator>(new CNIBBLECODECContextCreator));
  callback->AddCreator(sgcodec::kMtec3Codec,
                       TMngPointer<sgcodec::ICODECContextCreator>(new CMTEC3CODECContextCreator));
}

// The numbers must match those of the context creators: SetContext of each decompressor rejects a
// context of another class.
void EnumerateDecompressorCreators(sgcodec::IEnumerateDecompressorCreatorCallback* callback) {
  callback->AddCreator(sgcodec::kNibbleCodec, TMngPointer<sgcodec::ICODECDecompressorCreator>(
                                                  new CNIBBLECODECDecompressorCreator));
  callback->AddCreator(sgcodec::kMtec3Codec, TMngPointer<sgcodec::ICODECDecompressorCreator>(
                                                 new CMTEC3CODECDecompressorCreator));
}

// Enumerating is possible for both codecs, since the MTEC3 creator throws only once
// CreateCompressor is called.
void EnumerateCompressorCreators(sgcodec::IEnumerateCompressorCreatorCallback* callback) {
  callback->AddCreator(sgcodec::kNibbleCodec, TMngPointer<sgcodec::ICODECCompressorCreator>(
                                                  new CNIBBLECODECCompressorCreator));
  callback->AddCreator(sgcodec::kMtec3Codec, TMngPointer<sgcodec::ICODECCompressorCreator>(
                                                 new CMTEC3CODECCompressorCreator));
}

// A namespace-scope object, so its constructor registers the table during static initialization,
// with no call from elsewhere. The strings are the names the functions are registered under, so
// renaming a function must leave its string unchanged.
const sgutil::CBuiltInModuleRegistrar s_registrar(
    u"mteccodec", {
                      {u"GetCODECVersion", &GetCODECVersion},
                      {u"EnumerateContextCreators", &EnumerateContextCreators},
                      {u"EnumerateDecompressorCreators", &EnumerateDecompressorCreators},
                      {u"EnumerateCompressorCreators", &EnumerateCompressorCreators},
                  });

}  // namespace

}  // namespace mteccodec
