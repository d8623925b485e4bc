#include "em_stub/event_attribute_type_mismatch.h"

namespace Norvem {

EventAttributeTypeMismatch::EventAttributeTypeMismatch(const std::string& attributeName,
                                                       const std::string& typeName)
    : m_attributeName(attributeName),
      m_typeName(typeName),
      m_what("event attribute " + attributeName + " does not hold a " + typeName) {}

EventAttributeTypeMismatch::~EventAttributeTypeMismatch() = default;

}  // namespace Norvem
