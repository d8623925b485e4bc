// The one store behind every CAlmShortCommentMgr (the host's comment manager is a stateless local
// object), and what a test scripts for it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "bounded_log.h"
#include "fm_persistence/alarm_query_stand_in.h"
#include "fmhost_export.h"
#include "fmtask/fail_map.h"
#include "host_service.h"

namespace Norvfm {
namespace host {

class FMHOST_API CCommentStore {
  public:
    virtual ~CCommentStore();
    FMHOST_SERVICE(CCommentStore, instance);

    struct Comment {
        std::string text;
        int32_t userId = 0;
        int32_t time = 0;  // seconds since 1970
    };
    // Keeps (replaces) the comment of a record of the event log (`event`) or of the alarm log.
    void Put(bool event, int32_t csn, const Comment& comment);
    // False when the record has no comment.
    bool Get(bool event, int32_t csn, Comment& comment) const;
    size_t Count() const;

    // What the comment manager answers, as a test sets it.
    // setAlarmEventComment: FM_OK stores, another code is returned with nothing stored; `raise` throws.
    QueryScript& SetScript() { return m_setScript; }
    // batchOpAlarmComment: with a script, the code is returned and the filings added to the caller's
    // map, nothing stored; without one, the comments are stored.
    void ScriptBatch(int32_t code, FailMap_t filings);
    bool BatchScript(int32_t& code, FailMap_t& filings) const;
    // hasMoRight's answer (true by default).
    void SetMoRight(bool allowed) { m_moRight = allowed; }
    bool MoRight() const { return m_moRight; }
    // Runs inside setAlarmEventComment before anything is stored (to hold a change where it is).
    void SetHold(std::function<void()> hold);
    std::function<void()> Hold() const;
    // What hasMoRight was asked: the NE and the text.
    const BoundedLog<std::pair<std::string, std::string>>& RightAsks() const { return m_rightAsks; }
    void AskedRight(const std::string& nefdn, const std::string& text) { m_rightAsks.Add({nefdn, text}); }

  private:
    mutable std::mutex m_mutex;
    std::map<std::pair<bool, int32_t>, Comment> m_comments;
    QueryScript m_setScript;
    bool m_batchScripted = false;
    int32_t m_batchCode = 0;
    FailMap_t m_batchFilings;
    std::atomic<bool> m_moRight{true};
    std::function<void()> m_hold;
    BoundedLog<std::pair<std::string, std::string>> m_rightAsks{1000};
};

}  // namespace host
}  // namespace Norvfm
