// Integer ids of FDN strings.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "fm_common/fm_records.h"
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

    // NE FDN changes.
    // Gives the change's new NE FDN an id (the one it has, or the next free one): FM_OK, or FM_FAIL
    // for an empty new NE FDN.
    virtual int32_t updateNefdnID(const FdnUpdateSource& change);
    // Keeps a copy of the ids of the FDN and of every FDN under it, until clearOldFdnIdBack.
    virtual void backOldFdnIdForNefdnUpdate(const std::string& oldFdn);
    // Drops that copy.
    virtual void clearOldFdnIdBack();
    // Moves every FDN under the change's old FDN to the same place under its new FDN. A moved FDN
    // keeps its id, unless its new name has one already: then the old id is released, and old and
    // new id go into `changed`.
    virtual void updateNefdn(const FdnUpdateSource& change, std::map<int32_t, int32_t>& changed);

    // --- stand-in control (tests, example host) ---
    // Gives the text an id (the one it has, or the next free one).
    int32_t RegisterFdn(const std::string& fdn);
    // The ids backOldFdnIdForNefdnUpdate keeps, by FDN.
    std::map<std::string, int32_t> OldFdnIdBackup() const;

  private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, int32_t> m_idByFdn;  // hashed: the receive pass asks every batch
    std::set<std::string> m_sortedFdns;                  // the same names in order, for walks under an FDN
    std::map<int32_t, std::string> m_fdnById;
    int32_t m_nextId = 1;
    std::map<std::string, int32_t> m_oldIdBackup;
};

}  // namespace Norvfm
