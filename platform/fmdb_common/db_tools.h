// Reporting of database errors.
#pragma once

#include <string>

#include "fmhost_export.h"
#include "sql/sqlapi.h"

namespace Norvfm {

class FMHOST_API CFMDBTools {
  public:
    // A level-5 trace of the error, named after the caller.
    static void showDBErrMsg(const SAException& e, const std::string& caller);
};

}  // namespace Norvfm
