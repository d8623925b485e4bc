// Integer ids of FDN strings.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CFdnManager {
  public:
    virtual ~CFdnManager();
    FMHOST_SERVICE(CFdnManager, instance);

    // The id of each known text; unknown texts get no entry.
    virtual void GetIntFdnMap(const std::set<std::string>& texts, std::map<std::string, int32_t>& ids);
    // The id of a known text, or -1.
    virtual int32_t GetIntFdn(const std::string& fdn);
    // The text of a known id, or an empty text.
    virtual std::string GetStrFdn(int32_t id);
    // The ids of the FDN itself and of every FDN under it (the next character after the FDN is the
    // splitter: "NE=1" takes "NE=1,Board=2", not "NE=10"). No wildcards.
    virtual void GetIntFdnListLikeFdn(const std::string& fdn, std::set<int32_t>& ids);
    // Releases the FDN's id.
    virtual void DelFdn(const std::string& fdn);
    // Traces the number of FDNs held.
    virtual void outPutMemInfo();

    // --- stand-in control (tests, example host) ---
    // Gives the text an id (the one it has, or the next free one).
    int32_t RegisterFdn(const std::string& fdn);

  private:
    std::mutex m_mutex;
    std::map<std::string, int32_t> m_idByFdn;
    std::map<int32_t, std::string> m_fdnById;
    int32_t m_nextId = 1;
};

}  // namespace Norvfm
