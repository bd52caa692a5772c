#include "stressinput/cp_chain.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "cp/cp_dataset_reader.h"
#include "cp/cp_listing.h"
#include "cp/cp_run.h"
#include "editors/boundary_modes.h"
#include "model/model.h"
#include "model/region_mesh.h"
#include "model/thermal_deck.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "resultfiles/text_writer.h"
#include "stressinput/cpm_window.h"
#include "workflow/project_prompt.h"

namespace stressinput {
namespace {

using W = workflow::StepWriter;

constexpr CPChainItem kItems[] = {
    {"mnuCP_Condition", CPItemKind::Conditions, {}, W::CP_Condition},
    {"mnuSurface_Condition", CPItemKind::Conditions, {}, W::Surface_Condition},
    {"mnuHybridCP_Condition", CPItemKind::Conditions, {}, W::HybridCP_Condition},
    {"mnuCPMMesh", CPItemKind::Mesh, editors::kCPMMeshMode, W::CPMMesh},
    {"mnuReinforcingBar", CPItemKind::Rebar, kReinforcingBarMode, W::ReinforcingBar},
    {"mnuCPMMaterial", CPItemKind::Strength, kStrengthMode, W::CPMMaterial},
    {"mnuSurfaceMesh", CPItemKind::Mesh, editors::kSurfaceMeshMode, W::SurfaceMesh},
    {"mnuSurfaceReinforcingBar", CPItemKind::Rebar, kReinforcingBarMode, W::SurfaceReinforcingBar},
    {"mnuSurfaceMaterial", CPItemKind::Strength, kSurfaceStrengthMode, W::SurfaceMaterial},
    {"mnuHybridCPMesh", CPItemKind::Mesh, editors::kCPMMeshMode, W::HybridCPMesh},
    {"mnuHybridCPReinforcingBar", CPItemKind::Rebar, kReinforcingBarMode, W::HybridCPReinforcingBar},
    {"mnuHybridCPMaterial", CPItemKind::Strength, kStrengthMode, W::HybridCPMaterial},
    {"mnuCPMFixCondition", CPItemKind::Restraint, "RNRM", W::CPMFixCondition},
    {"mnuSurfaceFixedCondition", CPItemKind::Restraint, "SurfaceRNRM", W::SurfaceFixedCondition},
    {"mnuHybridCPFixCondition", CPItemKind::Restraint, "RNRM", W::HybridCPFixCondition},
};

// The file-error box of a program that cannot be found. The two programs are not part of
// this one: the lines after the box's own text name the program as such, so that the user
// does not look for a missing project file.
void ReportMissingProgram(const char* program) {
  platform::UI().MessageBox(MissingProgramText(program), platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                            workflow::kFileErrorTitle);
}

}  // namespace

std::string MissingProgramText(const std::string& program) {
  return std::string(workflow::kFileNotFoundMessage) + "\r外部プログラム " + program + " を起動できません。\r" +
         program + " は Vardelo2 に含まれていない外部プログラムで、Vardelo2 とともには提供されていません。";
}

std::span<const CPChainItem> CPChainItems() { return kItems; }

const CPChainItem& CPChainItemFor(std::string_view item) {
  for (const CPChainItem& row : kItems)
    if (row.item == item) return row;
  throw std::logic_error("no CP chain item " + std::string(item));
}

bool RunCPChainHandler(std::string_view item, const std::function<void()>& show) {
  const CPChainItem& row = CPChainItemFor(item);
  return workflow::RunWithFileErrorHandler([&] {
    workflow::ProjectFilePrompt(row.item);
    model::ThermalMesh& m = model::Model();
    if (row.kind != CPItemKind::Conditions) model::InitModelArrays();
    switch (row.kind) {
      case CPItemKind::Conditions: break;
      case CPItemKind::Mesh:
        model::ReadThermalDeck();
        // The thermal section's block outlines do not belong over the region selection.
        m.MeshBlockCount = 0;
        break;
      case CPItemKind::Rebar:
        m.ManualSetCount = 1;
        (void)model::ReadRegionMeshSteps();
        break;
      case CPItemKind::Strength:
        m.ManualSetCount = 1;
        (void)model::ReadRegionMeshSteps();
        m.StrengthTable.ReDim(m.StressStepCount, 2);
        m.StrengthTableRows = m.StressStepCount;
        break;
      case CPItemKind::Restraint: (void)model::ReadRegionMeshSteps(); break;
    }
    if (!row.inputMode.empty()) m.InputMode = std::string(row.inputMode);
    show();
    // Each rebar opening starts with no bar registered, although the loader has just read
    // the bar file: the bars come back only through the window's load item.
    if (row.kind == CPItemKind::Rebar) m.BarCount = 0;
    workflow::ApplyStepChain(row.chain);
  });
}

SurfaceProject SplitSurfaceProject(const std::string& basePath) {
  const std::size_t slash = basePath.rfind('/');
  // A bare name (never given by the file dialog) lies in the working folder.
  if (slash == std::string::npos) return {".", basePath};
  return {basePath.substr(0, slash), basePath.substr(slash + 1)};
}

bool StartSurfaceProgram(const std::string& folderLink) {
  bool started = false;
  const bool ran = workflow::RunWithFileErrorHandler([&] {
    workflow::ProjectFilePrompt("mnuSurfaceCalcStart");
    model::ThermalMesh& m = model::Model();
    const SurfaceProject project = SplitSurfaceProject(m.BasePath);
    m.ProjectFolder = project.folder;
    // A file that cannot be made raises here and the program is not started.
    platform::WritePrivateTextFile(folderLink, project.folder + "\r\n");
    resultfiles::TextWriter title(project.folder + "/" + kSurfaceTitleFile);
    title.PutLine(project.name);
    title.Close();
    if (!platform::UI().StartProgram(kSurfaceProgram, {})) {
      ReportMissingProgram(kSurfaceProgram);
      return;
    }
    started = true;
  });
  return ran && started;
}

bool RunHybridControlHandler(const std::function<void()>& show) {
  return workflow::RunWithFileErrorHandler([&] {
    workflow::ProjectFilePrompt("mnuHybridCP_Control");
    model::InitModelArrays();
    // The window reads the region mesh and the control file itself.
    show();
    workflow::ApplyStepChain(workflow::StepWriter::HybridCP_Control);
  });
}

std::string HybridCommandArguments(const std::string& basePath) { return "\"" + basePath + "\""; }

bool StartHybridProgram() {
  bool started = false;
  const bool ran = workflow::RunWithFileErrorHandler([&] {
    workflow::ProjectFilePrompt("mnuHybridCPCalcStart");
    // The program computes from the CP data set: a set that cannot be read whole is named
    // file by file and the program is not started on it.
    std::vector<cp::CPFileFault> faults;
    if (!cp::ReadCPDataSet(faults)) {
      platform::UI().MessageBox(cp::CPDataSetFaultText(faults), platform::MsgButtons::OK,
                                platform::MsgIcon::Exclamation, cp::kDataSetErrorTitle);
      return;
    }
    cp::WriteCPInputListing();
    if (!platform::UI().StartProgram(kHybridProgram, HybridCommandArguments(model::Model().BasePath))) {
      ReportMissingProgram(kHybridProgram);
      return;
    }
    started = true;
  });
  return ran && started;
}

}  // namespace stressinput
