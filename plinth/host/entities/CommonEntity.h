#pragma once

#include <cstdint>

#include "plinth/host/entities/Entity.h"
#include "plinth/host/math/Point.h"

namespace plinth::entities {

// Base of the common drawing entities: pen, line pattern, 3-D colour and base point.
// The values are held here; a class that persists them writes them under its own keys.
class CommonEntity : public Entity {
 public:
  virtual std::int16_t PenColor() const { return penColor_; }
  virtual void SetPenColor(std::int16_t value) { penColor_ = value; }
  virtual std::int16_t PenWidth() const { return penWidth_; }
  virtual void SetPenWidth(std::int16_t value) { penWidth_ = value; }
  virtual std::int16_t PenPattern() const { return penPattern_; }
  virtual void SetPenPattern(std::int16_t value) { penPattern_ = value; }
  virtual std::uint32_t CGColor() const { return cgColor_; }
  virtual void SetCGColor(std::uint32_t value) { cgColor_ = value; }
  virtual math::Point BasePoint() const { return basePoint_; }
  virtual void SetBasePoint(const math::Point& value) { basePoint_ = value; }

  void Copy(const databases::DbEntity& source) override;

 private:
  std::int16_t penColor_ = 0;
  std::int16_t penWidth_ = 0;
  std::int16_t penPattern_ = 0;
  std::uint32_t cgColor_ = 0;
  math::Point basePoint_;
};

}  // namespace plinth::entities
