// A condition on one alarm field: the field, its display name, how values compare, and the values.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <utility>

namespace Norvfm {

struct FieldCond_t {
    FieldCond_t(std::string field, std::string display, int32_t compareMode)
        : fieldName(std::move(field)), displayName(std::move(display)), mode(compareMode) {}

    void setValueList(const std::list<std::string>& values) { valueList = values; }

    std::string fieldName;
    std::string displayName;
    int32_t mode;
    std::list<std::string> valueList;
};

}  // namespace Norvfm
