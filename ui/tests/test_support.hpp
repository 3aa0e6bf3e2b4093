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

inline ui::Entity<TreeView> open_tree(
    ui::testing::Harness& h, ui::Size size,
    std::function<ui::AnyElement(ui::Window&, ui::Context<TreeView>&)> build) {
    return h.open<TreeView>(size,
                            [&](ui::Context<TreeView>&) { return TreeView{std::move(build)}; });
}

inline ui::Entity<TreeView> open_tree(ui::testing::Harness& h, ui::Size size,
                                      std::function<ui::AnyElement()> build) {
    return open_tree(h, size, [build = std::move(build)](ui::Window&, ui::Context<TreeView>&) {
        return build();
    });
}

// Counts calls of a handler by name.
struct Log {
    std::vector<std::string> entries;
    auto record(std::string what) {
        return [this, what = std::move(what)](const auto&, ui::Window&, ui::App&) {
            entries.push_back(what);
        };
    }
};

}  // namespace ui_test

#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

namespace ui_test {

// Bytes of a file of the source tree (tests may read the disk; the layer does not).
inline std::vector<std::uint8_t> read_source_file(const std::string& relative) {
    std::ifstream in(std::string(QUILLORA_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An in-memory asset source that records what was asked of it.
class TestAssets final : public ui::AssetSource {
  public:
    void add(std::string path, std::string bytes) { files_[std::move(path)] = std::move(bytes); }
    std::optional<std::span<const std::uint8_t>> load(std::string_view path) const override {
        requests_.emplace_back(path);
        auto it = files_.find(std::string(path));
        if (it == files_.end()) return std::nullopt;
        return std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(it->second.data()), it->second.size());
    }
    std::vector<std::string> list(std::string_view path) const override {
        if (files_.contains(std::string(path))) return {std::string(path)};
        return {};
    }
    mutable std::vector<std::string> requests_;

  private:
    std::map<std::string, std::string> files_;
};

// A square icon drawn with currentColor strokes, like the interface's icons.
inline std::string square_icon_svg() {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
           R"(<rect x="0" y="0" width="24" height="24" fill="currentColor"/></svg>)";
}

// An asset source with the square icon at "icons/square.svg".
inline std::shared_ptr<TestAssets> square_icon_assets() {
    auto assets = std::make_shared<TestAssets>();
    assets->add("icons/square.svg", square_icon_svg());
    return assets;
}

// The bytes of `image` as a PNG file.
inline std::string png_bytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

}  // namespace ui_test
