#include "fm_common/fm_counter.h"

#include <map>
#include <memory>
#include <mutex>

namespace Norvfm {
namespace {

struct NamedTotal {
    int32_t total = 0;
};

// Never freed: counters may live on threads that outlast a reset of the services.
std::mutex& registryMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

NamedTotal& totalLocked(const std::string& name) {
    static auto* registry = new std::map<std::string, std::unique_ptr<NamedTotal>>;
    std::unique_ptr<NamedTotal>& total = (*registry)[name];
    if (!total) total.reset(new NamedTotal);
    return *total;
}

}  // namespace

CFMCounter::CFMCounter(const std::string& name, int32_t count) : m_count(count) {
    std::lock_guard<std::mutex> guard(registryMutex());
    NamedTotal& total = totalLocked(name);
    total.total += count;
    m_total = &total;
}

CFMCounter::~CFMCounter() {
    std::lock_guard<std::mutex> guard(registryMutex());
    static_cast<NamedTotal*>(m_total)->total -= m_count;
}

int32_t CFMCounter::addCount(int32_t count) {
    std::lock_guard<std::mutex> guard(registryMutex());
    m_count += count;
    NamedTotal& total = *static_cast<NamedTotal*>(m_total);
    total.total += count;
    return total.total;
}

int32_t CFMCounter::Total(const std::string& name) {
    std::lock_guard<std::mutex> guard(registryMutex());
    return totalLocked(name).total;
}

}  // namespace Norvfm
