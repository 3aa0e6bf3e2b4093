#pragma once
// A view whose element tree a test supplies, and small helpers.

#include <functional>
#include <string>

#include "ui/src/testing/harness.hpp"
#include "ui/src/ui.hpp"

namespace ui_test {

struct TreeView {
  std::function<ui::AnyElement(ui::Window&, ui::Context<TreeView>&)> build;
  ui::AnyElement render(ui::Window& w, ui::Context<TreeView>& cx) { return build(w, cx); }
};

inline ui::Entity<TreeView> open_tree(ui::testing::Harness& h, ui::Size size,
                                      std::function<ui::AnyElement(ui::Window&, ui::Context<TreeView>&)> build) {
  return h.open<TreeView>(size, [&](ui::Context<TreeView>&) { return TreeView{std::move(build)}; });
}

inline ui::Entity<TreeView> open_tree(ui::testing::Harness& h, ui::Size size, std::function<ui::AnyElement()> build) {
  return open_tree(h, size, [build = std::move(build)](ui::Window&, ui::Context<TreeView>&) { return build(); });
}

// Counts calls of a handler by name.
struct Log {
  std::vector<std::string> entries;
  auto record(std::string what) {
    return [this, what = std::move(what)](const auto&, ui::Window&, ui::App&) { entries.push_back(what); };
  }
};

}  // namespace ui_test
