#pragma once
// Stand-in until the shared drawing layer lands (removed before that merge).
namespace plinth::primitives {
enum class TextAlignment { LeftBottom = 0, Bottom, RightBottom, Left, Center, Right, LeftTop, Top, RightTop };
enum class TextDecoration { Normal = 1, Underline, Box, RoundBox, Circle };
}  // namespace plinth::primitives
