#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/host/entities/SystemEntity.h"
#include "plinth/host/tools/PurposeCategory.h"

namespace plinth::entities {

// What layers ask of an equipment purpose (supply air, chilled water ...).
class IPurpose {
 public:
  virtual ~IPurpose() = default;
  // Whether the purpose's layers are drawn with their single-pen settings.
  virtual bool UseSingle() const = 0;
  // The purpose's category, or nullptr when it has none.
  virtual const tools::PurposeCategory* PurposeCategory() const = 0;
};

// An equipment purpose of the model: a name, the single-pen switch and an optional category.
// Parameters "Name" and "UseSingle".
class Purpose : public SystemEntity, public IPurpose {
 public:
  static constexpr std::string_view TypeKey = "System.Purpose.Purpose";

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  std::vector<ParameterInfo> ListParameters() override;

  bool UseSingle() const override { return useSingle; }
  const tools::PurposeCategory* PurposeCategory() const override {
    return purposeCategory ? &*purposeCategory : nullptr;
  }
  const std::string& Name() const { return name; }
  // The setters take an undo snapshot on a change.
  void SetName(const std::string& value);
  void SetUseSingle(bool value);
  // nullptr: no category.
  void SetPurposeCategory(const tools::PurposeCategory* value);

 private:
  std::string name;
  bool useSingle = false;
  std::optional<tools::PurposeCategory> purposeCategory;
};

// A parts subset of the model (the set of parts a layer's equipment is chosen from).
// Parameter "Name".
class PartsSubSet : public SystemEntity {
 public:
  static constexpr std::string_view TypeKey = "System.PartsSubSet.PartsSubSet";

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  std::vector<ParameterInfo> ListParameters() override;

  const std::string& Name() const { return name; }
  void SetName(const std::string& value);

 private:
  std::string name;
};

}  // namespace plinth::entities
