#pragma once

namespace plinth::entities {

// A chart entity of the drawing.
class IChart {
 public:
  virtual ~IChart() = default;
  // Whether the chart shows data linked from the entities it is linked with.
  virtual bool IsDataLinkChart() const = 0;
};

}  // namespace plinth::entities
