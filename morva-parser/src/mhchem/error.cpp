/*
 * Renders a MhchemError as text in two ways. display() gives the message shown in a parse error,
 * and debug() names the variant. Both check is_extra_close() first, and otherwise use the Msg text
 * from message(); debug() also runs that text through quoted_debug.
 */
#include "morva-parser/src/mhchem/error.hpp"

namespace morva_parser::mhchem::error {

namespace {

constexpr const char* kHexDigits = "0123456789abcdef";

// Quotes a text with the escapes of a debug rendering: backslash, quote and control characters.
std::string quoted_debug(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    const auto value = static_cast<unsigned>(c);
                    out += "\\u{";
                    if (value >= 16) out += kHexDigits[value >> 4];
                    out += kHexDigits[value & 15];
                    out += '}';
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace

const std::string& MhchemError::message() const {
    // A function-local static, so the reference returned for ExtraClose stays valid after the
    // call.
    static const std::string kNone;
    const Msg* msg = std::get_if<Msg>(&kind_);
    return msg ? msg->text : kNone;
}

std::string MhchemError::display() const {
    if (is_extra_close()) return "extra close brace or missing open brace";
    return "mhchem: " + message();
}

std::string MhchemError::debug() const {
    if (is_extra_close()) return "ExtraClose";
    return "Msg(" + quoted_debug(message()) + ")";
}

}  // namespace morva_parser::mhchem::error
