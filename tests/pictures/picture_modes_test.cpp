// The picture window's mode tables, its picture items and the answers of its input boxes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "pictures/picture_modes.h"
#include "workflow/project_prompt.h"

namespace {

using pictures::Drawer;
using pictures::Reader;

TEST(PictureModes, LoadingReadsTheMeshThenTheResultsOfTheMode) {
  using V = std::vector<Reader>;
  auto steps = [](const char* mode) {
    const auto s = pictures::LoadingSteps(mode);
    return V(s.begin(), s.end());
  };
  EXPECT_EQ(steps("FEMThermalColor"), (V{Reader::PictureMesh, Reader::TemperatureHistory, Reader::MaxTemp}));
  EXPECT_EQ(steps("FEMThermalMesh"), (V{Reader::PictureMesh}));
  EXPECT_EQ(steps("FEMStressMesh"), (V{Reader::FEMStressMesh}));
  EXPECT_EQ(steps("FEMStressDeformation"), (V{Reader::FEMStressMeshInRange, Reader::Displacement}));
  EXPECT_EQ(steps("HyCPCrackColor"), (V{Reader::PictureMesh, Reader::HyCPCrackWidth, Reader::MaxStressC}));
  EXPECT_EQ(steps("SurfaceCrackIndex"), (V{Reader::PictureMesh, Reader::SurfaceCrackIndex}));
  // Known to the mesh reader only; compared exactly.
  EXPECT_TRUE(steps("CPMTensileStrength").empty());
  EXPECT_TRUE(steps("femthermalcolor").empty());
}

TEST(PictureModes, RedrawPairsEachContourWithItsMapOnly) {
  struct Case {
    const char* mode;
    const char* maxView;
    Drawer drawn;
  };
  const Case cases[] = {
      {"FEMThermalColor", "", Drawer::ThermalColor},
      {"FEMThermalColor", "Temperature", Drawer::MaxTemp},
      {"FEMThermalColor", "Stress", Drawer::ThermalColor},
      {"FEMThermalMesh", "Temperature", Drawer::PictureMesh},
      {"SurfaceMesh", "", Drawer::PictureMesh},
      {"HyCPCrackColor", "Stress", Drawer::MaxStressC},
      {"CPMCrackIndex", "Crack", Drawer::MaxCrackC},
      {"CPMCrackIndex", "Stress", Drawer::CPMCrackIndex},
      {"FEMCrackIndex", "Crack", Drawer::MaxCrackF},
      {"FEMStressArrow", "Stress", Drawer::StressArrow},
      {"SurfaceCrackIndex", "", Drawer::None},
      {"CPMTensileStrength", "", Drawer::None},
  };
  for (const Case& c : cases) EXPECT_EQ(pictures::RedrawDrawer(c.mode, c.maxView), c.drawn) << c.mode << c.maxView;
}

TEST(PictureModes, CaptionsAndTheDrawersOfTheStepDialogAndTheList) {
  ASSERT_NE(pictures::FindModeRow("FEMThermalColor"), nullptr);
  EXPECT_EQ(pictures::FindModeRow("FEMThermalColor")->caption, "ＦＥＭ温度解析　温度分布");
  EXPECT_EQ(pictures::FindModeRow("FEMThermalMesh")->caption, "ＦＥＭ温度解析（要素分割図）");
  EXPECT_EQ(pictures::FindModeRow("HyCPCrackColor")->caption, "Hybrid ＣＰ／ＦＥＭ法応力解析　ひび割れ幅分布（色）");
  EXPECT_EQ(pictures::FindModeRow("SurfaceCrackIndex"), nullptr);

  // The step dialog draws the per-step pictures and nothing in the mesh modes.
  EXPECT_EQ(pictures::StepDialogDrawer("FEMThermalColor"), Drawer::ThermalColor);
  EXPECT_EQ(pictures::StepDialogDrawer("HyCPStressColor"), Drawer::CPStressColor);
  EXPECT_EQ(pictures::StepDialogDrawer("FEMStressDeformation"), Drawer::Deformation);
  EXPECT_EQ(pictures::StepDialogDrawer("CPMStressMesh"), Drawer::None);
  EXPECT_EQ(pictures::StepDialogDrawer("SurfaceCrackIndex"), Drawer::None);

  // Its rows are the CP run's steps where the pictures are drawn for them.
  using pictures::StepSource;
  for (const char* mode : {"CPMStressColor", "CPMCrackIndex", "HyCPStressColor", "HyCPCrackColor"})
    EXPECT_EQ(pictures::StepSourceOf(mode), StepSource::Region) << mode;
  for (const char* mode : {"FEMThermalColor", "FEMCrackIndex", "FEMStressColor", "CPMStressMesh", "SurfaceCrackIndex"})
    EXPECT_EQ(pictures::StepSourceOf(mode), StepSource::Thermal) << mode;

  EXPECT_EQ(pictures::MaxListDrawer("FEMThermalColor"), Drawer::MaxTemp);
  EXPECT_EQ(pictures::MaxListDrawer("CPMStressColor"), Drawer::MaxStressC);
  EXPECT_EQ(pictures::MaxListDrawer("FEMCrackIndex"), Drawer::MaxCrackF);
  EXPECT_EQ(pictures::MaxListDrawer("FEMThermalMesh"), Drawer::None);
}

TEST(PictureModes, EveryHiddenItemIsAnItemOfTheWindow) {
  std::set<std::string> names;
  for (const auto& e : pictures::PictureMenuTree()) names.insert(std::string(e.name));
  for (const auto& e : pictures::PicturePopupTree()) names.insert(std::string(e.name));
  for (auto set : {pictures::ItemSet::Mesh, pictures::ItemSet::Step, pictures::ItemSet::Temperature,
                   pictures::ItemSet::Stress, pictures::ItemSet::Crack})
    for (std::string_view name : pictures::ItemsOf(set)) EXPECT_TRUE(names.count(std::string(name))) << name;
  // A contour keeps the maxima item of its own quantity only, and loses モノクロ表示.
  const auto temperature = pictures::ItemsOf(pictures::ItemSet::Temperature);
  const std::set<std::string_view> hidden(temperature.begin(), temperature.end());
  EXPECT_TRUE(hidden.count("mnuMonochrome"));
  EXPECT_FALSE(hidden.count("mnuStepMaxTemp"));
  EXPECT_FALSE(hidden.count("mnuPopupMaxTemp"));
}

TEST(PictureModes, TwelvePictureItemsWithTheirPrompts) {
  const auto items = pictures::PictureItems();
  ASSERT_EQ(items.size(), 12u);
  int meshItems = 0;
  for (const auto& row : items) {
    // Every item has its file prompt, and loading knows its value.
    EXPECT_NO_THROW(workflow::PromptFor(row.item)) << row.item;
    EXPECT_FALSE(pictures::LoadingSteps(row.value).empty()) << row.value;
    meshItems += row.value == "CPMStressMesh";
  }
  // The hybrid method's mesh item shows the CP method's mesh.
  EXPECT_EQ(meshItems, 2);
  EXPECT_EQ(workflow::PromptFilter(workflow::PromptFor("mnuFEMThermalContour")), "デ－タ(*.dat|*.dat");
  EXPECT_EQ(workflow::PromptFilter(workflow::PromptFor("mnuHybridCPMeshDisp")), "デ－タ(*.cm)|*.cm");
}

TEST(PictureModes, MagnificationAnswers) {
  EXPECT_EQ(pictures::MagnificationFromAnswer("2.5倍"), 2.5);
  EXPECT_EQ(pictures::MagnificationFromAnswer(" 3 "), 3.0);
  EXPECT_EQ(pictures::MagnificationFromAnswer("1"), 1.0);
  // Cancel (the empty text), text and 0 would be divided by: refused.
  for (const char* refused : {"", "倍", "abc", "0", "-2", "1e400"})
    EXPECT_FALSE(pictures::MagnificationFromAnswer(refused).has_value()) << refused;
}

TEST(PictureModes, ElementNumberAnswersAndTheirClamp) {
  EXPECT_EQ(pictures::ElementNumberFromAnswer("12"), 12);
  EXPECT_EQ(pictures::ElementNumberFromAnswer("12.7"), 12);
  EXPECT_EQ(pictures::ElementNumberFromAnswer("-0.5"), -1);
  for (const char* again : {"abc", "40000", "-40000", "1x"})
    EXPECT_FALSE(pictures::ElementNumberFromAnswer(again).has_value()) << again;
  EXPECT_EQ(pictures::ClampElementNumber(0, 30), 1);
  EXPECT_EQ(pictures::ClampElementNumber(-7, 30), 1);
  EXPECT_EQ(pictures::ClampElementNumber(31, 30), 30);
  EXPECT_EQ(pictures::ClampElementNumber(5, 30), 5);
  EXPECT_EQ(pictures::ClampElementNumber(5, 0), 0);
}

}  // namespace
