#include "em_client/orb_init.h"

#include <mutex>

namespace Norvem {

CORBA::ORB_ptr InitORB() {
    // Never destroyed: Anys may live in static objects until the process ends.
    static CORBA::ORB_ptr orb = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        int argc = 0;
        char* argv[] = {nullptr};
        // Wide strings as UCS-4, so that every code point a wchar_t holds is carried (the default,
        // UTF-16, refuses those beyond U+FFFF). No connection scavenger: the ORB makes no calls.
        const char* options[][2] = {
            {"nativeWCharCodeSet", "UCS-4"}, {"scanGranularity", "0"}, {nullptr, nullptr}};
        orb = CORBA::ORB_init(argc, argv, "omniORB4", options);
    });
    return orb;
}

}  // namespace Norvem
