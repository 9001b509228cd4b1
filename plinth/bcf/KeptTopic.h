#pragma once

// The files of a kept topic written again, in either BCF version (used by BcfFile.cpp).
//
// Same version: every element and attribute comes back, known elements in the schema's order
// (a file that strays from it is put right), unknown ones after the known ones of their parent.
// 2.1 to 3.0 and back:
// - labels: repeated <Labels> texts <-> <Labels><Label>; reference links, document references,
//   related topics, comments and viewpoint references move into or out of their 3.0 list
//   elements, and header files into or out of <Files>;
// - document references: 2.1 isExternal + ReferencedDocument <-> 3.0 Url (an internal 2.1
//   document keeps its path as the Url, the file staying at the container root, and comes
//   back internal; a 3.0 DocumentGuid becomes "../documents/<guid>", its file written at
//   documents/<guid>, and such an internal 2.1 reference becomes a 3.0 DocumentGuid, listed in
//   documents.xml with the GUID as its Filename unless the topic came from 3.0 and kept its
//   entry); 3.0 documents.xml lists the documents the written topics reference;
//   a 2.1 reference without a Guid gets one derived from the topic and its place;
// - attribute spellings isExternal <-> IsExternal; ServerAssignedId exists in 3.0 only;
// - viewpoints: ViewSetupHints sit in Components (2.1) or in Visibility (3.0); Visibility is
//   always written with an explicit DefaultVisibility (absent in 2.1 means true, absent in 3.0
//   means false); colour components are nested in <Components> in 3.0; bitmaps are repeated
//   <Bitmap> with a PNG/JPG <Bitmap> format in 2.1 and <Bitmaps><Bitmap> with png/jpg <Format>
//   in 3.0; AspectRatio exists in 3.0 only (1 when the 2.1 camera has none); 3.0 requires a
//   camera: a 2.1 viewpoint without one gets the stand-in camera of this system's own
//   camera-less viewpoints (orthogonal, at the origin, looking down, 10 m high), which stays
//   on the way back to 2.1;
// - a 3.0 topic requires a type and a status, a 2.1 comment its text: stand-ins when absent;
// - 3.0 has no blank texts: a blank optional element (a Description) is left out;
// - 2.1 has no empty lists: an empty Header, Selection, Coloring or Lines is left out;
// - the BCF 2.0 comment fields VerbalStatus, Status and Topic, which 2.1 removed, are left out.

#include <string>

#include "plinth/bcf/BcfFile.h"

namespace plinth::bcf::kept {

// The markup of `topic`, whose kept files gave `base`, in `version`: the kept elements, with
// the fields of `topic` that differ from `base` written over them, and references to the
// viewpoints of `topic` that the kept markup does not name.
std::string MarkupXml(const BcfTopic& topic, const BcfTopic& base, BcfVersion version);

// A kept viewpoint file (of `from`) in version `to`; nullopt when it is not a viewpoint.
std::optional<std::string> VisinfoXml(const std::string& bytes, BcfVersion from, BcfVersion to);

}  // namespace plinth::bcf::kept
