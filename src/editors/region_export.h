#pragma once
// The exporters of the attribute editor that hand the computed thermal section to the
// stress methods: the region the user selected (CP and hybrid methods) or the whole mesh
// (surface method), with its steps, step ages and, for a region, its nodal temperatures.

namespace editors {

// Exports the selected region (ElementSelected / NodeSelected) of the thermal mesh loaded
// by ReadThermalDeck: ".cm", ".csp", ".-po", ".-pt". Everything is read and checked first;
// a refused region or a missing or short ".stp" / ".tmp" is explained to the user and no
// region file is replaced. Returns true when the four files were written.
bool CreateCPMMesh();

enum class SurfaceExport {
  Written,     // both files replaced
  Declined,    // the user kept the CP method's region: nothing written
  NotWritten,  // a failure, shown: nothing replaced
};
// Exports the whole thermal mesh for the surface method: ".cm" and ".-pt", replaced
// without a question, except a region mesh that the CP method's region export wrote: that
// one only when the user agrees (いいえ, the default, keeps it).
SurfaceExport CreateSurfaceMesh();

}  // namespace editors
