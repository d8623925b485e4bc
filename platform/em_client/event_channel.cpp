#include "em_client/event_channel.h"

namespace Norvem {

FMHOST_DEFINE_SERVICE(EventChannel, instance)

EventChannel::~EventChannel() = default;

bool EventChannel::connectSupplier(int, bool, int) {
    return true;
}

}  // namespace Norvem
