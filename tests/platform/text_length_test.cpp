/*
 * Checks the UTF-8 character count against a table of valid and malformed strings. The malformed
 * rows fix one rule: a byte that is not part of a valid sequence counts as one character, and
 * counting resumes at the next byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "globalutil/norv_global_utils.h"
#include "support/cases.h"

namespace Norvfm {
namespace test {
namespace {

struct LengthCase {
    const char* name;
    // A std::string and not a char pointer, so that a case can hold a NUL byte; such a case must
    // pass its length, as EmbeddedNul does with 3.
    std::string text;
    size_t characters;
};

class CharLenTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(CharLenTest, CountsUtf8Characters) {
    EXPECT_EQ(NorvGlobalUtils::NorvGetCharLen(GetParam().text), GetParam().characters);
}

// TruncatedAtTheEnd gives 1 for the letter plus 1 for each of the two stray bytes, so 3. The last
// two cases split their literals because a hex escape takes in every hex digit that follows, and
// the letter a is one.
INSTANTIATE_TEST_SUITE_P(Texts, CharLenTest,
                         ::testing::Values(LengthCase{"Empty", "", 0}, LengthCase{"Ascii", "abc", 3},
                                           LengthCase{"TwoBytes", "\xC3\xA9t\xC3\xA9", 3},
                                           LengthCase{"ThreeBytes", "\xE2\x82\xAC", 1},
                                           LengthCase{"FourBytes", "\xF0\x9F\x98\x80", 1},
                                           LengthCase{"EmbeddedNul", std::string("a\0b", 3), 3},
                                           LengthCase{"TruncatedAtTheEnd", "a\xE2\x82", 3},
                                           LengthCase{"LoneContinuation", "\x80", 1},
                                           LengthCase{"Overlong", "\xC0\xAF", 2},
                                           LengthCase{"OverlongThreeBytes", "\xE0\x80\xAF", 3},
                                           LengthCase{"Surrogate", "\xED\xA0\x80", 3},
                                           LengthCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", 4},
                                           LengthCase{"InvalidByte",
                                                      "\xFF"
                                                      "a",
                                                      2},
                                           LengthCase{"LeadWithoutContinuation",
                                                      "\xC3"
                                                      "a",
                                                      2}),
                         CaseName<LengthCase>);

}  // namespace
}  // namespace test
}  // namespace Norvfm
