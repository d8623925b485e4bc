/*
 * Maps device answers to result codes in one switch; the default branch keeps values from FM_OK up
 * and turns the rest, negatives included, into FM_FAIL.
 */
#include "fm_common/ne_err_code.h"

#include "fmtask/result_codes.h"

namespace Norvfm {

int32_t transNeErrCode(int answer) {
    switch (answer) {
        case DEV_ANSWER_OK:
            return FM_OK;
        case 1:
            return FM_NE_ERR_1;
        case 2:
            return FM_NE_ERR_2;
        case 3:
            return FM_NE_ERR_3;
        case 4:
            return FM_NE_ERR_4;
        default:
            return answer >= FM_OK ? answer : FM_FAIL;
    }
}

}  // namespace Norvfm
