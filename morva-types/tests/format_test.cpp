#include "morva-types/src/format.hpp"

#include <gtest/gtest.h>

using morva_types::text::fixed;
using morva_types::text::format;
using morva_types::text::formatted_size;

TEST(Format, ReplacesFieldsInOrder) {
    EXPECT_EQ(format("Expected '{}', got '{}'", "}", std::string("EOF")),
              "Expected '}', got 'EOF'");
    EXPECT_EQ(format("{} {} {} {}", 42, -7L, std::size_t{3}, true), "42 -7 3 true");
    EXPECT_EQ(format("{}|{}", 1.5, 0.1), "1.5|0.1");
    EXPECT_EQ(format("{{\"dark\":{}}}", false), "{\"dark\":false}");
    EXPECT_EQ(format("{}", 'x'), "x");
}

TEST(Format, FixedDecimalsAndPaddedIntegers) {
    EXPECT_EQ(format("trace {} @ {:.2f}ms", "main", 3.14159), "trace main @ 3.14ms");
    EXPECT_EQ(format("{:02}:{:02}", 7, 30), "07:30");
    EXPECT_EQ(format("{:4}", 7), "   7");
    EXPECT_EQ(fixed(2.5, 3), "2.500");
    EXPECT_EQ(fixed(-0.004, 2), "-0.00");
}

TEST(Format, SizeMatchesTheTextWithoutWritingIt) {
    EXPECT_EQ(formatted_size("Cost {{ tokens: {} }}", 12345),
              format("Cost {{ tokens: {} }}", 12345).size());
    EXPECT_EQ(formatted_size("{:.1f}", 2.25), 3u);
}
