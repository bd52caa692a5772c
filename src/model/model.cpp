#include "model/model.h"

#include <cmath>
#include <memory>

namespace model {
namespace {
std::unique_ptr<ThermalMesh>& Instance() {
  static std::unique_ptr<ThermalMesh> instance = std::make_unique<ThermalMesh>();
  return instance;
}
}  // namespace

ThermalMesh& Model() { return *Instance(); }
void ResetModel() { Instance() = std::make_unique<ThermalMesh>(); }

void InitConstants() {
  ThermalMesh& m = Model();
  m.MaxNodes = 3000;
  m.MaxElements = 3000;
  m.MaxLifts = 20;
  m.MaxBlocks = 20;
  m.MaxSteps = 10000;
  m.NodesPerElement = 4;
  m.MaterialConstantCount = 4;
  m.ElementDofCount = 4;
  m.DofPerNode = 1;
  m.GaussPointsPerAxis = 3;
  m.GaussPointCount = 9;
  m.SpaceDimensions = 2;
  m.StressHeaderValueA = 3;
  m.StressHeaderValueB = 2;

  m.ViewWidthFactor = kDefaultViewWidthFactor;
  m.ViewHeightFactor = kDefaultViewHeightFactor;
  m.PanOffsetY = 0;
  m.PanOffsetX = 0;
  m.TitleXFactor = 0.95f;
  m.LegendLeftFactor = 1.02f;
  m.LegendRightFactor = 1.06f;
}

int BoundaryRecordCapacity() {
  // The platform rounds the quotient half to even; 3000/4 is exact anyway.
  return static_cast<int>(std::nearbyint(Model().MaxNodes / 4.0));
}

void InitModelArrays() {
  ThermalMesh& m = Model();
  const int n = m.MaxNodes, e = m.MaxElements, l = m.MaxLifts, s = m.MaxSteps;
  const int r = BoundaryRecordCapacity();
  m.NodeX.ReDim(n);
  m.NodeY.ReDim(n);
  m.NodeInitialTemperature.ReDim(n);
  m.NodeFixedTemperature.ReDim(n);
  m.SupportedNodes.ReDim(n);
  m.SupportRestraint.ReDim(n, 2);
  m.ElementMaterial.ReDim(e);
  m.ElementHeatGeneration.ReDim(e);
  m.ElementLiftNo.ReDim(e);
  m.ElementMark.ReDim(e);
  m.ElementNodes.ReDim(e, 4);
  m.ElementProperty.ReDim(e, 4);
  m.StrengthCoefficient.ReDim(e, 6);
  m.BoundaryEdgeCount.ReDim(l);
  m.BoundaryEdge.ReDim(l, r, 5);
  m.BoundaryCoefficient.ReDim(l, r, 3);
  m.LiftStageTable.ReDim(l, 3);
  m.LiftData.ReDim(l, 5);
  m.StepHours.ReDim(s);
  m.StepAmbientTemperature.ReDim(s);
  m.StepCalendar.ReDim(s, 4);
  m.DefaultStrengthCoefficient.ReDim(6);
  m.YoungAgeFactor.ReDim(7);
}

}  // namespace model
