#pragma once

// The commands of a path box, shared between the boxes that draw the same shape: a stretchy
// shape is cut once for its image and width and then drawn by every box that asks for it again
// (engine/cut_images.hpp). The commands never change once made, so sharing them is as good as a
// copy of its own for each box.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>

#include "morva-types/src/block_store.hpp"
#include "morva-types/src/path_command.hpp"

namespace morva_layout::shared_path {

using morva_types::path_command::PathCommand;
using morva_types::path_command::PathCommands;

class SharedPath {
  public:
    SharedPath() = default;
    // A path of its own; its one block comes from the small-block store, as the boxes do.
    SharedPath(PathCommands&& commands)  // NOLINT(implicit): a box takes its commands by value
        : commands_(std::allocate_shared<PathCommands>(
              morva_types::block_store::ArrayAllocator<PathCommands>{}, std::move(commands))) {}
    SharedPath(const PathCommands& commands)  // NOLINT(implicit)
        : SharedPath(PathCommands(commands)) {}
    SharedPath(std::initializer_list<PathCommand> commands)  // NOLINT(implicit)
        : SharedPath(PathCommands(commands)) {}

    const PathCommands& commands() const { return commands_ ? *commands_ : no_commands(); }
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
        if (commands_.use_count() == 1) {
            out = std::move(*commands_);
        } else if (commands_) {
            out = *commands_;
        }
        commands_.reset();
        return out;
    }

  private:
    static const PathCommands& no_commands() {
        static const PathCommands none;
        return none;
    }

    // Never changed while another path shares it.
    std::shared_ptr<PathCommands> commands_;
};

}  // namespace morva_layout::shared_path
