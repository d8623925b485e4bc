#include "fm_persistence/alarm_attributes.h"

#include <cstdint>
#include <limits>

#include "fm_common/num_string.h"

namespace Norvfm {
namespace host {

namespace {

template <class Field>
bool SetNumber(const std::string& text, Field& field) {
    int64_t value = 0;
    if (!ParseDecimal(text, std::numeric_limits<Field>::min(), std::numeric_limits<Field>::max(), value))
        return false;
    field = static_cast<Field>(value);
    return true;
}

bool ApplyOne(const FMNameValue_t& pair, AlmRecord_t& record) {
    if (pair.name == "AlmLevel") return SetNumber(pair.value, record.level);
    if (pair.name == "DevCsn") return SetNumber(pair.value, record.devCsn);
    if (pair.name == "para8") return SetNumber(pair.value, record.para8);
    if (pair.name == "ExtendInfo")
        record.extendInfo = pair.value;
    else if (pair.name == "RootId")
        record.setRootId(pair.value);
    return true;
}

}  // namespace

bool ApplyAttributes(const std::list<FMNameValue_t>& pairs, AlmRecord_t& record) {
    AlmRecord_t changed(record);
    for (const FMNameValue_t& pair : pairs)
        if (!ApplyOne(pair, changed)) return false;
    record = std::move(changed);
    return true;
}

}  // namespace host
}  // namespace Norvfm
