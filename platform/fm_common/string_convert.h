// Conversions between narrow strings (UTF-8) and wide strings (one wchar_t per code point). They do
// not depend on the C locale. What cannot be converted (a malformed UTF-8 sequence, a wide value
// that is no Unicode scalar value) becomes U+FFFD; nothing is dropped silently.
#pragma once

#include <string>

#include "fm_common/fm_records.h"
#include "fmhost_export.h"

namespace Norvfm {

FMHOST_API std::string WstringToString(const std::wstring& wide);
FMHOST_API std::wstring StringToWstring(const std::string& narrow);
// The alarm type as text: "GroupID,AlarmID" ("5,1").
FMHOST_API std::wstring changeAlarm2Wstring(const AlarmInfo_t& alarm);
// A number as decimal text ("-1").
FMHOST_API std::wstring changeNumber2Wstring(long number);
// The separator text of a kind: 0 ends each item of an audit detail ("; "); any other kind is empty.
FMHOST_API std::wstring getSeperator(int kind);

}  // namespace Norvfm
