#include "em_client/event_channel.h"

namespace Norvem {

FMHOST_DEFINE_SERVICE(host::EventChannel, instance)

host::EventChannel::~EventChannel() = default;

bool host::EventChannel::connectSupplier(int, bool, int) {
    return true;
}

}  // namespace Norvem
