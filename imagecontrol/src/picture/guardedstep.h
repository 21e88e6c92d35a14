#pragma once

// The one failure guard every entry point and guarded step of the library runs under, and the
// failures raised inside it.

#include "picture/loader_private.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <type_traits>

namespace alphaimage {

// A raised failure: caught by the guarded step it arises in, never by the caller.
class GuardFailure : public std::runtime_error {
public:
    // A failure with its number and the description LastError() will hold.
    GuardFailure(int32_t number, const QString& description);
    // The failure's number: one of ours (positive) or an imaging status (negative).
    int32_t Number() const { return m_number; }

private:
    int32_t m_number;
};

// Failure numbers of our own raised failures (the imaging statuses are negative).
constexpr int32_t ErrInvalidCall = 5;          // an invalid call or argument
constexpr int32_t ErrOverflow = 6;             // an arithmetic overflow
constexpr int32_t ErrSubscriptOutOfRange = 9;  // an index out of its range

// A negative status becomes a raised GuardFailure carrying it; anything else does nothing.
void pvRaiseOnFailure(int32_t status);
// The work budget of made pictures: a step it refuses raises the platform's "too large" status,
// which the step's guard records in LastError().
void pvRaiseOverBudget();
// Raises as pvRaiseOverBudget() for a positive size (in pixels) beyond the surface limit (8192 x
// 8192 pixels in all); other sizes are left to the step.
void pvRequireSurface(int64_t width, int64_t height);

template <typename Step>
auto AlphaImageLoaderPrivate::pvGuarded(Step&& step) {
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
