#pragma once
// MERGE: stand-ins for the shared drawing layer's Calc, Angle, value lists and error
// message, replaced by those when it lands.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "plinth/host/math/Geometry2D.h"

namespace plinth::entities::drawing::viewport_host {
inline double Revise(double a) { double r = std::fmod(a, 360.0); return r < 0 ? r + 360.0 : r; }
inline bool IsNearZero(double v) { return std::abs(v) <= 1e-9; }
inline double RoundUp(double v, int digits) { const double step = std::pow(10.0, -digits); return std::ceil(v / step) * step; }
inline bool IsRectBContainedRectA(const math::RectangleF& a, const math::RectangleF& b) { return a.Contains(b); }
inline void ShowError(const std::string&) {}
inline std::optional<std::string> ViewNameOf(const std::string&) { return std::nullopt; }
inline std::optional<std::string> ViewValueOf(const std::string&) { return std::nullopt; }
inline std::optional<std::vector<std::string>> ScaleDenominators() { return std::nullopt; }
}  // namespace plinth::entities::drawing::viewport_host
