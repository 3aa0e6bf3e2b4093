/*
 * Reads TeX-style definitions from the expander's token stream: \def, \gdef, \edef and \xdef; \let
 * and \futurelet with their global forms; and the prefixes \global and \long. None of these rows
 * declares arguments, so each handler pops its tokens straight from the expander in a fixed order:
 * the name, then the parameter text, then the replacement or meaning. Each handler stores a
 * SharedMacro in the expander's macro namespace, locally or globally, and returns an empty
 * Internal node. A prefix renames the lookahead definition command to its global form and
 * dispatches it again through the parser.
 */
#include "morva-parser/src/functions/def.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "morva-parser/src/number_text.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::def {

using namespace parse_node;
using error::Result;
using error::Status;
using macro_expander::MacroExpander;
using macro_expander::SharedMacro;
using macro_expander::TokensBody;
using morva_lexer::token::SourceLocation;
using morva_lexer::token::StackTokens;

namespace {

// Tokens that cannot be given a meaning: the end of input and the characters the parser
// itself reads.
bool is_forbidden_name(const Token& token) {
    if (token.is_eof()) return true;
    constexpr std::string_view kReserved = "\\{}$&#^_";
    return token.text.size() == 1 && kReserved.find(token.text[0]) != std::string_view::npos;
}

Result<Token> pop_definition_name(MacroExpander& expander) {
    Token name = expander.pop_token();
    // The popped token stays consumed even when it is refused.
    if (is_forbidden_name(name)) return error::fail("Expected a control sequence");
    return name;
}

// A definition puts nothing into the formula: it yields an empty Internal node in the current
// mode.
ParseNode definition_result(const FunctionContext& context) {
    return ParseNode(context.parser.mode, Internal{});
}

struct ParameterText {
    std::size_t count = 0;
    // The parameter text ended with "#{": the brace goes into the replacement text.
    bool ends_with_brace = false;
    // Empty when the text holds its parameters alone.
    macro_expander::ParameterDelimiters delimiters;
};

// Reads up to the "{" that opens the replacement text. Tokens between the parameters are the
// delimiters that a use of the macro must hold.
Result<ParameterText> read_parameter_text(MacroExpander& expander) {
    ParameterText parameters;
    // The first list collects the tokens before #1, and each parameter opens the list that follows
    // it. For example, "#1.#2{" gives the lists {}, {"."}, {} and a count of 2.
    macro_expander::ParameterDelimiters delimiters(1);
    // The opening "{" is only looked at here, never popped. consume_arg reads it with the
    // replacement text.
    while (!expander.future().is("{")) {
        const Token token = expander.pop_token();
        if (token.is_eof()) return error::fail("Expected a macro definition");
        // Any token that is not "#" joins the delimiter list of the latest parameter.
        if (!token.is("#")) {
            delimiters.back().push_back(token.text);
            continue;
        }
        // In "#{", the "#" is taken but the brace stays in place for consume_arg, and the brace is
        // added to the body later.
        if (expander.future().is("{")) {
            parameters.ends_with_brace = true;
            break;
        }
        const Token number = expander.pop_token();
        if (number.is_eof()) return error::fail("Expected a macro definition");
        // The text after "#" must parse as an unsigned number, so "#a" is an error.
        const std::optional<std::uint64_t> n = number_text::parse_unsigned(number.text);
        if (!n) {
            return error::fail(fmt::format("Invalid argument number \"{}\"", number.text));
        }
        // Parameters must be numbered 1, 2, 3 in order: "#1#3" fails on 3.
        if (*n != parameters.count + 1) {
            return error::fail(fmt::format("Argument number \"{}\" out of order", *n));
        }
        ++parameters.count;
        delimiters.emplace_back();
    }
    // When every list is empty, the delimiters stay empty, which marks an undelimited macro.
    const bool delimited = std::any_of(delimiters.begin(), delimiters.end(),
                                       [](const auto& tokens) { return !tokens.empty(); });
    if (delimited) parameters.delimiters = std::move(delimiters);
    return parameters;
}

bool is_global_def(std::string_view name) {
    return name == "\\gdef" || name == "\\xdef";
}

void store_definition(MacroExpander& expander, std::string_view name, SharedMacro macro,
                      bool global) {
    if (global) {
        expander.macros.set_global(name, std::move(macro));
    } else {
        expander.macros.set_shared(name, std::move(macro));
    }
}

// Makes `name` mean what `meaning` means: the same definition when it names a macro, otherwise
// the token itself, marked so that a later definition of its name does not reach it.
Status let_command(MacroExpander& expander, const Token& name, Token meaning, bool global) {
    // Bound to the end of input, the name would end the formula or an argument wherever it is
    // used.
    if (meaning.is_eof()) return error::fail("Expected a macro definition");
    // A name bound to a macro gets that same shared definition.
    SharedMacro macro = expander.macros.get_shared(meaning.text);
    if (!macro) {
        // Otherwise, marking the token noexpand stops it from being expanded when the body is
        // read, so its name's later meaning is not looked up.
        meaning.noexpand = true;
        StackTokens body;
        body.push_front_of_reading(std::move(meaning));
        // The body is that one token, with no parameters.
        macro = macro_expander::make_macro(TokensBody{std::move(body), 0});
    }
    store_definition(expander, name.text, std::move(macro), global);
    return {};
}

// The command that a prefix makes global.
std::string_view global_form(std::string_view command) {
    // \let and \futurelet map to the internal global names registered beside them.
    if (command == "\\def") return "\\gdef";
    if (command == "\\edef") return "\\xdef";
    if (command == "\\let") return "\\\\globallet";
    if (command == "\\futurelet") return "\\\\globalfuture";
    return command;  // \gdef and \xdef are global already
}

bool is_definition_command(std::string_view text) {
    // These six are the only commands that a prefix may lead to.
    constexpr std::array<std::string_view, 6> kCommands = {
        "\\def", "\\gdef", "\\edef", "\\xdef", "\\let", "\\futurelet",
    };
    for (std::string_view command : kCommands) {
        if (text == command) return true;
    }
    return false;
}

}  // namespace

HandlerResult handle_def(FunctionContext& context, Args&&, OptArgs&&) {
    MacroExpander& expander = context.parser.expander;
    MORVA_TRY(name, pop_definition_name(expander));
    MORVA_TRY(parameters, read_parameter_text(expander));
    MORVA_TRY(replacement, expander.consume_arg());
    StackTokens body = std::move(replacement.tokens);
    // The brace taken from "#{" is added to the body.
    if (parameters.ends_with_brace) body.push_front_of_reading(Token("{", SourceLocation{}));

    const std::string_view command = context.func_name;
    // \edef and \xdef expand the body once, now. \def and \gdef store it as read.
    if (command == "\\edef" || command == "\\xdef") {
        MORVA_TRY(expanded, expander.expand_tokens(std::move(body)));
        body = std::move(expanded);
    }
    // Only \gdef and \xdef store globally. A prefixed \def or \edef reaches here already renamed
    // to one of them.
    store_definition(expander, name.text,
                     macro_expander::make_macro(TokensBody{std::move(body), parameters.count,
                                                           std::move(parameters.delimiters)}),
                     is_global_def(command));
    return definition_result(context);
}

HandlerResult handle_let(FunctionContext& context, Args&&, OptArgs&&) {
    MacroExpander& expander = context.parser.expander;
    MORVA_TRY(name, pop_definition_name(expander));
    // This allows "\let\a=b", "\let\a= b" and "\let\a b": the spaces after the name, one "=" and
    // then one space are skipped.
    expander.consume_spaces();
    Token meaning = expander.pop_token();
    if (meaning.is("=")) {
        meaning = expander.pop_token();
        if (meaning.is(" ")) meaning = expander.pop_token();
    }
    MORVA_TRY_STATUS(
        let_command(expander, name, std::move(meaning), context.func_name == "\\\\globallet"));
    return definition_result(context);
}

HandlerResult handle_futurelet(FunctionContext& context, Args&&, OptArgs&&) {
    MacroExpander& expander = context.parser.expander;
    MORVA_TRY(name, pop_definition_name(expander));
    // The name is bound to the token after `middle`, and both tokens are then pushed back to be
    // read again.
    Token middle = expander.pop_token();
    Token meaning = expander.pop_token();
    const Status bound =
        let_command(expander, name, meaning, context.func_name == "\\\\globalfuture");
    // Read again in their order, whatever the outcome.
    expander.push_token(std::move(meaning));
    expander.push_token(std::move(middle));
    // The status is checked only after both tokens are back, so a failed binding still leaves them
    // in the stream.
    MORVA_TRY_STATUS(bound);
    return definition_result(context);
}

HandlerResult handle_prefix(FunctionContext& context, Args&&, OptArgs&&) {
    parser::Parser& parser = context.parser;
    // \long on its own keeps the definition local. \global, and the internal long-global prefix,
    // make it global.
    bool global = context.func_name != "\\long";
    for (;;) {
        MORVA_TRY_STATUS(parser.consume_spaces());
        MORVA_TRY(next, parser.fetch());
        // The definition command is left unconsumed in the lookahead, where parse_function finds
        // it.
        if (is_definition_command(next.text)) break;
        if (next.text == "\\long") {
            parser.consume();
        } else if (next.text == "\\global" || next.text == "\\\\globallong") {
            parser.consume();
            global = true;
        } else {
            return error::fail("Invalid token after macro prefix");
        }
    }
    if (global) {
        // The lookahead keeps its span and flags under the new name.
        parser.next_token->text = global_form(parser.next_token->text);
    }
    const std::optional<std::string_view> break_on =
        context.break_on_token_text ? std::optional<std::string_view>(*context.break_on_token_text)
                                    : std::nullopt;
    // A null node means the lookahead was not a function after all, which counts as an invalid
    // token.
    MORVA_TRY(node, parser.parse_function(break_on, std::nullopt));
    if (!node) return error::fail("Invalid token after macro prefix");
    return std::move(*node);
}

void register_functions(FunctionMap& map) {
    // The prefix rows accept any number of prefixes in a row, such as \global\long\def.
    define(map, {.kind = NodeKind::Internal,
                 .names = {"\\global", "\\long", "\\\\globallong"},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_prefix)});
    define(map, {.kind = NodeKind::Internal,
                 .names = {"\\def", "\\gdef", "\\edef", "\\xdef"},
                 .flags = kText | kMath | kPrimitive,
                 .handler = MORVA_HANDLER(handle_def)});
    define(map, {.kind = NodeKind::Internal,
                 .names = {"\\let", "\\\\globallet"},
                 .flags = kText | kMath | kPrimitive,
                 .handler = MORVA_HANDLER(handle_let)});
    define(map, {.kind = NodeKind::Internal,
                 .names = {"\\futurelet", "\\\\globalfuture"},
                 .flags = kText | kMath | kPrimitive,
                 .handler = MORVA_HANDLER(handle_futurelet)});
}

}  // namespace morva_parser::functions::def
