// Managed-object rights: whether the token's user may act, under an operation key, on the given
// objects. Every check asks the security stand-in (host::CUserSecurity).
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "SMCommon.hh"
#include "fmhost_export.h"

namespace Norvfm {

struct ClientOPInfo_t;
struct MORightEntry_t;

class FMHOST_API CMOAuditBase {
  public:
    virtual ~CMOAuditBase();

    // True when the user holds the key's right and may touch the NE (by its FDN) of the alarm entry.
    virtual bool checkAlarmEntryRight(const MORightEntry_t& entry, const std::string& key,
                                      const SMCommon::SecurityToken& token);
    // True when the user holds the key's right and may touch every object of the list.
    virtual bool checkNEListRight(const std::string& key, const SMCommon::SecurityToken& token,
                                  const std::list<std::string>& objects);
    // A level redefinition rule: the user needs the add, delete and update rights and may touch
    // every current NE of the rule and every new object.
    virtual bool checkRedefineRuleRight(const std::string& addKey, const std::string& deleteKey,
                                        const std::string& updateKey, const SMCommon::SecurityToken& token,
                                        const std::list<std::string>& currentNEs,
                                        const std::list<std::string>& newObjects);
    // FM_OK when the client may touch every NE of the list, else FM_NO_MO_RIGHT; the flags are
    // recorded by nothing (their meaning is the security manager's).
    static int32_t CheckUserMORight(const ClientOPInfo_t& client, bool flag1,
                                    const std::list<std::string>& nes, bool flag2, bool flag3);
};

}  // namespace Norvfm
