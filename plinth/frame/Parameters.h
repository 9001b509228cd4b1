#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "plinth/frame/TextForm.h"
#include "plinth/host/databases/DbEntity.h"

namespace plinth::entities::drawing {

using PropertyState = databases::DbEntity::PropertyState;

// One named parameter of an entity class: how its value travels as text, and how it shows
// in the property view.
template <class T>
struct Parameter {
  std::string Name;
  // The property-view category; the property ID is Category + "." + Name. Empty: the name is
  // accepted by GetParameter/SetParameter but not listed as a property.
  std::string Category;
  std::function<std::string(const T&)> Get;
  // Converts and applies a text; false when it does not convert. Empty: read-only.
  std::function<bool(T&, const std::string&)> Set;
  // Empty: editable when settable, else read-only.
  std::function<PropertyState(const T&)> State;
  // Whether the property is listed now. Empty: always.
  std::function<bool(const T&)> Listed;

  std::string PropertyID() const { return Category + "." + Name; }
};

// The declaration of a class's own parameters, in the order the property view lists them.
// It answers GetParameter, SetParameter, GetPropertyIDs and GetPropertyState for the class.
template <class T>
class ParameterTable {
 public:
  ParameterTable(std::initializer_list<Parameter<T>> parameters) : parameters_(parameters) {
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
      byName_.emplace(parameters_[i].Name, i);
      if (!parameters_[i].Category.empty()) byPropertyID_.emplace(parameters_[i].PropertyID(), i);
    }
  }

  const Parameter<T>* Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &parameters_[it->second];
  }

  // True with the value's text for an own name; false, `value` untouched, for any other.
  bool Get(const T& self, const std::string& name, std::optional<std::string>& value) const {
    const Parameter<T>* p = Find(name);
    if (!p || !p->Get) return false;
    value = p->Get(self);
    return true;
  }

  // True when the name is an own settable parameter and the text converted and was applied.
  bool Set(T& self, const std::string& name, const std::string& value) const {
    const Parameter<T>* p = Find(name);
    return p && p->Set && p->Set(self, value);
  }

  void AppendPropertyIDs(const T& self, std::vector<std::string>& ids) const {
    for (const Parameter<T>& p : parameters_)
      if (!p.Category.empty() && (!p.Listed || p.Listed(self))) ids.push_back(p.PropertyID());
  }

  PropertyState State(const T& self, const std::string& propertyID) const {
    auto it = byPropertyID_.find(propertyID);
    if (it == byPropertyID_.end()) return PropertyState::NotDecided;
    const Parameter<T>& p = parameters_[it->second];
    if (p.State) return p.State(self);
    return p.Set ? PropertyState::Editable : PropertyState::ReadOnly;
  }

  // Appends every own name that Get answers to, with whether Set can apply a value.
  void AppendParameterInfos(std::vector<databases::DbEntity::ParameterInfo>& infos) const {
    for (const Parameter<T>& p : parameters_)
      if (p.Get) infos.push_back({p.Name, static_cast<bool>(p.Set)});
  }

  const std::vector<Parameter<T>>& All() const { return parameters_; }

 private:
  std::vector<Parameter<T>> parameters_;
  std::unordered_map<std::string, std::size_t> byName_;
  std::unordered_map<std::string, std::size_t> byPropertyID_;
};

// A parameter over a getter and a setter of value type V, in V's text form.
template <class V, class T, class Getter, class Setter>
Parameter<T> MakeParameter(std::string name, std::string category, Getter getter, Setter setter) {
  Parameter<T> p;
  p.Name = std::move(name);
  p.Category = std::move(category);
  p.Get = [getter](const T& self) { return TextForm<V>::ToText(std::invoke(getter, self)); };
  p.Set = [setter](T& self, const std::string& text) {
    std::optional<V> v = TextForm<V>::FromText(text);
    if (!v) return false;
    std::invoke(setter, self, *v);
    return true;
  };
  return p;
}

// A read-only parameter of value type V.
template <class V, class T, class Getter>
Parameter<T> MakeReadOnlyParameter(std::string name, std::string category, Getter getter) {
  Parameter<T> p;
  p.Name = std::move(name);
  p.Category = std::move(category);
  p.Get = [getter](const T& self) { return TextForm<V>::ToText(std::invoke(getter, self)); };
  return p;
}

// Overrides the parameter operations of Base with the class's own table, asking the base
// first. Derived provides `static const ParameterTable<Derived>& Parameters()`.
template <class Base, class Derived>
class WithParameters : public Base {
 public:
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override {
    if (Base::GetParameter(name, value)) return true;
    return Derived::Parameters().Get(self(), name, value);
  }
  bool SetParameter(const std::string& name, const std::string& value) override {
    if (Base::SetParameter(name, value)) return true;
    return Derived::Parameters().Set(self(), name, value);
  }
  std::vector<std::string> GetPropertyIDs(const databases::GetPropertyIDsArg& arg) override {
    std::vector<std::string> ids = Base::GetPropertyIDs(arg);
    Derived::Parameters().AppendPropertyIDs(self(), ids);
    return ids;
  }
  std::vector<databases::DbEntity::ParameterInfo> ListParameters() override {
    std::vector<databases::DbEntity::ParameterInfo> infos = Base::ListParameters();
    Derived::Parameters().AppendParameterInfos(infos);
    return infos;
  }
  PropertyState GetPropertyState(const std::string& propertyID) override {
    const PropertyState base = Base::GetPropertyState(propertyID);
    if (base != PropertyState::NotDecided) return base;
    return Derived::Parameters().State(self(), propertyID);
  }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
};

}  // namespace plinth::entities::drawing
