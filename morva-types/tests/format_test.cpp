/*
 * Tests text::format. Empty fields take arguments in order, indexed fields pick any argument
 * again, and doubled braces write one brace. Width, zero-padding and fixed-decimal specs are
 * covered, as are fixed() and formatted_size, whose count must equal the length of the formatted
 * text.
 */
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
    // "{{" writes "{", then the field takes false and "}}" writes the final "}".
    EXPECT_EQ(format("{{\"dark\":{}}}", false), "{\"dark\":false}");
    EXPECT_EQ(format("{}", 'x'), "x");
}

TEST(Format, FixedDecimalsAndPaddedIntegers) {
    EXPECT_EQ(format("trace {} @ {:.2f}ms", "main", 3.14159), "trace main @ 3.14ms");
    EXPECT_EQ(format("{:02}:{:02}", 7, 30), "07:30");
    EXPECT_EQ(format("{:4}", 7), "   7");
    EXPECT_EQ(fixed(2.5, 3), "2.500");
    // Rounding -0.004 to two places keeps the minus sign.
    EXPECT_EQ(fixed(-0.004, 2), "-0.00");
}

TEST(Format, IndexedFieldsRepeatAndReorderArguments) {
    EXPECT_EQ(format("v{0} h{1} v{0}", 12, -3), "v12 h-3 v12");
    EXPECT_EQ(format("{1}{0}", "a", "b"), "ba");
    EXPECT_EQ(format("{1:.1f} {0:03}", 7, 3.14159), "3.1 007");
    EXPECT_EQ(formatted_size("M{1} {0} {1}", 5, 145), format("M{1} {0} {1}", 5, 145).size());
    // An index past the arguments writes nothing, as a field without an argument does.
    EXPECT_EQ(format("[{2}]", 1), "[]");
}

TEST(Format, SizeMatchesTheTextWithoutWritingIt) {
    EXPECT_EQ(formatted_size("Cost {{ tokens: {} }}", 12345),
              format("Cost {{ tokens: {} }}", 12345).size());
    // Whichever way the halfway digit of 2.25 rounds, the text is three characters.
    EXPECT_EQ(formatted_size("{:.1f}", 2.25), 3u);
    // "plain {{}}" formats to "plain {}", which is eight characters.
    EXPECT_EQ(formatted_size("plain {{}}"), 8u);
}
