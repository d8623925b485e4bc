// Thrown by the event service when an attribute's value is not of the type the reader asked for.
#pragma once

#include <exception>
#include <string>

#include "fmhost_export.h"

namespace Norvem {

class FMHOST_API EventAttributeTypeMismatch : public std::exception {
  public:
    // The attribute's name and the text of the type that was asked for ("const char*").
    EventAttributeTypeMismatch(const std::string& attributeName, const std::string& typeName);
    ~EventAttributeTypeMismatch() override;

    const std::string& attributeName() const { return m_attributeName; }
    const std::string& typeName() const { return m_typeName; }
    const char* what() const noexcept override { return m_what.c_str(); }

  private:
    std::string m_attributeName;
    std::string m_typeName;
    std::string m_what;
};

}  // namespace Norvem
