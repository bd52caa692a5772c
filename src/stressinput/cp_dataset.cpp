#include "stressinput/cp_dataset.h"

#include <new>
#include <string>

#include "model/errorbox.h"
#include "model/model.h"
#include "model/region_mesh.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "stressinput/cp_derivation.h"

namespace stressinput {
namespace {

constexpr const char* kRebarTitle = "鉄筋設定";
constexpr const char* kStrengthTitle = "強度設定";

// Runs a derivation; a refusal is explained in a box with the window's title, a failure
// in the error-number box. Returns false when either was shown.
template <class F>
bool Derive(const char* title, F&& derive) {
  try {
    platform::BusyCursor busy;
    derive();
    return true;
  } catch (const CPDataSetRefusal& r) {
    platform::UI().MessageBox(r.what(), platform::MsgButtons::OK, platform::MsgIcon::Exclamation, title);
  } catch (const platform::PlatformError& e) {
    model::ErrorNumberBox(e);
  } catch (const std::bad_alloc&) {
    model::ErrorNumberBox(platform::kErrOutOfMemory, platform::ErrorDescription(platform::kErrOutOfMemory));
  }
  return false;
}

// True when the bar file on disk holds anything at all: a file the user cannot read is
// taken as holding bars, so that the question is asked rather than skipped.
bool BarFileHoldsBars(const std::string& path) {
  if (!platform::FileExists(path)) return false;
  try {
    const std::string text = platform::ReadTextFile(path);
    return text.find_first_not_of(" \t\r\n,") != std::string::npos;
  } catch (const platform::PlatformError&) {
    return true;
  }
}

bool RunRebarPass(model::ThermalMesh& m) {
  RebarPass pass;
  if (!Derive(kRebarTitle, [&] { pass = DeriveRebarPass(m); })) return false;
  // Each opening starts without bars: ending it at once must not wipe the bars of the
  // earlier opening unasked.
  if (pass.bars.empty() && BarFileHoldsBars(m.BasePath + model::kRebarTableExt)) {
    const auto answer = platform::UI().MessageBox(
        "鉄筋が登録されていません。\r"
        "このまま終了すると、鉄筋デ－タファイルに保存されている鉄筋が消去されます。\r"
        "鉄筋なしで保存してよろしいですか？\r\r"
        "（保存されている鉄筋は「鉄筋デ－タファイルの読み込み」で読み込めます。）",
        platform::MsgButtons::YesNo, platform::MsgIcon::Question, kRebarTitle);
    if (answer != platform::MsgResult::Yes) return false;
  }
  if (!WriteDataSet(m.BasePath, std::move(pass.files))) return false;
  // The table in memory follows the numbering just written.
  for (std::size_t i = 0; i < pass.bars.size(); ++i) {
    const int b = static_cast<int>(i) + 1;
    m.BarTable(b, 1) = pass.bars[i].x;
    m.BarTable(b, 2) = pass.bars[i].y;
    m.BarTable(b, 3) = pass.bars[i].area;
  }
  return true;
}

bool RunStrengthPass(model::ThermalMesh& m) {
  std::vector<DataSetFile> files;
  if (!Derive(kStrengthTitle, [&] { files = DeriveStrengthPass(m); })) return false;
  return WriteDataSet(m.BasePath, std::move(files));
}

}  // namespace

bool RunCPMeshEnd() {
  model::ThermalMesh& m = model::Model();
  if (m.InputMode == "ReinforcingBar") return RunRebarPass(m);
  if (m.InputMode == "Strength") return RunStrengthPass(m);
  return true;
}

}  // namespace stressinput
