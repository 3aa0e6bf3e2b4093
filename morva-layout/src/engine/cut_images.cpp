#include "morva-layout/src/engine/cut_images.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "morva-layout/src/engine/accent.hpp"
#include "morva-layout/src/katex_svg.hpp"

namespace morva_layout::engine {

namespace {

using detail::AXIS_HEIGHT;

// Points of an arrow image this close to its centre line belong to the shaft.
constexpr double SHAFT_HALF_THICKNESS = 0.021;

void thin_shaft(PathCommands& commands) {
    for (PathCommand& command : commands) {
        command.for_each_point([](double&, double& y) {
            if (std::abs(y) <= SHAFT_HALF_THICKNESS) y /= 2;
        });
    }
}

// What a cut image is made from: the image's row (whose data lives as long as the process),
// the width asked for, and the form (one past the forms for the turned diagram arrows).
struct ImageKey {
    const katex_svg::ImageData* image = nullptr;
    double width = 0.0;
    std::uint8_t form = 0;

    friend bool operator==(const ImageKey&, const ImageKey&) = default;
};

constexpr std::uint8_t TURNED_DOWN = 3;
constexpr std::uint8_t TURNED_UP = 4;

// The images cut last on this thread. A formula draws few stretchy shapes, and a page of them
// fewer different ones than there is room for; past that, the oldest make way.
class CutImageMemo {
  public:
    template <class Make>
    std::optional<CutImage> find_or_make(const ImageKey& key, Make&& make) {
        for (const Entry& entry : entries_) {
            if (entry.key == key) return entry.image;
        }
        std::optional<CutImage> image = make();
        if (image) {
            entries_[next_] = Entry{key, *image};
            next_ = (next_ + 1) % entries_.size();
        }
        return image;
    }

  private:
    struct Entry {
        ImageKey key;
        CutImage image;
    };
    static constexpr std::size_t CAPACITY = 32;
    std::array<Entry, CAPACITY> entries_{};
    std::size_t next_ = 0;
};

CutImageMemo& memo() {
    thread_local CutImageMemo images;
    return images;
}

std::optional<CutImage> make_cut_image(std::string_view name, double width, ImageForm form) {
    std::optional<katex_svg::StretchyPath> path = katex_svg::katex_stretchy_path(name, width);
    if (!path) return std::nullopt;
    if (form == ImageForm::Hanging) shift_path_down(path->commands, path->height / 2);
    if (form == ImageForm::ThinShaft) thin_shaft(path->commands);
    return CutImage{std::move(path->commands), path->height};
}

}  // namespace

std::optional<CutImage> cut_image(std::string_view name, double width, ImageForm form) {
    const katex_svg::ImageData* image = katex_svg::find_image(name);
    if (!image) return std::nullopt;
    const ImageKey key{image, width, static_cast<std::uint8_t>(form)};
    return memo().find_or_make(key, [&] { return make_cut_image(name, width, form); });
}

std::optional<CutImage> turned_diagram_arrow(bool down, double length) {
    const katex_svg::ImageData* image = katex_svg::find_image("cdrightarrow");
    const ImageKey key{image, length, down ? TURNED_DOWN : TURNED_UP};
    return memo().find_or_make(key, [&]() -> std::optional<CutImage> {
        auto arrow = katex_svg::katex_cd_vert_arrow_from_rightarrow(down, length, AXIS_HEIGHT);
        if (!arrow) return std::nullopt;
        return CutImage{std::move(arrow->commands), arrow->thickness};
    });
}

}  // namespace morva_layout::engine
