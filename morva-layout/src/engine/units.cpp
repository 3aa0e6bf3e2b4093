// TeX lengths in em.

#include "morva-layout/src/engine/units.hpp"

#include <algorithm>
#include <array>

namespace morva_layout::engine {

using namespace detail;

namespace {

struct UnitFactor {
    std::string_view unit;
    double multiply;
    double divide;
};

// Absolute units at 10 pt per em. A px counts as a big point, the size CSS gives a pixel at
// 96 per inch.
constexpr std::array<UnitFactor, 12> ABSOLUTE_UNITS{{
    {"pt", 1.0, 10.0},
    {"mm", 7227.0 / 2540.0, 10.0},
    {"cm", 7227.0 / 254.0, 10.0},
    {"in", 72.27, 10.0},
    {"bp", 803.0 / 800.0, 10.0},
    {"px", 803.0 / 800.0, 10.0},
    {"pc", 12.0, 10.0},
    {"dd", 1238.0 / 1157.0, 10.0},
    {"cc", 14856.0 / 1157.0, 10.0},
    {"nd", 685.0 / 642.0, 10.0},
    {"nc", 1370.0 / 107.0, 10.0},
    {"sp", 1.0, 65536.0 * 10.0},
}};

double raw_measurement_to_em(double n, std::string_view unit, MathStyle style) {
    if (unit == "em") return n;
    if (unit == "ex") return n * X_HEIGHT;
    if (unit == "mu") return n * constants(style).quad / MU_PER_QUAD;
    if (unit == "sp") return n / 65536.0 / 10.0;
    for (const UnitFactor& u : ABSOLUTE_UNITS) {
        if (u.unit == unit) return n * u.multiply / u.divide;
    }
    return n;
}

}  // namespace

double measurement_to_em(const Measurement& measurement, MathStyle style) {
    const double em = raw_measurement_to_em(measurement.number, measurement.unit, style);
    // An overflowing length (a kern of hundreds of nines) would otherwise spread infinities
    // through every size it touches.
    if (!std::isfinite(em)) return 0.0;
    // TeX allows no length beyond \maxdimen either; below it, sums of lengths stay finite.
    return std::clamp(em, -MAX_LENGTH_EM, MAX_LENGTH_EM);
}

}  // namespace morva_layout::engine
