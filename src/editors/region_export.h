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

// Exports the whole thermal mesh for the surface method: ".cm" and ".-pt". Returns true
// when both were written; a failure is shown and nothing is replaced.
bool CreateSurfaceMesh();

}  // namespace editors
