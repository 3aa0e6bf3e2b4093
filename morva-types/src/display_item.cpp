/*
 * Tells whether every coordinate and size of a display item, or of a whole list, is finite,
 * neither NaN nor infinite; colours and fonts are not looked at.
 */
#include "morva-types/src/display_item.hpp"

#include <cmath>

namespace morva_types::display_item {

namespace {

bool finite(double v) {
    return std::isfinite(v);
}

}  // namespace

bool is_finite(const DisplayItem& item) {
    if (const auto* g = item.as<DisplayItem::Glyph>()) {
        return finite(g->x) && finite(g->y) && finite(g->scale);
    }
    if (const auto* l = item.as<DisplayItem::Line>()) {
        return finite(l->x) && finite(l->y) && finite(l->width) && finite(l->thickness);
    }
    if (const auto* r = item.as<DisplayItem::Rect>()) {
        return finite(r->x) && finite(r->y) && finite(r->width) && finite(r->height);
    }
    // Reached only when the item is none of the first three kinds, so it is taken to hold a Path.
    const auto& p = *item.as<DisplayItem::Path>();
    if (!finite(p.x) || !finite(p.y)) return false;
    for (const PathCommand& c : p.commands) {
        bool ok = true;
        // The flag gathers the result over every point the command reports.
        c.for_each_point([&ok](double x, double y) { ok = ok && finite(x) && finite(y); });
        if (!ok) return false;
    }
    return true;
}

bool all_finite(const DisplayList& list) {
    if (!finite(list.width) || !finite(list.height) || !finite(list.depth)) return false;
    for (const DisplayItem& item : list.items) {
        if (!is_finite(item)) return false;
    }
    return true;
}

}  // namespace morva_types::display_item
