#include "morva-parser/src/unicode_sup_sub.hpp"

namespace morva_parser::unicode_sup_sub {

// A character is a subscript exactly when it lies in U+2080..U+209C or U+1D62..U+1D6A, or is
// U+2C7C; every other character listed is a superscript.
std::optional<ScriptChar> unicode_sub_sup(char32_t cp) {
    switch (cp) {
        case 0x00B2:
            return ScriptChar{"2", false};
        case 0x00B3:
            return ScriptChar{"3", false};
        case 0x00B9:
            return ScriptChar{"1", false};
        case 0x02B0:
            return ScriptChar{"h", false};
        case 0x02B2:
            return ScriptChar{"j", false};
        case 0x02B3:
            return ScriptChar{"r", false};
        case 0x02B7:
            return ScriptChar{"w", false};
        case 0x02B8:
            return ScriptChar{"y", false};
        case 0x02E1:
            return ScriptChar{"l", false};
        case 0x02E2:
            return ScriptChar{"s", false};
        case 0x02E3:
            return ScriptChar{"x", false};
        case 0x1D2C:
            return ScriptChar{"A", false};
        case 0x1D2E:
            return ScriptChar{"B", false};
        case 0x1D30:
            return ScriptChar{"D", false};
        case 0x1D31:
            return ScriptChar{"E", false};
        case 0x1D33:
            return ScriptChar{"G", false};
        case 0x1D34:
            return ScriptChar{"H", false};
        case 0x1D35:
            return ScriptChar{"I", false};
        case 0x1D36:
            return ScriptChar{"J", false};
        case 0x1D37:
            return ScriptChar{"K", false};
        case 0x1D38:
            return ScriptChar{"L", false};
        case 0x1D39:
            return ScriptChar{"M", false};
        case 0x1D3A:
            return ScriptChar{"N", false};
        case 0x1D3C:
            return ScriptChar{"O", false};
        case 0x1D3E:
            return ScriptChar{"P", false};
        case 0x1D3F:
            return ScriptChar{"R", false};
        case 0x1D40:
            return ScriptChar{"T", false};
        case 0x1D41:
            return ScriptChar{"U", false};
        case 0x1D42:
            return ScriptChar{"W", false};
        case 0x1D43:
            return ScriptChar{"a", false};
        case 0x1D47:
            return ScriptChar{"b", false};
        case 0x1D48:
            return ScriptChar{"d", false};
        case 0x1D49:
            return ScriptChar{"e", false};
        case 0x1D4D:
            return ScriptChar{"g", false};
        case 0x1D4F:
            return ScriptChar{"k", false};
        case 0x1D50:
            return ScriptChar{"m", false};
        case 0x1D52:
            return ScriptChar{"o", false};
        case 0x1D56:
            return ScriptChar{"p", false};
        case 0x1D57:
            return ScriptChar{"t", false};
        case 0x1D58:
            return ScriptChar{"u", false};
        case 0x1D5B:
            return ScriptChar{"v", false};
        case 0x1D5D:
            return ScriptChar{"\xce\xb2", false};
        case 0x1D5E:
            return ScriptChar{"\xce\xb3", false};
        case 0x1D5F:
            return ScriptChar{"\xce\xb4", false};
        case 0x1D60:
            return ScriptChar{"\xcf\x86", false};
        case 0x1D61:
            return ScriptChar{"\xcf\x87", false};
        case 0x1D62:
            return ScriptChar{"i", true};
        case 0x1D63:
            return ScriptChar{"r", true};
        case 0x1D64:
            return ScriptChar{"u", true};
        case 0x1D65:
            return ScriptChar{"v", true};
        case 0x1D66:
            return ScriptChar{"\xce\xb2", true};
        case 0x1D67:
            return ScriptChar{"\xce\xb3", true};
        case 0x1D68:
            return ScriptChar{"\xcf\x81", true};
        case 0x1D69:
            return ScriptChar{"\xcf\x86", true};
        case 0x1D6A:
            return ScriptChar{"\xcf\x87", true};
        case 0x1DBF:
            return ScriptChar{"\xce\xb8", false};
        case 0x2070:
            return ScriptChar{"0", false};
        case 0x2071:
            return ScriptChar{"i", false};
        case 0x2074:
            return ScriptChar{"4", false};
        case 0x2075:
            return ScriptChar{"5", false};
        case 0x2076:
            return ScriptChar{"6", false};
        case 0x2077:
            return ScriptChar{"7", false};
        case 0x2078:
            return ScriptChar{"8", false};
        case 0x2079:
            return ScriptChar{"9", false};
        case 0x207A:
            return ScriptChar{"+", false};
        case 0x207B:
            return ScriptChar{"\xe2\x88\x92", false};
        case 0x207C:
            return ScriptChar{"=", false};
        case 0x207D:
            return ScriptChar{"(", false};
        case 0x207E:
            return ScriptChar{")", false};
        case 0x207F:
            return ScriptChar{"n", false};
        case 0x2080:
            return ScriptChar{"0", true};
        case 0x2081:
            return ScriptChar{"1", true};
        case 0x2082:
            return ScriptChar{"2", true};
        case 0x2083:
            return ScriptChar{"3", true};
        case 0x2084:
            return ScriptChar{"4", true};
        case 0x2085:
            return ScriptChar{"5", true};
        case 0x2086:
            return ScriptChar{"6", true};
        case 0x2087:
            return ScriptChar{"7", true};
        case 0x2088:
            return ScriptChar{"8", true};
        case 0x2089:
            return ScriptChar{"9", true};
        case 0x208A:
            return ScriptChar{"+", true};
        case 0x208B:
            return ScriptChar{"\xe2\x88\x92", true};
        case 0x208C:
            return ScriptChar{"=", true};
        case 0x208D:
            return ScriptChar{"(", true};
        case 0x208E:
            return ScriptChar{")", true};
        case 0x2090:
            return ScriptChar{"a", true};
        case 0x2091:
            return ScriptChar{"e", true};
        case 0x2092:
            return ScriptChar{"o", true};
        case 0x2093:
            return ScriptChar{"x", true};
        case 0x2095:
            return ScriptChar{"h", true};
        case 0x2096:
            return ScriptChar{"k", true};
        case 0x2097:
            return ScriptChar{"l", true};
        case 0x2098:
            return ScriptChar{"m", true};
        case 0x2099:
            return ScriptChar{"n", true};
        case 0x209A:
            return ScriptChar{"p", true};
        case 0x209B:
            return ScriptChar{"s", true};
        case 0x209C:
            return ScriptChar{"t", true};
        case 0x2C7C:
            return ScriptChar{"j", true};
        default:
            return std::nullopt;
    }
}

}  // namespace morva_parser::unicode_sup_sub
