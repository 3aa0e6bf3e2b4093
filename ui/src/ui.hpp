#pragma once
// The whole public interface of the UI layer.

#include "ui/src/app.hpp"
#include "ui/src/assets.hpp"
#include "ui/src/color.hpp"
#include "ui/src/element.hpp"
#include "ui/src/events.hpp"
#include "ui/src/geometry.hpp"
#include "ui/src/input_handler.hpp"
#include "ui/src/path.hpp"
#include "ui/src/scroll.hpp"
#include "ui/src/style.hpp"
#include "ui/src/task.hpp"
#include "ui/src/text_system.hpp"
#include "ui/src/window.hpp"
