// Payload values for events built in tests.
#pragma once

#include <omniORB4/CORBA.h>

namespace Norvfm {
namespace test {

inline CORBA::Any LongAny(CORBA::Long value) {
    CORBA::Any any;
    any <<= value;
    return any;
}

}  // namespace test
}  // namespace Norvfm
