// Built-in codec modules of the tests, linked in from a static library of
// their own and found by the codec services through the module table only:
//   "sgtestcodecs"       codec 7, version 1.2, compatible with the platform;
//   "sgtestincompatible" codec 8, version 1.2, not compatible;
//   "sgtestoldcodecs"    codec 9, version 1.1.

#include <cstdint>

#include "sgcodec/sgcodec.h"
#include "sgcodec/tests/testcodecs.h"
#include "sgutil/messages/moduleprotocol.h"

namespace {

using sgcodec::tests::CCopyDecompressorCreator;
using sgcodec::tests::CNullCompressorCreator;
using sgcodec::tests::CNumberContextCreator;
using sgutil::TMngPointer;

// One function per codec number: the module tables below list plain function pointers, which
// cannot carry a number with them, so it is fixed as the template argument. The number is the key
// the creator is added under; a context made by the creator takes its id from the two bytes it
// reads, not from kNumber.
template <sgcodec::CodecNumber kNumber>
void EnumerateContextCreators(sgcodec::IEnumerateContextCreatorCallback* callback) {
  callback->AddCreator(kNumber,
                       TMngPointer<sgcodec::ICODECContextCreator>(new CNumberContextCreator));
}

template <sgcodec::CodecNumber kNumber>
void EnumerateDecompressorCreators(sgcodec::IEnumerateDecompressorCreatorCallback* callback) {
  callback->AddCreator(
      kNumber, TMngPointer<sgcodec::ICODECDecompressorCreator>(new CCopyDecompressorCreator));
}

template <sgcodec::CodecNumber kNumber>
void EnumerateCompressorCreators(sgcodec::IEnumerateCompressorCreatorCallback* callback) {
  callback->AddCreator(kNumber,
                       TMngPointer<sgcodec::ICODECCompressorCreator>(new CNullCompressorCreator));
}

void GetCurrentVersion(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = 2;
}

void GetOldVersion(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = 1;
}

// Answers 0 whatever it is asked. The effect the tests expect is narrow: codec 8 loses its
// compressor, while its context and decompressor creators are still taken.
int32_t NeverCompatible(int32_t, int32_t) { return 0; }

// There is no IsSystemCompatible entry here, and the tests still expect a compressor for codec 7,
// so a module without the entry counts as compatible. The constructor does the registering, and
// nothing outside can name these objects, so the link must not drop this object file.
const sgutil::CBuiltInModuleRegistrar s_codecs(
    u"sgtestcodecs", {
                         {u"GetCODECVersion", &GetCurrentVersion},
                         {u"EnumerateContextCreators", &EnumerateContextCreators<7>},
                         {u"EnumerateDecompressorCreators", &EnumerateDecompressorCreators<7>},
                         {u"EnumerateCompressorCreators", &EnumerateCompressorCreators<7>},
                     });

const sgutil::CBuiltInModuleRegistrar s_incompatible(
    u"sgtestincompatible",
    {
        {u"GetCODECVersion", &GetCurrentVersion},
        {u"IsSystemCompatible", &NeverCompatible},
        {u"EnumerateContextCreators", &EnumerateContextCreators<8>},
        {u"EnumerateDecompressorCreators", &EnumerateDecompressorCreators<8>},
        {u"EnumerateCompressorCreators", &EnumerateCompressorCreators<8>},
    });

// Apart from its name and codec number, this module differs from the first one only in its
// version, so the version is what keeps codec 9 out of the factories.
const sgutil::CBuiltInModuleRegistrar s_old(
    u"sgtestoldcodecs", {
                            {u"GetCODECVersion", &GetOldVersion},
                            {u"EnumerateContextCreators", &EnumerateContextCreators<9>},
                            {u"EnumerateDecompressorCreators", &EnumerateDecompressorCreators<9>},
                            {u"EnumerateCompressorCreators", &EnumerateCompressorCreators<9>},
                        });

}  // namespace
