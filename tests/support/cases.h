// Table cases: a case is a struct whose first member is `const char* name`; the name names the
// instantiated test and is what a failure prints for the case.
//   INSTANTIATE_TEST_SUITE_P(Cases, ClearModeTest, ::testing::Values(...), CaseName<ModeCase>);
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

namespace Norvfm {
namespace test {

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// The tables live in the unnamed namespace of their test file, so the printer is declared in that
// same namespace, where gtest finds it by argument-dependent lookup. It is an operator<< rather than a
// PrintTo template because a PrintTo template would be as good a match as gtest's own.
namespace {

template <class Case, class = std::enable_if_t<
                          std::is_convertible_v<decltype(std::declval<const Case&>().name), std::string>>>
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

}  // namespace
}  // namespace test

// Tables that live in the unnamed namespace of Norvfm itself print the same way.
namespace {
using test::operator<<;
}  // namespace

}  // namespace Norvfm
