// The stand-in's device plug-in: it answers what a test scripts, per NE or for every NE, and records
// each call (the operation information's token only as the user it belongs to).
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fm_pluginmgr/dev_business_extension.h"
#include "fmhost_export.h"

namespace Norvfm {
namespace host {

// What a scripted plug-in answers.
struct FMHOST_API DevReply {
    int answer = DEV_ANSWER_OK;
    // True: a clear reports every given alarm's log id, a check reports none missing.
    bool allGiven = true;
    std::list<int32_t> ids;  // reported instead when allGiven is false
    bool raise = false;      // throw instead of answering

    // A device that did its part reports every alarm; one that failed, or a plug-in that does not
    // handle the NE, reports none.
    static DevReply Answer(int answer) {
        DevReply reply;
        reply.answer = answer;
        reply.allGiven = answer == DEV_ANSWER_OK;
        return reply;
    }
    static DevReply WithIds(int answer, std::list<int32_t> ids) {
        DevReply reply;
        reply.answer = answer;
        reply.allGiven = false;
        reply.ids = std::move(ids);
        return reply;
    }
    static DevReply Throws() {
        DevReply reply;
        reply.raise = true;
        return reply;
    }
};

// One call a scripted plug-in received.
struct FMHOST_API DevCall {
    std::string operation;  // "clearNeAlarm" or "checkNeAlarm"
    std::string ne;         // the NE as given (oid or FDN)
    std::vector<int32_t> logIds;
    std::string user;  // the user of the operation information's token; empty when unknown
};

class FMHOST_API CScriptedDevExtension : public DEVBusinessExtension {
  public:
    explicit CScriptedDevExtension(const std::string& name);
    ~CScriptedDevExtension() override;

    int clearNeAlarm(ITOpInfo opInfo, const std::string& neOid, AlmList& alarms,
                     std::list<int32_t>& cleared) override;
    int checkNeAlarm(ITOpInfo opInfo, const std::string& neFdn, AlmList& alarms,
                     std::list<int32_t>& missing) override;

    const std::string& name() const { return m_name; }
    // The reply for one NE (oid or FDN, as the caller gives it), and for every other NE.
    void Script(const std::string& ne, const DevReply& reply);
    void ScriptAll(const DevReply& reply);
    std::vector<DevCall> Calls() const;

  private:
    int answer(const char* operation, const ITOpInfo& opInfo, const std::string& ne, const AlmList& alarms,
               std::list<int32_t>& out, bool reportAllGiven);

    const std::string m_name;
    mutable std::mutex m_mutex;
    DevReply m_default;
    std::map<std::string, DevReply> m_byNe;
    std::vector<DevCall> m_calls;
};

}  // namespace host
}  // namespace Norvfm
