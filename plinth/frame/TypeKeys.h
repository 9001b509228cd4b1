/*
 * Defines the type key strings as compile-time constants and gathers the library's own keys in one
 * array for code that has to walk them all. The keys of host classes and the equipment prefix
 * follow separately and stay out of that array. Being inline, each constant is one shared object
 * however many sources include the header.
 */
#pragma once

#include <array>
#include <string_view>

namespace plinth::entities::drawing::TypeKeys {

// The type key of every entity class of the library.
inline constexpr std::string_view ArchitectureBaseLine = "Drawing.ArchitectureBaseLine.ArchitectureBaseLine";
// The middle part of a key does not always repeat the last one: this key, Marker and
// MarkerManagement all sit under Drawing.Marker.
inline constexpr std::string_view BcfTopicRecords = "Drawing.Marker.BcfTopicRecords";
inline constexpr std::string_view CustomPatterns = "Drawing.CustomPatterns.CustomPatterns";
inline constexpr std::string_view CustomPropertySettings = "Drawing.CustomPropertySettings.CustomPropertySettings";
inline constexpr std::string_view DocumentSettings = "Drawing.DocumentSettings.DocumentSettings";
inline constexpr std::string_view ExternalPropertySettings = "Drawing.ExternalPropertySettings.ExternalPropertySettings";
inline constexpr std::string_view FloorHeight = "Drawing.FloorHeight.FloorHeight";
inline constexpr std::string_view Group = "Drawing.Group.Group";
inline constexpr std::string_view Interference = "Drawing.Interference.Interference";
inline constexpr std::string_view InterferenceBeamPenetrationArea = "Drawing.InterferenceBeamPenetrationArea.InterferenceBeamPenetrationArea";
inline constexpr std::string_view InterferenceExclude = "Drawing.InterferenceExclude.InterferenceExclude";
inline constexpr std::string_view InterferenceSleeve = "Drawing.InterferenceSleeve.InterferenceSleeve";
inline constexpr std::string_view Layer = "Drawing.Layer.Layer";
inline constexpr std::string_view LayerFolder = "Drawing.LayerFolder.LayerFolder";
inline constexpr std::string_view LayerMask = "Drawing.LayerMask.LayerMask";
inline constexpr std::string_view Layout = "Drawing.Layout.Layout";
inline constexpr std::string_view LayoutOrder = "Drawing.LayoutOrder.LayoutOrder";
inline constexpr std::string_view Marker = "Drawing.Marker.Marker";
inline constexpr std::string_view MarkerManagement = "Drawing.Marker.MarkerManagement";
// The one key in All that starts with "General." instead of "Drawing.", so a test on the
// "Drawing." prefix alone would miss it.
inline constexpr std::string_view SectionViewMark = "General.SectionViewMark.SectionViewMark";
inline constexpr std::string_view SystematicOrder = "Drawing.SystematicOrder.SystematicOrder";
// A key added to this group must also go into All, with the array size raised. A size too small
// does not compile, but one too large compiles and leaves empty keys at the end.
inline constexpr std::string_view Viewport = "Drawing.Viewport.Viewport";

// The whole table, in the order above.
inline constexpr std::array<std::string_view, 22> All = {
    ArchitectureBaseLine, BcfTopicRecords, CustomPatterns, CustomPropertySettings, DocumentSettings,
    ExternalPropertySettings, FloorHeight, Group, Interference, InterferenceBeamPenetrationArea,
    InterferenceExclude, InterferenceSleeve, Layer, LayerFolder, LayerMask, Layout, LayoutOrder,
    Marker, MarkerManagement, SectionViewMark, SystematicOrder, Viewport};

// Host entity classes the library recognises by their keys.
inline constexpr std::string_view MarkerPin = "General.Marker.Pin";
// Like the other host keys here, not an element of All, so a loop over All does not meet it.
inline constexpr std::string_view CloudMark = "General.CloudMark.CloudMark";
inline constexpr std::string_view LineArrowed = "General.Line.LineArrowed";
inline constexpr std::string_view Text = "General.Text.Text";
// Category prefix of equipment entities.
inline constexpr std::string_view FacilityPrefix = "Facility.";

}  // namespace plinth::entities::drawing::TypeKeys
