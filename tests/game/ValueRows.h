#pragma once
// Tables of record values beside the expected ones, both widened exactly to double, so that one
// table can mix integers, floats and flags.
#include <gtest/gtest.h>

#include <initializer_list>
#include <span>

struct ValueRow {
    template <class Actual, class Expected>
    ValueRow(const char* what_, Actual actual_, Expected expected_)
        : what(what_), actual(static_cast<double>(actual_)), expected(static_cast<double>(expected_)) {}
    const char* what;
    double actual;
    double expected;
};

inline void ExpectRows(std::span<const ValueRow> rows) {
    for (const ValueRow& row : rows) EXPECT_EQ(row.actual, row.expected) << row.what;
}
inline void ExpectRows(std::initializer_list<ValueRow> rows) { ExpectRows(std::span(rows.begin(), rows.size())); }
