// Viewport: the named parameters with their text forms and property-view states, declared
// once in the order the property view lists them, and the validation of name and scale.
#include <cmath>

#include "plinth/host/application/Application.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::entities::drawing {

namespace {

using Self = Viewport;
using State = PropertyState;
using StateRule = std::function<State(const Self&)>;

// Categories under which the table files its parameters. Those meant to be reached by name carry
// an empty category instead.
constexpr const char* kViewport = "Viewport";
constexpr const char* kDisplay = "Display";
constexpr const char* kFramePrint = "FramePrint";
constexpr const char* kPlacement = "ViewportPlacement";
constexpr const char* kMargin = "ViewportMargin";
constexpr const char* kClip = "ViewportClip";

// Read-only while the viewport is locked.
State FollowsLock(const Self& v) { return v.Lock() ? State::ReadOnly : State::Editable; }
// For settings that the lock does not hold. Lock itself must use this rule: if it followed the
// lock, a locked viewport could not be unlocked from the property view.
State AlwaysEditable(const Self&) { return State::Editable; }
State AlwaysReadOnly(const Self&) { return State::ReadOnly; }
// Pitch, its paper mode and origin mean something only with the grid on; otherwise they are
// reported as read-only.
State WhileGridOn(const Self& v) { return v.EnabledGrid() ? State::Editable : State::ReadOnly; }
// Gives NotDecided rather than ReadOnly when the frame does not print, unlike the grid rule above.
State WhileFramePrints(const Self& v) { return v.EnablePrint() ? State::Editable : State::NotDecided; }
// Depends on the label switch alone, so label settings can be edited while the frame itself is not
// printed.
State WhileLabelPrints(const Self& v) {
  return v.EnableViewportNamePrint() ? State::Editable : State::NotDecided;
}

// A settable parameter of value type V with its state rule.
template <class V, class Getter, class Setter>
Parameter<Self> Param(std::string name, std::string category, Getter get, Setter set, StateRule state) {
  // The state rule only reports. None of the setters wrapped in this file asks it before applying
  // a value, so a rule added here does not by itself block a change made by name.
  Parameter<Self> p = MakeParameter<V, Self>(std::move(name), std::move(category), get, set);
  p.State = std::move(state);
  return p;
}

// The same, remembering the scrolled position after the value is applied: a change of view,
// scale, offset or lock must not let a later scroll jump back.
template <class V, class Getter, class Setter>
Parameter<Self> SavingOffset(std::string name, std::string category, Getter get, Setter set, StateRule state) {
  // The wrapper below copies the finished Set and Get into its captures before Set is replaced, so
  // apply calls the original setter and not itself.
  Parameter<Self> p = Param<V>(std::move(name), std::move(category), get, set, std::move(state));
  // Only a change remembers the scrolled position: the current value given again changes
  // nothing and takes no snapshot.
  p.Set = [apply = p.Set, get = p.Get](Self& v, const std::string& text) {
    // Old and new values are compared in their text form. A difference that the text form does not
    // show therefore counts as no change.
    const std::string before = get(v);
    // A refused text ends here, before any scrolled position is remembered.
    if (!apply(v, text)) return false;
    if (get(v) != before) v.SaveOffsetByCurrentScrollPosition();
    return true;
  };
  return p;
}

template <class V, class Getter>
Parameter<Self> ReadOnly(std::string name, std::string category, Getter get, StateRule state) {
  Parameter<Self> p = MakeReadOnlyParameter<V, Self>(std::move(name), std::move(category), get);
  p.State = std::move(state);
  return p;
}

// A parameter the host reaches by name only: not listed in the property view.
template <class V, class Getter, class Setter>
Parameter<Self> Unlisted(std::string name, Getter get, Setter set) {
  // No state rule is attached, so unlike the parameters made by Param these carry no lock or print
  // condition.
  return MakeParameter<V, Self>(std::move(name), "", get, set);
}

// The same parameter refusing a text whose scale (`scaleOf` the number) the validation
// would refuse, so that no value the property view accepts makes the viewport invalid.
Parameter<Self> RefusingUnusableScale(Parameter<Self> p, double (*scaleOf)(double)) {
  // Only Set is replaced; Get, State and the other members pass through as they were. Wrapped
  // around SavingOffset, this test runs first, so a refused scale neither reaches the setter nor
  // remembers a scrolled position.
  p.Set = [apply = p.Set, scaleOf](Self& v, const std::string& text) {
    // The text is parsed here just for the test. The inner setter gets the original text and
    // parses it again, so the value it stores does not come from this number.
    const std::optional<double> number = TextForm<double>::FromText(text);
    if (!number || !Self::IsUsableScale(scaleOf(*number))) return false;
    return apply(v, text);
  };
  return p;
}

// Turns a denominator into the scale that validation compares: 50 becomes 0.02. Zero becomes 0
// instead of infinity, which leaves the decision to the lower bound in IsUsableScale.
double ScaleOfDenominator(double d) { return d == 0.0 ? 0.0 : 1.0 / d; }
// Passes the number through, for the parameter whose text already is the scale; it gives
// RefusingUnusableScale a function of the same shape as ScaleOfDenominator.
double SameScale(double s) { return s; }

// A stored pen of 0 shows as its default.
std::int16_t Shown(std::int16_t stored, std::int16_t fallback) { return stored == 0 ? fallback : stored; }

}  // namespace

// The table is built once, on the first call, and shared by all viewports. Its functions must
// therefore take what they need from the viewport passed to them and capture nothing that belongs
// to one viewport.
const ParameterTable<Viewport>& Viewport::Parameters() {
  static const ParameterTable<Self> table = [] {
    // The name takes the lock's state but is shown through NameForProperty.
    Parameter<Self> name = Param<std::string>("Name", kViewport, &Self::Name, &Self::SetName, FollowsLock);
    // Hides the entry for every viewport, while the name stays readable and settable through the
    // table.
    name.Listed = [](const Self&) { return false; };

    // Empty while the name follows the layout. This agrees with SetName, where an empty text means
    // following, so giving the shown value back changes nothing in either state.
    Parameter<Self> nameForProperty = Param<std::string>(
        "NameForProperty", kViewport, [](const Self& v) { return v.DependOnLayout() ? std::string() : v.Name(); },
        &Self::SetName, FollowsLock);

    // The counterpart of NameForProperty: just one of the two shows the name at a time. A viewport
    // following a layout named "Sheet" gives "Sheet {0}" here and an empty text there. The marker
    // is appended as it stands; nothing in this function fills it in.
    Parameter<Self> dependOnLayout = ReadOnly<std::string>(
        "DependOnLayout", kViewport,
        [](const Self& v) { return v.DependOnLayout() ? v.Name() + " {0}" : std::string(); }, AlwaysReadOnly);

    // A viewport without a base plane name shows an empty text.
    Parameter<Self> basePlane = ReadOnly<std::string>(
        "BasePlane", kViewport, [](const Self& v) { return v.BasePlaneName().value_or(std::string()); },
        AlwaysReadOnly);

    Parameter<Self> hideCount = ReadOnly<std::int32_t>("HideEntityCount", kClip, &Self::HideEntityCount, AlwaysReadOnly);
    Parameter<Self> showCount = ReadOnly<std::int32_t>("ShowEntityCount", kClip, &Self::ShowEntityCount, AlwaysReadOnly);
    // The debug switch is asked on each call and not when the table is built, so turning it on or
    // off later takes effect although the table is never rebuilt.
    hideCount.Listed = showCount.Listed = [](const Self&) {
      return application::Application::Current().Debug.Debug();
    };

    // Gives a default point for every viewport; the value does not depend on the one passed in.
    Parameter<Self> planBasePoint =
        MakeReadOnlyParameter<math::Point, Self>("PlanBasePoint", "", [](const Self&) { return math::Point(); });

    // Builds the three pen entries. It reads the stored field through a member pointer, because
    // the pen getters store their defaults and showing a value must not alter the viewport. A
    // stored colour of 0 shows as 7, a width of 0 as 22 and a pattern of 0 as 1. These fallbacks
    // have to agree with the defaults of the getters, or the view would show another pen than the
    // one printed.
    const auto pen = [](std::string n, std::int16_t ViewportData::*field, std::int16_t fallback,
                        void (Self::*set)(std::int16_t)) {
      return Param<std::int16_t>(
          std::move(n), kFramePrint, [field, fallback](const Self& v) { return Shown(v.d.*field, fallback); }, set,
          WhileFramePrints);
    };

    // Scale and ScaleDenominator set the same scale, so both are guarded, one directly and one
    // through the reciprocal. Scale and Offset are given a null state rule, so code that asks for
    // their state has to allow for an empty function.
    return ParameterTable<Self>{
        // the viewport
        name,
        nameForProperty,
        dependOnLayout,
        RefusingUnusableScale(SavingOffset<double>("ScaleDenominator", kViewport, &Self::ScaleDenominator,
                                                   &Self::SetScaleDenominator, FollowsLock),
                              ScaleOfDenominator),
        SavingOffset<std::string>("ViewName", kViewport, &Self::ViewName, &Self::SetViewName, FollowsLock),
        SavingOffset<double>("Direction", kViewport, &Self::Direction, &Self::SetDirection, FollowsLock),
        SavingOffset<double>("Elevation", kViewport, &Self::Elevation, &Self::SetElevation, FollowsLock),
        SavingOffset<double>("Rotate", kViewport, &Self::Rotate, &Self::SetRotate, FollowsLock),
        basePlane,
        SavingOffset<math::Point>("Center", kViewport, &Self::Center, &Self::SetCenter, FollowsLock),
        Param<std::string>("ViewportNames", kViewport, &Self::ReferenceViewportNames,
                           &Self::SetReferenceViewportNames, FollowsLock),
        // display
        Param<bool>("EnabledGrid", kDisplay, &Self::EnabledGrid, &Self::SetEnabledGrid, AlwaysEditable),
        Param<bool>("GridPitchPaperMode", kDisplay, &Self::GridPitchPaperMode, &Self::SetGridPitchPaperMode,
                    WhileGridOn),
        Param<double>("GridPitch", kDisplay, &Self::GridPitch, &Self::SetGridPitch, WhileGridOn),
        Param<math::Point>("GridOrigin", kDisplay, &Self::GridOrigin, &Self::SetGridOrigin, WhileGridOn),
        Param<bool>("EnabledPlanBasePoint", kDisplay, &Self::EnabledPlanBasePoint, &Self::SetEnabledPlanBasePoint,
                    AlwaysEditable),
        Param<bool>("EnabledFloorHeightLine", kDisplay, &Self::EnabledFloorHeightLine,
                    &Self::SetEnabledFloorHeightLine, AlwaysEditable),
        // lock and background
        SavingOffset<bool>("Lock", kViewport, &Self::Lock, &Self::SetLock, AlwaysEditable),
        Param<bool>("NonBackground", kViewport, &Self::NonBackground, &Self::SetNonBackground, AlwaysEditable),
        // frame and name-label printing
        Param<bool>("EnablePrint", kFramePrint, &Self::EnablePrint, &Self::SetEnablePrint, AlwaysEditable),
        pen("FramePenColor", &ViewportData::framePenColor, 7, &Self::SetFramePenColor),
        pen("FramePenWidth", &ViewportData::framePenWidth, 22, &Self::SetFramePenWidth),
        pen("FramePenPattern", &ViewportData::framePenPattern, 1, &Self::SetFramePenPattern),
        Param<bool>("EnableViewportNamePrint", kFramePrint, &Self::EnableViewportNamePrint,
                    &Self::SetEnableViewportNamePrint, AlwaysEditable),
        Param<ViewportNamePrintType>("ViewportNamePrint", kFramePrint, &Self::ViewportNamePrint,
                                     &Self::SetViewportNamePrint, WhileLabelPrints),
        Param<primitives::TextAlignment>("ViewportNamePosition", kFramePrint, &Self::ViewportNamePosition,
                                         &Self::SetViewportNamePosition, WhileLabelPrints),
        Param<std::int16_t>("ViewportNameColor", kFramePrint, &Self::ViewportNameColor, &Self::SetViewportNameColor,
                            WhileLabelPrints),
        Param<std::string>("ViewportNameFontName", kFramePrint, &Self::ViewportNameFontName,
                           &Self::SetViewportNameFontName, WhileLabelPrints),
        Param<double>("ViewportNameSize", kFramePrint, &Self::ViewportNameSize, &Self::SetViewportNameSize,
                      WhileLabelPrints),
        Param<double>("ViewportNameFontRatio", kFramePrint, &Self::ViewportNameFontRatio,
                      &Self::SetViewportNameFontRatio, WhileLabelPrints),
        Param<bool>("ViewportNameBold", kFramePrint, &Self::ViewportNameBold, &Self::SetViewportNameBold,
                    WhileLabelPrints),
        Param<bool>("ViewportNameItalic", kFramePrint, &Self::ViewportNameItalic, &Self::SetViewportNameItalic,
                    WhileLabelPrints),
        Param<primitives::TextDecoration>("ViewportNameDecoration", kFramePrint, &Self::ViewportNameDecoration,
                                          &Self::SetViewportNameDecoration, WhileLabelPrints),
        Param<double>("ViewportNameMargin", kFramePrint, &Self::ViewportNameMargin, &Self::SetViewportNameMargin,
                      WhileLabelPrints),
        // placement
        Param<Alignment>("BaseAlignment", kPlacement, &Self::BaseAlignment, &Self::SetBaseAlignment, FollowsLock),
        Param<float>("LocationX", kPlacement, &Self::LocationX, &Self::SetLocationX, FollowsLock),
        Param<float>("LocationY", kPlacement, &Self::LocationY, &Self::SetLocationY, FollowsLock),
        Param<float>("SizeWidth", kPlacement, &Self::SizeWidth, &Self::SetSizeWidth, FollowsLock),
        Param<float>("SizeHeight", kPlacement, &Self::SizeHeight, &Self::SetSizeHeight, FollowsLock),
        // margins
        Param<float>("MarginTop", kMargin, &Self::MarginTop, &Self::SetMarginTop, FollowsLock),
        Param<float>("MarginBottom", kMargin, &Self::MarginBottom, &Self::SetMarginBottom, FollowsLock),
        Param<float>("MarginLeft", kMargin, &Self::MarginLeft, &Self::SetMarginLeft, FollowsLock),
        Param<float>("MarginRight", kMargin, &Self::MarginRight, &Self::SetMarginRight, FollowsLock),
        // clip counters, listed only while debugging
        hideCount,
        showCount,
        // reached by name only
        Unlisted<std::uint32_t>("LayoutID", &Self::LayoutID, &Self::SetLayoutID),
        Unlisted<float>("RangeX", &Self::RangeX, &Self::SetRangeX),
        Unlisted<float>("RangeY", &Self::RangeY, &Self::SetRangeY),
        Unlisted<float>("RangeWidth", &Self::RangeWidth, &Self::SetRangeWidth),
        Unlisted<float>("RangeHeight", &Self::RangeHeight, &Self::SetRangeHeight),
        RefusingUnusableScale(SavingOffset<double>("Scale", "", &Self::Scale, &Self::SetScale, nullptr), SameScale),
        SavingOffset<math::Point>("Offset", "", &Self::Offset, &Self::SetOffset, nullptr),
        Unlisted<bool>("AutoHiddenLine", &Self::AutoHiddenLine, &Self::SetAutoHiddenLine),
        planBasePoint,
    };
  }();
  return table;
}

// Starts from the result of the base check and goes on after a failure, so one call can report a
// name problem and a scale problem together. The name tests exclude each other: "A,B|C" reports
// only the comma. With a null errs just the result is given.
bool Viewport::CheckParameters(std::vector<std::string>* errs) {
  bool ok = WithParameters::CheckParameters(errs);
  // Clears the result even when there is no list to write to.
  const auto report = [&](const char* message) {
    ok = false;
    if (errs) errs->emplace_back(message);
  };
  // A name taken from the layout is not the user's to correct here, so only a typed name is
  // checked.
  if (!d.dependOnLayout) {
    // The comma matters because d.viewportNames joins the names of referenced viewports with plain
    // commas: a name such as "A,B" would be read back as two.
    const std::string name = Name();
    if (name.empty())
      report(EmptyNameMessage);
    else if (name.find(',') != std::string::npos)
      report(CommaInNameMessage);
    else if (name.find('|') != std::string::npos)
      report(BarInNameMessage);
  }
  // The two scale parameters already refuse such values; this also catches a scale that reached
  // the field by another way.
  if (!IsUsableScale(d.scale)) report(ScaleMessage);
  return ok;
}

// A scale that is not a number, or infinite, is no usable scale either.
bool Viewport::IsUsableScale(double scale) { return std::isfinite(scale) && scale >= MinimumScale; }

}  // namespace plinth::entities::drawing
