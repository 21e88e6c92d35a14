#pragma once

// The one failure guard every entry point and guarded step of the library runs under.

#include "alphaimage/alphaimageloader.h"

#include <exception>
#include <type_traits>

namespace alphaimage {

template <typename Step>
auto AlphaImageLoader::pvGuarded(Step&& step) {
    using Result = std::invoke_result_t<Step&>;
    try {
        return step();
    } catch (const std::exception& failure) {
        pvReportError(failure);
        // The failure value of each kind of step: none for a loader, false for a boolean step.
        if constexpr (!std::is_void_v<Result>) return Result{};
    }
}

}  // namespace alphaimage
