#pragma once
// The world-to-screen mapping for drawing code that holds the game state: the map of
// view/ViewTransform.h through the state's view. They are templates over the state, so that this
// header needs only the view transform and every file that includes it does not also read the whole
// game state; wherever they are called the state is complete. Inline, because every drawn point passes
// through them. Code that does not hold the state takes a ViewTransform.
#include "view/ViewTransform.h"

#include <concepts>

namespace Process {

// What hands out its view as a ViewTransform (the game state).
template <class T>
concept HasViewTransform = requires(const T& t) {
    { t.viewTransform() } -> std::same_as<ViewTransform>;
};

template <HasViewTransform State> vec2 WorldToScreen(const State& state, vec2 p) {
    return WorldToScreen(state.viewTransform(), p);
}

template <HasViewTransform State> vec2 ScreenToWorld(const State& state, vec2 s) {
    return ScreenToWorld(state.viewTransform(), s);
}

// Whether the world rectangle overlaps the view; touching an edge is not enough.
template <HasViewTransform State> bool IsRectOnScreen(const State& state, vec2 minCorner, vec2 maxCorner) {
    return IsRectOnScreen(state.viewTransform(), minCorner, maxCorner);
}

} // namespace Process
