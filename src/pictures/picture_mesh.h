#pragma once
// The mesh of a picture: ReadPictureMesh reads the mesh a picture mode draws on (region
// mesh ".cm", thermal deck ".dat" or stress model ".sdt") into the window's result set and
// builds its corner tables; DrawPictureMesh draws the element outlines with their numbers.
#include <string>
#include <string_view>

#include "editors/drawing.h"
#include "pictures/picture_data.h"
#include "pictures/picture_drawing.h"

namespace platform {
class StreamReader;
}

namespace pictures {

enum class MeshSource { None, RegionMesh, ThermalDeck, StressModel };

// Which file a picture mode reads its mesh from (None: the mode reads no mesh here).
MeshSource MeshSourceOf(std::string_view pictureMode);
// The file of a source for a project ("" for None).
std::string MeshFileName(MeshSource source, const std::string& basePath);

// Reads one mesh from an open file into `data`: counts, coordinates, element tables,
// corner tables. Every count is checked against the capacities before anything is
// allocated; a failure raises with the file named in its description, leaving in `data`
// what was read (always within the tables' bounds).
void LoadPictureMesh(MeshSource source, platform::StreamReader& in, PictureData& data);

// ReadPictureMesh of the window: reads the mesh of `pictureMode` from the project
// `basePath`, then sets the element range 1..element count. A mode without a mesh file
// reads nothing and leaves everything as it is. Sets data.DataFileName for the deck and
// stress-model branches (before opening). The hourglass shows while the file is open. A
// failure is shown in the error-number box ("Error Number =  53" and the platform's text
// for a missing file) and leaves the range as it was; returns false then.
bool ReadPictureMesh(const std::string& pictureMode, const std::string& basePath, PictureData& data, PictureView& view);

// The mesh picture: outlines of elements PicFirstElement..PicLastElement in palette 0 on
// palette −1, element numbers (palette 1, transparent) at their corner means and node
// numbers (palette 3, opaque) at their nodes when the switches are on. Returns false when
// the extent had no width or height (the message has been shown).
bool DrawPictureMesh(editors::DrawList& out, const PictureData& data, PictureView& view,
                     const PictureDrawOptions& options);

}  // namespace pictures
