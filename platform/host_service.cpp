#include "host_service.h"

namespace Norvfm {
namespace host {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<void (*)()> resets;
};

Registry& registry() {
    static Registry* instance = new Registry;
    return *instance;
}

}  // namespace

void RegisterServiceReset(void (*reset)()) {
    std::lock_guard<std::mutex> guard(registry().mutex);
    registry().resets.push_back(reset);
}

void ResetAllServices() {
    std::vector<void (*)()> resets;
    {
        std::lock_guard<std::mutex> guard(registry().mutex);
        resets = registry().resets;
    }
    // Newest registration first: a service made later may depend on one made earlier.
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

}  // namespace host
}  // namespace Norvfm
