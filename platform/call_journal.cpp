#include "call_journal.h"

namespace Norvfm {
namespace host {

FMHOST_DEFINE_SERVICE(CallJournal, instance)

CallJournal::~CallJournal() = default;

void CallJournal::Record(const std::string& call) {
    m_calls.Add(call);
}

std::vector<std::string> CallJournal::CallsOf(const std::string& prefix) const {
    std::vector<std::string> matching;
    for (const std::string& call : m_calls.Recent())
        if (call.compare(0, prefix.size(), prefix) == 0) matching.push_back(call);
    return matching;
}

void Journal(const std::string& call, const std::string& argument) {
    CallJournal::instance()->Record(argument.empty() ? call : call + " " + argument);
}

}  // namespace host
}  // namespace Norvfm
