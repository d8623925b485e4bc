// The string cache of MO names: names of NEs, links and other MOs by oid; also the configured alarm
// levels with their texts and the product's link types.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "bounded_log.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

// The key of a product's link type.
struct ProductLinkType_t {
    int32_t productType = 0;
    int32_t linkType = 0;

    bool operator==(const ProductLinkType_t& other) const {
        return productType == other.productType && linkType == other.linkType;
    }
    bool operator<(const ProductLinkType_t& other) const {
        return productType != other.productType ? productType < other.productType : linkType < other.linkType;
    }
};

// The upper limits of the alarm stores: current alarms, event log, alarm log.
struct AlarmLogAttributeImpl {
    int32_t curAlarmUpperLimit = 0;
    int32_t eventLogUpperLimit = 0;
    int32_t alarmLogUpperLimit = 0;
};

class FMHOST_API CRecStringMap {
  public:
    virtual ~CRecStringMap();
    FMHOST_SERVICE(CRecStringMap, Instance);

    // The NE's name; a single blank for an unknown NE.
    virtual std::string getnefdnOIDName(const std::string& neOid);
    virtual void setfdnOIDName(const std::string& oid, const std::string& name);
    virtual void setnefdnOIDName(const std::string& oid, const std::string& name);
    virtual void setlinkfdnOIDName(const std::string& oid, const std::string& name);
    virtual void deleteNEMO(const std::string& oid);
    virtual void deleteLinkMO(const std::string& oid);
    virtual void deleteMO(const std::string& oid);
    // Reloads the MO's names.
    virtual void modifyMO(const std::string& oid);
    // Whether the level is one of the configured alarm levels.
    virtual bool isAlmLevelValid(char level);
    // Appends the texts of the configured alarm levels, in level order; FM_OK.
    virtual int32_t GetAlmLevelCfg(std::vector<std::string>& levels);
    // Adds the product's link types with their names to the map; FM_OK.
    virtual int32_t getAllLinkTypeInfo(std::map<ProductLinkType_t, std::string>& linkTypes);

    // --- stand-in control (tests, example host) ---
    bool HasName(const std::string& oid) const;
    // The names set for the oid as an MO, an NE and a link (empty where none is set).
    struct Names {
        std::string mo;
        std::string ne;
        std::string link;
    };
    Names NamesOf(const std::string& oid) const;
    // The renames asked for, in call order.
    struct Rename {
        std::string call;  // "setfdnOIDName", "setnefdnOIDName" or "setlinkfdnOIDName"
        std::string oid;
        std::string name;
        bool operator==(const Rename& other) const {
            return call == other.call && oid == other.oid && name == other.name;
        }
    };
    std::vector<Rename> Renames() const { return m_renames.Recent(); }
    // The configured alarm levels (1 to 4 unless set).
    void SetAlmLevels(const std::set<int>& levels);
    void SetAlmLevelTexts(const std::vector<std::string>& texts);
    void SetLinkTypes(const std::map<ProductLinkType_t, std::string>& linkTypes);

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_moNames;
    std::map<std::string, std::string> m_neNames;
    std::map<std::string, std::string> m_linkNames;
    std::set<int> m_almLevels{1, 2, 3, 4};
    std::vector<std::string> m_almLevelTexts{"Critical", "Major", "Minor", "Warning"};
    std::map<ProductLinkType_t, std::string> m_linkTypes;
    host::BoundedLog<Rename> m_renames{10000};
};

}  // namespace Norvfm
