#include "ui/src/detail/font_epoch.hpp"

#include <QGuiApplication>
#include <atomic>

namespace ui::detail {

namespace {
std::atomic<std::uint64_t> changes{0};
}  // namespace

std::uint64_t font_epoch() {
    static const bool connected = [] {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!app) return false;
        QObject::connect(app, &QGuiApplication::fontDatabaseChanged,
                         [] { changes.fetch_add(1, std::memory_order_relaxed); });
        return true;
    }();
    // Without an application nothing can be measured yet, so nothing can go stale either.
    return connected ? changes.load(std::memory_order_relaxed) : 0;
}

}  // namespace ui::detail
