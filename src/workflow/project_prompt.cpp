#include "workflow/project_prompt.h"

#include "model/errorbox.h"

#include <stdexcept>

#include "model/model.h"
#include "platform/errors.h"
#include "resultfiles/recovery.h"
#include "workflow/menu_chain.h"

namespace workflow {
namespace {

using T = PromptTrap;
constexpr T kFile = T::FileErrorHandler;

// item, extension, cut, closing parenthesis, save, keeps DataFileName, trap
constexpr PromptRow kPromptTable[] = {
    {"mnuFileNew", "", 4, true, true, false, kFile},
    {"mnuFileOpen", "", 4, true, false, false, kFile},
    {"mnuThermalMesh", "dat", 4, true, false, false, kFile},
    {"mnuInitialTemp", "dat", 4, true, false, false, kFile},
    {"mnuLift", "dat", 4, true, false, false, kFile},
    {"mnuMaterial", "dat", 4, true, false, false, kFile},
    {"mnuStep", "dat", 4, true, false, false, T::ErrorNumberBox},
    {"mnuThermalConductivity", "dat", 4, true, false, false, kFile},
    {"mnuSaveTempDat", "", 4, true, true, true, kFile},
    {"SaveStressModel", "", 4, true, true, true, kFile},
    {"mnuFEMCondition", "djk", 4, true, false, false, kFile},
    {"mnuFEMCrossSection", "ek", 3, true, false, false, kFile},
    {"mnuMesh1", "djk", 4, false, false, false, kFile},
    {"mnuMesh2", "djk", 4, false, false, false, kFile},
    {"mnuPriority", "djk", 4, false, false, false, kFile},
    {"mnuFixed", "djk", 4, false, false, false, kFile},
    {"mnuFEMMaterial", "po", 3, false, false, false, kFile},
    {"mnuTemperature", "dat", 4, true, false, false, kFile},
    {"mnuFEMCalcStart", "cns", 4, true, false, false, kFile},
    {"mnuCP_Condition", "-pj", 4, true, false, false, kFile},
    {"mnuCPMMesh", "dat", 4, true, false, false, kFile},
    {"mnuReinforcingBar", "dat", 4, true, false, false, kFile},
    {"mnuCPMMaterial", "dat", 4, true, false, false, kFile},
    {"mnuCPMFixCondition", "dat", 4, true, false, false, kFile},
    {"mnuCPMCalcStart", "cpm", 4, true, false, false, kFile},
    {"mnuSurface_Condition", "dat", 4, true, false, false, kFile},
    {"mnuSurfaceMesh", "dat", 4, true, false, false, kFile},
    {"mnuSurfaceReinforcingBar", "dat", 4, true, false, false, kFile},
    {"mnuSurfaceMaterial", "dat", 4, true, false, false, kFile},
    {"mnuSurfaceFixedCondition", "dat", 4, true, false, false, kFile},
    {"mnuSurfaceCalcStart", "dat", 4, true, false, false, kFile},
    {"mnuHybridCP_Condition", "-pj", 4, true, false, false, kFile},
    {"mnuHybridCPMesh", "dat", 4, true, false, false, kFile},
    {"mnuHybridCPReinforcingBar", "dat", 4, true, false, false, kFile},
    {"mnuHybridCPMaterial", "dat", 4, true, false, false, kFile},
    {"mnuHybridCPFixCondition", "dat", 4, true, false, false, kFile},
    {"mnuHybridCP_Control", "par", 4, true, false, false, kFile},
    {"mnuHybridCPCalcStart", "par", 4, true, false, false, kFile},
    {"mnuFEMThermalTimeHistory", "tmp", 4, true, false, false, kFile},
    {"mnuFEMThermalContour", "dat", 4, false, false, false, kFile},
    {"mnuFEMThermalMesh", "dat", 4, false, false, false, kFile},
    {"mnuFEMStressTimeHistory", "cns", 4, true, false, false, kFile},
    {"mnuFEMCrackIndexTimeHistory", "cns", 4, true, false, false, kFile},
    {"mnuFEMStressCrackWidth", "cns", 4, true, false, false, kFile},
    {"mnuFEMStressDeformation", "djk", 4, false, false, false, kFile},
    {"mnuFEMStressMesh", "djk", 4, false, false, false, kFile},
    {"mnuCPMStressTimeHistory", "pst", 4, true, false, false, kFile},
    {"mnuCPMSteelTimeHistory", "pss", 4, true, false, false, kFile},
    {"mnuCPMStressCrackIndex", "pci", 4, true, false, false, kFile},
    {"mnuCPMStressCrackWidth", "pwd", 4, true, false, false, kFile},
    {"mnuCPMStressContour", "pst", 4, true, false, false, kFile},
    {"mnuCPMStressCrackIndexContour", "pci", 4, true, false, false, kFile},
    {"mnuCPMStressMesh", "cm", 3, true, false, false, kFile},
    {"mnuSurfaceTimeHistory", "hci", 4, true, false, false, kFile},
    {"mnuSurfaceSteelStress", "hss", 4, true, false, false, kFile},
    {"mnuSurfaceCrackIndex", "hci", 4, true, false, false, kFile},
    {"mnuSurfaceCrackWidth", "hwd", 4, true, false, false, kFile},
    {"mnuSurfaceCrackDepth", "hdp", 4, true, false, false, kFile},
    {"mnuSurfaceCrackIndexCountour", "hci", 4, true, false, false, kFile},
    {"mnuSurfaceMeshDisp", "cm", 3, true, false, false, kFile},
    {"mnuHybridCPMStressTimeHistory", "scs", 4, true, false, false, kFile},
    {"mnuHybridCPSteelTimeHistory", "sss", 4, true, false, false, kFile},
    {"mnuHybridCPCrackWidth", "dis", 4, true, false, false, kFile},
    {"mnuHybridCPStressContour", "scs", 4, true, false, false, kFile},
    {"mnuHybridCPCrackContour", "dis", 4, true, false, false, kFile},
    {"mnuHybridCPMeshDisp", "cm", 3, true, false, false, kFile},
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

void ShowFileError(const char* message) {
  platform::UI().MessageBox(message, platform::MsgButtons::OK, platform::MsgIcon::Exclamation, kFileErrorTitle);
}

platform::FileDialogRequest RequestFor(const FileDialogState& dialog, bool save, const char* title) {
  platform::FileDialogRequest r;
  r.save = save;
  r.title = title;
  r.filter = dialog.filter;
  r.filterIndex = dialog.filterIndex;
  r.defaultExtension = dialog.defaultExtension;
  r.fileName.clear();
  r.initialDirectory.clear();
  return r;
}

// The prompt itself, whether or not a base path is already set.
void Prompt(const PromptRow& row, FileDialogState& dialog, const char* title) {
  const std::string filter = PromptFilter(row);
  if (!filter.empty()) {
    dialog.filter = filter;
    dialog.filterIndex = 1;
  }
  platform::FileDialogRequest request = RequestFor(dialog, row.save, title);
  // The choice made in the dialog stays for the next prompt, chosen file or not.
  struct KeepChoice {
    FileDialogState& dialog;
    const platform::FileDialogRequest& request;
    ~KeepChoice() { dialog.filterIndex = request.filterIndex; }
  } keep{dialog, request};
  const std::string chosen = row.trap == PromptTrap::FileErrorHandler ? ShowFileDialogUntilChosen(request)
                                                                      : platform::UI().FileDialog(request);
  model::ThermalMesh& m = model::Model();
  if (!row.keepsDataFileName) m.DataFileName = chosen;
  m.BasePath = BasePathOf(chosen);
  // A commit in the project's folder that a killed process left unfinished is settled now,
  // and what no live process holds goes.
  resultfiles::RecoverFolderBeside(m.BasePath);
}

}  // namespace

std::span<const PromptRow> PromptTable() { return kPromptTable; }

const PromptRow& PromptFor(std::string_view item) {
  for (const PromptRow& s : kPromptTable)
    if (s.item == item) return s;
  throw std::logic_error("no file prompt for " + std::string(item));
}

std::string PromptFilter(const PromptRow& row) {
  if (row.extension.empty()) return {};
  const std::string ext(row.extension);
  return "デ－タ(*." + ext + (row.closingParenthesis ? ")" : "") + "|*." + ext;
}

std::string BasePathOf(const std::string& chosen) {
  std::size_t nameStart = chosen.size();
  while (nameStart > 0 && !IsSeparator(chosen[nameStart - 1])) --nameStart;
  const std::size_t dot = chosen.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string::npos || dot <= nameStart) return chosen;
  return chosen.substr(0, dot);
}

FileDialogState& MainFileDialog() {
  static FileDialogState state;
  return state;
}

void ResetMainFileDialog() { MainFileDialog() = FileDialogState{}; }

std::string ShowFileDialogUntilChosen(platform::FileDialogRequest& request) {
  for (;;) {
    try {
      return platform::UI().FileDialog(request);
    } catch (const platform::PlatformError& e) {
      if (e.number() != platform::kErrFileDialogCancelled) throw;
      ShowFileError(kChooseFileMessage);
    }
  }
}

void ProjectFilePrompt(std::string_view item, FileDialogState& dialog) {
  if (!model::Model().BasePath.empty()) return;
  Prompt(PromptFor(item), dialog, kPromptTitle);
}

bool RunWithFileErrorHandler(const std::function<void()>& steps) {
  try {
    steps();
    return true;
  } catch (const platform::PlatformError& e) {
    if (e.number() == platform::kErrFileNotFound)
      ShowFileError(kFileNotFoundMessage);
    else if (e.number() == platform::kErrFileDialogCancelled)
      ShowFileError(kChooseFileMessage);
    else
      // A short or malformed project file must not end the action silently: the user would
      // take a half-done step for a finished one.
      model::ErrorNumberBox(e);
  }
  return false;
}

void FileNew(FileDialogState& dialog) {
  RunWithFileErrorHandler([&] {
    Prompt(PromptFor("mnuFileNew"), dialog, kNewFileTitle);
    ApplyStepChain(StepWriter::FileNew);
    model::InitConstants();
  });
}

void FileOpen(FileDialogState& dialog) {
  RunWithFileErrorHandler([&] {
    Prompt(PromptFor("mnuFileOpen"), dialog, kPromptTitle);
    ApplyStepChain(StepWriter::FileOpen);
  });
}

}  // namespace workflow
