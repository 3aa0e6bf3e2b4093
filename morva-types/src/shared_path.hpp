#pragma once

// The commands of a path, shared between the layout's path boxes and the display list's path
// items that draw the same shape: a stretchy shape is cut once for its image and width, then
// drawn by every box that asks for it again (morva-layout's engine/cut_images.hpp), and an item
// drawn at the box's own size holds the box's commands. The commands never change once made, so
// sharing them is as good as a copy of its own for each holder.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>

#include "morva-types/src/block_store.hpp"
#include "morva-types/src/path_command.hpp"

namespace morva_types::shared_path {

using path_command::PathCommand;
using path_command::PathCommands;

// The bounds of a path's points, and whether every point is finite (the bounds are those of the
// finite points). A path without points has left > right.
struct PointBounds {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    bool finite = true;
};

// Scales every point by `s` (none when it is 1) and gives the bounds of the scaled points, in one
// pass over them.
PointBounds scale_and_measure(PathCommands& commands, double s);

class SharedPath {
  public:
    SharedPath() = default;
    // A path of its own; its one block comes from the small-block store, as the boxes do.
    // The points are measured here, once for all the boxes and items that draw them.
    SharedPath(PathCommands&& commands)  // NOLINT(implicit): a box takes its commands by value
        : shape_(std::allocate_shared<Shape>(block_store::ArrayAllocator<Shape>{},
                                             std::move(commands))) {}
    // The same for points whose bounds are known already.
    SharedPath(PathCommands&& commands, const PointBounds& bounds)
        : shape_(std::allocate_shared<Shape>(block_store::ArrayAllocator<Shape>{},
                                             std::move(commands), bounds)) {}
    SharedPath(const PathCommands& commands)  // NOLINT(implicit)
        : SharedPath(PathCommands(commands)) {}
    SharedPath(std::initializer_list<PathCommand> commands)  // NOLINT(implicit)
        : SharedPath(PathCommands(commands)) {}

    const PathCommands& commands() const { return shape_ ? shape_->commands : no_shape().commands; }
    // The bounds of the points at their own scale.
    const PointBounds& bounds() const { return shape_ ? shape_->bounds : no_shape().bounds; }
    operator const PathCommands&() const { return commands(); }  // NOLINT(implicit)

    std::size_t size() const { return commands().size(); }
    bool empty() const { return commands().empty(); }
    const PathCommand& operator[](std::size_t i) const { return commands()[i]; }
    const PathCommand& front() const { return commands().front(); }
    const PathCommand& back() const { return commands().back(); }
    PathCommands::const_iterator begin() const { return commands().begin(); }
    PathCommands::const_iterator end() const { return commands().end(); }

    // The commands for an owner that changes them: taken from this path when no other box
    // shares them, else copied. Either way this path is left empty.
    PathCommands release() {
        PathCommands out;
        if (shape_.use_count() == 1) {
            out = std::move(shape_->commands);
        } else if (shape_) {
            out = shape_->commands;
        }
        shape_.reset();
        return out;
    }

    // Equal when the commands are.
    friend bool operator==(const SharedPath& a, const SharedPath& b) {
        return a.shape_ == b.shape_ || a.commands() == b.commands();
    }

  private:
    struct Shape {
        explicit Shape(PathCommands&& made) : commands(std::move(made)) {
            bounds = scale_and_measure(commands, 1.0);
        }
        Shape(PathCommands&& made, const PointBounds& known)
            : commands(std::move(made)), bounds(known) {}
        PathCommands commands;
        PointBounds bounds;
    };

    static const Shape& no_shape() {
        static const Shape none{PathCommands{}};
        return none;
    }

    // Never changed while another path shares it.
    std::shared_ptr<Shape> shape_;
};

}  // namespace morva_types::shared_path
