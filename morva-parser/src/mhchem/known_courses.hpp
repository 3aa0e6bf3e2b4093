#pragma once

// Runs whose whole course follows from their input. Nearly every formula hands its part
// machines the same few shapes of text: an element or a group of them ("H", "Fe", "(aq)") to
// "o", a count ("2", "12") to "a" and "pq", a charge ("2+", "-") to "bd", and the number of a
// quantity ("851.5") to "pu-9,9", and a unit of letters ("mol") to "pu" and "pu-2"; many a
// quantity of "pu" is a number and a unit of letters ("298.15 K"); and many texts of "ce" are a
// lone formula, a species ("HA", "H2O", "Fe^3+") or the label of an arrow ("\Delta", "h\nu"), or
// a plain reaction of species ("CH4 + 2O2 -> CO2 + 2H2O"). Over such a text the transitions
// that fire are known without trying them, so the run is made here straight away: the same
// steps, depth levels, charges and nodes, in the same order, that firing them would make, and so
// the same account, refusals and messages. Only the matching is left out.

#include <optional>
#include <string_view>

#include "morva-parser/src/mhchem/runtime_ctx.hpp"
#include "morva-parser/src/mhchem/texify.hpp"

namespace morva_parser::mhchem::engine {

// Whether `text` (not empty) may be of the shape that `course` follows, told at once from its
// first bytes where that is quick: the runs of "ce" over most other texts skip the call below.
inline bool may_follow_course(data::KnownCourse course, std::string_view text) {
    if (course != data::KnownCourse::LoneFormula) return true;
    const char first = text[0];
    return (first >= 'A' && first <= 'Z') || (first >= '0' && first <= '9') || first == '\\' ||
           (text.size() > 1 && text[1] == '\\');
}

// The run of a machine with the known course `course` over `text` (its normalised input, not
// empty) when `text` is of the shape that course follows, after the level and the input's
// charge that every run takes first; none when the machine's transitions must be tried.
std::optional<Status> run_known_course(const RuntimeCtx& ctx, data::KnownCourse course,
                                       std::string_view text, NodeList& out);
// The same run into a part of a formula that is written as it is made, for the courses of the
// part machines.
std::optional<Status> run_known_course(const RuntimeCtx& ctx, data::KnownCourse course,
                                       std::string_view text, const texify::WrittenTo& out);

}  // namespace morva_parser::mhchem::engine
