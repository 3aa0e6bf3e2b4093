/*
 * Holds the function registry FUNCTIONS against a golden text file and against fixed counts.
 * describe renders a spec in the file's tab-separated form, using arg_type_word and join, and
 * read_golden loads the file into a map from name to record. EqualsTheGoldenList then compares the
 * two in both directions. The other tests check flag totals, the exact spelling of escaped names,
 * that each family::handler key has one function pointer, that a later definition replaces an
 * earlier one, and that the one-byte table agrees with ordinary lookup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "morva-parser/src/functions/genfrac.hpp"
#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions {
namespace {

// Gives the golden file's word for each ArgType; the "?" after the switch is returned only for a
// value outside the listed enumerators.
std::string_view arg_type_word(ArgType type) {
    switch (type) {
        case ArgType::Color:
            return "color";
        case ArgType::Size:
            return "size";
        case ArgType::Url:
            return "url";
        case ArgType::Math:
            return "math";
        case ArgType::Text:
            return "text";
        case ArgType::Hbox:
            return "hbox";
        case ArgType::Raw:
            return "raw";
        case ArgType::Primitive:
            return "primitive";
        case ArgType::Original:
            return "original";
    }
    return "?";
}

std::string join(const std::vector<std::string_view>& words) {
    // An empty list is written "-" so every tab-separated column of a record holds text;
    // {"math","text"} gives "math,text".
    if (words.empty()) return "-";
    std::string out;
    for (std::string_view w : words) {
        if (!out.empty()) out += ',';
        out += w;
    }
    return out;
}

// The record in the golden file's form: handler, node type, counts, types, flags.
std::string describe(const FunctionSpec& spec) {
    // Arg types keep their stored order, and a spec with no arg_types prints "-" just as an empty
    // list would. Flags always appear in the fixed order argument, text, math, infix, primitive. A
    // spec with one size argument, no optional ones and only math allowed ends
    // "\t1\t0\tsize\tmath".
    std::vector<std::string_view> types;
    if (spec.arg_types) {
        for (ArgType t : *spec.arg_types) types.push_back(arg_type_word(t));
    }
    std::vector<std::string_view> flags;
    if (spec.allowed_in_argument) flags.push_back("argument");
    if (spec.allowed_in_text) flags.push_back("text");
    if (spec.allowed_in_math) flags.push_back("math");
    if (spec.infix) flags.push_back("infix");
    if (spec.primitive) flags.push_back("primitive");
    std::ostringstream out;
    out << spec.family << "::" << spec.handler_name << '\t' << parse_node::kind_type_name(spec.kind)
        << '\t' << spec.num_args << '\t' << spec.num_optional_args << '\t' << join(types) << '\t'
        << join(flags);
    return out.str();
}

// name -> the rest of its golden line; fails the test on a duplicate name.
std::map<std::string, std::string> read_golden() {
    // The directory macro is a string literal joined to the file name by literal concatenation.
    // Binary mode turns off newline translation, so lines are read byte for byte.
    std::ifstream file(QUILLORA_TEST_DATA_DIR "/registry_golden.txt", std::ios::binary);
    EXPECT_TRUE(file) << "cannot open the golden list";
    std::map<std::string, std::string> golden;
    std::string line;
    while (std::getline(file, line)) {
        // Blank lines and lines starting with '#' are skipped.
        if (line.empty() || line.front() == '#') continue;
        auto tab = line.find('\t');
        EXPECT_NE(tab, std::string::npos) << line;
        // On a duplicate name, emplace keeps the first record and reports inserted as false.
        auto [it, inserted] = golden.emplace(line.substr(0, tab), line.substr(tab + 1));
        EXPECT_TRUE(inserted) << "duplicate golden name " << it->first;
    }
    return golden;
}

TEST(RegistryTable, EqualsTheGoldenList) {
    const auto golden = read_golden();
    // ASSERT stops here when the file is missing or incomplete, rather than reporting every name
    // as unregistered.
    ASSERT_EQ(golden.size(), 322u);
    EXPECT_EQ(FUNCTIONS.size(), golden.size());

    // Each golden name must be registered with an equal record.
    for (const auto& [name, expected] : golden) {
        const FunctionSpec* spec = FUNCTIONS.find(name);
        if (spec == nullptr) {
            ADD_FAILURE() << "not registered: " << name;
            continue;
        }
        EXPECT_EQ(describe(*spec), expected) << "record of " << name;
    }
    // The reverse pass catches registered names absent from the file.
    for (const auto& [name, spec] : FUNCTIONS) {
        EXPECT_TRUE(golden.contains(std::string(name))) << "registered but not golden: " << name;
    }
}

TEST(RegistryTable, FlagCounts) {
    int math = 0, text = 0, argument = 0, primitive = 0, infix = 0;
    // Each bool adds 0 or 1; math at 318 of 322 means four commands are not allowed in math.
    for (const auto& [name, spec] : FUNCTIONS) {
        math += spec.allowed_in_math;
        text += spec.allowed_in_text;
        argument += spec.allowed_in_argument;
        primitive += spec.primitive;
        infix += spec.infix;
    }
    EXPECT_EQ(FUNCTIONS.size(), 322u);
    EXPECT_EQ(math, 318);
    EXPECT_EQ(text, 105);
    EXPECT_EQ(argument, 74);
    EXPECT_EQ(primitive, 22);
    EXPECT_EQ(infix, 6);
}

// The names that are easy to get wrong when written as C++ literals.
TEST(RegistryTable, AwkwardNamesAreExact) {
    const char* present[] = {
        "\\`",           "\\\"",   "\\'",    "\\\\",    "$",
        "\\\\abovefrac", "\\(",    "\\]",    "\\@char", "\\html@mathml",
        "\u220F",        "\u2A06", "\u222B", "\u2230",  "\\operatorname@",
    };
    // In C++ source, "\\\\" is a two-backslash name and "\\\\abovefrac" starts with two
    // backslashes.
    for (const char* name : present) EXPECT_TRUE(FUNCTIONS.contains(name)) << name;

    // Macros, near misses and lookalikes are not commands: lookup is exact and case-sensitive.
    const char* absent[] = {
        "\\ce",        "\\pu",         "\\char",     "\\operatorname",
        "\\htmlClass", "\\htmlId",     "\\htmlData", "\\hphantom",
        "\\,",         "\\tripledash", "\\",         "frac",
        "\\Frac",      "\\frac ",      "\\\\frac",   "",
        "\u2A03",      "\u2231",
    };
    // A trailing space, a different case, and a missing or doubled backslash all miss.
    for (const char* name : absent) EXPECT_FALSE(FUNCTIONS.contains(name)) << name;
}

// The records that name one handler call one function: a family cannot bind a name to
// another family's handler, nor leave one of its rows on the stand-in while another row of
// the same handler has the function.
TEST(RegistryTable, RecordsOfOneHandlerShareItsFunction) {
    std::map<std::string, FunctionHandler> bound;
    // Keys are "family::handler_name". emplace keeps the first pointer seen, so every later record
    // with the same key must carry that same pointer.
    for (const auto& [name, spec] : FUNCTIONS) {
        ASSERT_NE(spec.handler, nullptr) << name;
        const std::string handler =
            std::string(spec.family) + "::" + std::string(spec.handler_name);
        auto [it, inserted] = bound.emplace(handler, spec.handler);
        EXPECT_EQ(it->second, spec.handler) << name << " of " << handler;
    }
    // 71 distinct handler keys; the genfrac key is checked against the real function's address.
    EXPECT_EQ(bound.size(), 71u);
    EXPECT_EQ(bound.at("genfrac::handle_genfrac"), &genfrac::handle_genfrac);
}

TEST(RegistryTable, LaterDefinitionReplacesEarlier) {
    // Each name is written with the whole spec. \b is replaced, not merged, so the arg_types it
    // got from first are gone, while \a keeps the first spec; the size stays 2.
    FunctionMap map;
    FunctionSpec first;
    first.kind = NodeKind::Sqrt;
    first.arg_types = std::vector<ArgType>{ArgType::Size};
    define_function_full(map, {"\\a", "\\b"}, first);
    FunctionSpec second;
    second.kind = NodeKind::Op;
    define_function_full(map, {"\\b"}, second);

    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("\\a").kind, NodeKind::Sqrt);
    EXPECT_EQ(map.at("\\b").kind, NodeKind::Op);
    EXPECT_FALSE(map.at("\\b").arg_types.has_value());
}

// The table of one-byte names answers every byte as the command table does.
TEST(RegistryTable, OneByteCommandsAreTheTablesRows) {
    // Rows are indexed by byte value, and each entry must equal the pointer FUNCTIONS.find returns
    // for that one-character name, or null where none is registered.
    const OneByteCommands& rows = one_byte_commands();
    for (std::size_t c = 0; c < rows.size(); ++c) {
        const char name = static_cast<char>(c);
        EXPECT_EQ(rows[c], FUNCTIONS.find(std::string_view(&name, 1))) << c;
    }
    EXPECT_NE(rows[static_cast<unsigned char>('$')], nullptr);
}

}  // namespace
}  // namespace morva_parser::functions
