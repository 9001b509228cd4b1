#pragma once
// The host application's own geometry header. It must not replace the library's
// plinth/host/math/Point.h inside the library's headers.
namespace consumer {
struct Point {
  int x = 0;
  int y = 0;
};
}  // namespace consumer
