#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "plinth/host/drawing/DrawLayerSet.h"
#include "plinth/host/drawing/Mask.h"
#include "plinth/host/drawing/PrintDesigns.h"
#include "plinth/host/math/Geometry2D.h"

namespace plinth::drawing {

class Viewport;

// The viewport records of one layout sheet, front one first once sorted. It refers to the
// records (owned by the database's viewport collection), never owns them.
class ViewportList {
 public:
  // Appends the record; a record already listed is not added twice.
  void Add(Viewport* record);
  // Takes the record of that ID out of the list; false when it was not listed.
  bool Remove(std::uint32_t id);
  // The listed record of that ID, or nullptr.
  Viewport* Find(std::uint32_t id) const;
  // Orders the records by descending SortNo, keeping the order of equal numbers. The
  // ordering is done when the list is next read, so that many additions sort once.
  void Sort() { unsorted_ = true; }
  std::size_t Count() const { return records_.size(); }
  Viewport* operator[](std::size_t index) const;
  const std::vector<Viewport*>& List() const;
  void Clear();

 private:
  void SortNow() const;

  mutable std::vector<Viewport*> records_;
  std::unordered_map<std::uint32_t, Viewport*> byID_;
  mutable bool unsorted_ = false;
};

// The run-time record of one layout sheet, under the ID of the layout entity.
class Layout : public DrawLayerSet {
 public:
  explicit Layout(std::uint32_t id = 0) : ID(id) {}
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  std::uint32_t ID = 0;
  std::string Name;
  drawing::ViewportList ViewportList;

  // The sheet: its size in paper units (millimetres) and the full paper name shown for it.
  math::SizeF Size;
  std::string PaperName;
  // An integer code that printing interprets.
  std::int32_t PrintMark = 0;
  // The tab: its colour, the tab group it belongs to (empty: none) and whether it is hidden.
  std::uint32_t TabColor = 0;
  std::string TabGroup;
  bool TabHide = false;
  // What the sheet shows and prints of the own and the external references' layers.
  Mask LayerMask;
  ExternalMask ExternalLayerMask;
  Mask ExternalGroupMask;
  PrintDesigns LayerPrintDesigns;
  ExternalPrintDesigns ExternalLayerPrintDesigns;
  // Rebuild requests: the sheet's draw entities because layer display changed; the frame
  // drawn for the sheet from an external reference; everything (a full rebuild is pending).
  bool UpdateDrawEntityByLayer = false;
  bool UpdateDrawEntityOfFrameExternalReference = false;
  bool UpdateDrawEntity = false;

  // The tab group, or "Unset" for a tab without group.
  std::string TabGroupText() const;
  static constexpr const char* UnsetTabGroupText = "Unset";

  // Paper names of the ISO A and B series (A0 to A6, B0 to B6) and of the North American
  // sizes (Letter, Legal, Tabloid, ANSI C, ANSI D, ANSI E), in millimetres, either way
  // round; a size matches a paper when both sides lie within 0.5 mm of it.
  //
  // The short name of the paper ("A3"), or "" for a size that matches none.
  static std::string SizeToPaperName(math::SizeF size);
  // The name with the orientation ("A3 Landscape", "A4 Portrait"); for a size that matches
  // no paper its sides ("500 x 300"), and "" for the empty size.
  static std::string SizeToPaperFullName(math::SizeF size);
  // The size of a paper name: a short name gives the landscape size (the wider side
  // first), a full name the size in its orientation. Letter case and surrounding spaces do
  // not count. The empty size 0 x 0 for a name of no paper.
  static math::SizeF PaperNameToSize(std::string_view name);
  // The short names of every paper above, ISO A first, then B, then the North American.
  static std::vector<std::string> PaperNames();
};

class ViewportCollection;

// The database's layout records by ID. Records stay at their address until removed.
class LayoutCollection {
 public:
  explicit LayoutCollection(ViewportCollection* viewports = nullptr) : viewports_(viewports) {}
  LayoutCollection(const LayoutCollection&) = delete;
  LayoutCollection& operator=(const LayoutCollection&) = delete;

  // The record of that ID, or nullptr.
  Layout* operator[](std::uint32_t id) const;
  // Stores the record under its ID, replacing one of that ID; answers the stored record.
  Layout* Add(std::unique_ptr<Layout> record);
  // Removes the record; its viewport records are left without layout.
  bool Remove(std::uint32_t id);
  std::size_t Count() const { return records_.size(); }
  // Every record, by ascending ID.
  std::vector<Layout*> Records() const;
  // Drops the layer's draw layer from every record; answers how many held one.
  std::size_t RemoveDrawLayer(std::uint32_t layerID);
  void Clear();

 private:
  ViewportCollection* viewports_;
  std::unordered_map<std::uint32_t, std::unique_ptr<Layout>> records_;
};

}  // namespace plinth::drawing
