// The stand-in is registered only in the prefixes that ask for it: in a bare
// prefix of the same build tree the control's class is unknown.
#include <gtest/gtest.h>
#include <oleidl.h>

#include "standin/StandinIds.h"

namespace standin {
namespace {

TEST(StandinAbsent, TheControlsClassIsNotRegisteredInABarePrefix) {
  ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  IOleObject* object = nullptr;
  EXPECT_EQ(CoCreateInstance(kControlClassId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IOleObject,
                             reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  CoUninitialize();
}

}  // namespace
}  // namespace standin
