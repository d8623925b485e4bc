// One journal of the calls the stand-in services were asked, across services, in call order, so a
// test can check the order in which the library calls the host ("CAlarmRedefineMgr::delMO 1001").
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "bounded_log.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {
namespace host {

class FMHOST_API CallJournal {
  public:
    virtual ~CallJournal();
    FMHOST_SERVICE(CallJournal, instance);

    void Record(const std::string& call);
    std::vector<std::string> Calls() const { return m_calls.Recent(); }
    // The recorded calls that start with the prefix, in order.
    std::vector<std::string> CallsOf(const std::string& prefix) const;

  private:
    BoundedLog<std::string> m_calls{100000};
};

// The items as one comma-separated text, for a journal argument ("501,999").
template <class Items>
std::string JoinItems(const Items& items) {
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) text += ',';
        if constexpr (std::is_convertible_v<decltype(item), std::string>)
            text += item;
        else
            text += std::to_string(item);
    }
    return text;
}

// Shorthand for the stand-ins: records "<call> <argument>".
FMHOST_API void Journal(const std::string& call, const std::string& argument = std::string());

}  // namespace host
}  // namespace Norvfm
