/*
 * Maps a code point to the plain one-character text and the script kind of a Unicode superscript
 * or subscript character. The answer comes from one constant table of 98 rows, sorted by code
 * point. A compile-time check confirms the order, and the lookup is a binary search over it. Code
 * points not in the table give no result, so callers can treat anything missing as an ordinary
 * character.
 */
#include "morva-parser/src/unicode_sup_sub.hpp"

#include <algorithm>
#include <array>

namespace morva_parser::unicode_sup_sub {

namespace {

// One table entry: the code point and the script character it reads as. The texts are string
// literals, so the string_view in each row stays valid for the whole program.
struct ScriptRow {
    char32_t codepoint;
    ScriptChar script;
};

// Sorted by code point, so that a lookup is a binary search. A character is a subscript exactly
// when it lies in U+2080..U+209C or U+1D62..U+1D6A, or is U+2C7C.
constexpr std::array<ScriptRow, 98> SCRIPT_ROWS{{
    {0x00B2, {"2", false}},        {0x00B3, {"3", false}},
    {0x00B9, {"1", false}},        {0x02B0, {"h", false}},
    {0x02B2, {"j", false}},        {0x02B3, {"r", false}},
    {0x02B7, {"w", false}},        {0x02B8, {"y", false}},
    {0x02E1, {"l", false}},        {0x02E2, {"s", false}},
    {0x02E3, {"x", false}},        {0x1D2C, {"A", false}},
    {0x1D2E, {"B", false}},        {0x1D30, {"D", false}},
    {0x1D31, {"E", false}},        {0x1D33, {"G", false}},
    {0x1D34, {"H", false}},        {0x1D35, {"I", false}},
    {0x1D36, {"J", false}},        {0x1D37, {"K", false}},
    {0x1D38, {"L", false}},        {0x1D39, {"M", false}},
    {0x1D3A, {"N", false}},        {0x1D3C, {"O", false}},
    {0x1D3E, {"P", false}},        {0x1D3F, {"R", false}},
    {0x1D40, {"T", false}},        {0x1D41, {"U", false}},
    {0x1D42, {"W", false}},        {0x1D43, {"a", false}},
    {0x1D47, {"b", false}},        {0x1D48, {"d", false}},
    {0x1D49, {"e", false}},        {0x1D4D, {"g", false}},
    {0x1D4F, {"k", false}},        {0x1D50, {"m", false}},
    {0x1D52, {"o", false}},        {0x1D56, {"p", false}},
    {0x1D57, {"t", false}},        {0x1D58, {"u", false}},
    {0x1D5B, {"v", false}},        {0x1D5D, {"\xce\xb2", false}},
    {0x1D5E, {"\xce\xb3", false}}, {0x1D5F, {"\xce\xb4", false}},
    {0x1D60, {"\xcf\x86", false}}, {0x1D61, {"\xcf\x87", false}},
    {0x1D62, {"i", true}},         {0x1D63, {"r", true}},
    {0x1D64, {"u", true}},         {0x1D65, {"v", true}},
    {0x1D66, {"\xce\xb2", true}},  {0x1D67, {"\xce\xb3", true}},
    {0x1D68, {"\xcf\x81", true}},  {0x1D69, {"\xcf\x86", true}},
    {0x1D6A, {"\xcf\x87", true}},  {0x1DBF, {"\xce\xb8", false}},
    {0x2070, {"0", false}},        {0x2071, {"i", false}},
    {0x2074, {"4", false}},        {0x2075, {"5", false}},
    {0x2076, {"6", false}},        {0x2077, {"7", false}},
    {0x2078, {"8", false}},        {0x2079, {"9", false}},
    {0x207A, {"+", false}},        {0x207B, {"\xe2\x88\x92", false}},
    {0x207C, {"=", false}},        {0x207D, {"(", false}},
    {0x207E, {")", false}},        {0x207F, {"n", false}},
    {0x2080, {"0", true}},         {0x2081, {"1", true}},
    {0x2082, {"2", true}},         {0x2083, {"3", true}},
    {0x2084, {"4", true}},         {0x2085, {"5", true}},
    {0x2086, {"6", true}},         {0x2087, {"7", true}},
    {0x2088, {"8", true}},         {0x2089, {"9", true}},
    {0x208A, {"+", true}},         {0x208B, {"\xe2\x88\x92", true}},
    {0x208C, {"=", true}},         {0x208D, {"(", true}},
    {0x208E, {")", true}},         {0x2090, {"a", true}},
    {0x2091, {"e", true}},         {0x2092, {"o", true}},
    {0x2093, {"x", true}},         {0x2095, {"h", true}},
    {0x2096, {"k", true}},         {0x2097, {"l", true}},
    {0x2098, {"m", true}},         {0x2099, {"n", true}},
    {0x209A, {"p", true}},         {0x209B, {"s", true}},
    {0x209C, {"t", true}},         {0x2C7C, {"j", true}},
}};

// greater_equal flags the first neighbouring pair where the earlier code point is not strictly
// smaller. Returning end therefore proves the rows strictly ascend, which is what lower_bound
// below needs and which also rules out repeats. A row inserted out of order, or a duplicate code
// point, stops the build.
static_assert(std::ranges::adjacent_find(SCRIPT_ROWS, std::ranges::greater_equal{},
                                         &ScriptRow::codepoint) == SCRIPT_ROWS.end(),
              "the rows must be sorted by code point without repeats");

}  // namespace

std::optional<ScriptChar> unicode_sub_sup(char32_t cp) {
    // lower_bound yields the first row whose code point is at least cp, in about seven comparisons
    // for 98 rows.
    const auto* row = std::ranges::lower_bound(SCRIPT_ROWS, cp, {}, &ScriptRow::codepoint);
    // A code point between two rows lands on the next row, so equality must be checked. For
    // example, 0x00B4 lands on the 0x02B0 row and gives nullopt, and anything above 0x2C7C runs
    // past the end; 0x2080 matches and gives "0" as a subscript.
    if (row == SCRIPT_ROWS.end() || row->codepoint != cp) return std::nullopt;
    return row->script;
}

}  // namespace morva_parser::unicode_sup_sub
