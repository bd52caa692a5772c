// The picture's mesh reader (region mesh, thermal deck, stress model) and the mesh picture.
#include "pictures/picture_mesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "heat/heat_deck_writer.h"
#include "model/colors.h"
#include "model/model.h"
#include "pictures/picture_test_support.h"
#include "platform/fake_ui.h"
#include "resultfiles/text_writer.h"
#include "support/test_support.h"

namespace {

using editors::DrawCommand;
using editors::DrawList;
using pictures::PictureData;
using pictures::PictureDrawOptions;
using pictures::PictureView;
using picturetest::OfKind;
using ::testing::HasSubstr;

class PictureMesh : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
  }
  std::string Base() const { return dir.file("p"); }
  bool Read(const std::string& mode) { return pictures::ReadPictureMesh(mode, Base(), data, view); }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  PictureData data;
  PictureView view;
};

// Nodes numbered 10, 20, 30, 40 in the file; the element's corners name their places.
constexpr const char* kRegionMesh =
    "    2   12\r\n"
    "    5    7\r\n"
    "    4    1\r\n"
    "        10       0.0       0.0\r\n"
    "        20    1000.0       0.0\r\n"
    "        30    1000.0     500.0\r\n"
    "        40       0.0     500.0\r\n"
    "         1    1    2    3    4    2\r\n";

TEST_F(PictureMesh, RegionMeshStoresNodesByTheirPlaceInTheFile) {
  resultfiles::WriteTextFile(Base() + ".cm", kRegionMesh);
  data.DataFileName = "kept.dat";
  ASSERT_TRUE(Read("CPMStressColor"));
  EXPECT_EQ(data.LiftCount, 2);
  EXPECT_EQ(data.StressStepCount, 12);
  EXPECT_EQ(data.StressLiftSteps(2), 7);
  EXPECT_EQ(data.NodeCount, 4);
  EXPECT_EQ(data.ElementCount, 1);
  EXPECT_EQ(data.NodeCoordinate(2, 1), 1000.0);
  EXPECT_EQ(data.ElementLiftNo(1), 2);
  EXPECT_EQ(data.PicCornerX(1, 3), 1000.0);
  EXPECT_EQ(data.PicCornerY(1, 3), 500.0);
  EXPECT_EQ(data.PicCornerX(1, 5), data.PicCornerX(1, 1));
  EXPECT_EQ(view.PicFirstElement, 1);
  EXPECT_EQ(view.PicLastElement, 1);
  EXPECT_EQ(data.DataFileName, "kept.dat");
  EXPECT_TRUE(data.MeshLoaded);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(PictureMesh, ThermalDeckLeavesItsLastStage) {
  // Three lifts of a 2 x 1 strip each, stacked: stage k holds lifts 1..k.
  heattest::DeckModel deck;
  deck.liftCount = 3;
  std::vector<int> top;
  for (int j = 1; j <= 3; ++j) {
    const heattest::Grid g =
        heattest::AddGrid(deck, 0, (j - 1) * 500.0, 1000, 500, 2, 1, j, 20, j == 1 ? nullptr : &top);
    top = {g.Node(0, 1), g.Node(1, 1), g.Node(2, 1)};
  }
  deck.edges.resize(3);
  resultfiles::WriteTextFile(Base() + ".dat", heattest::DeckText(deck));
  ASSERT_TRUE(Read("FEMThermalColor"));
  EXPECT_EQ(data.DataFileName, Base() + ".dat");
  EXPECT_EQ(data.LiftCount, 3);
  EXPECT_EQ(data.NodeCount, 12);
  EXPECT_EQ(data.ElementCount, 6);
  EXPECT_EQ(data.StageElementCount, 6);
  EXPECT_EQ(view.PicLastElement, 6);
  for (int e = 1; e <= 6; ++e) EXPECT_EQ(data.ElementLiftNo(e), (e + 1) / 2) << e;
  EXPECT_EQ(data.PicCornerY(6, 3), 1500.0);
  EXPECT_EQ(data.ElementProperty(1, 1), 2.7);
}

TEST_F(PictureMesh, StressModelKeepsTheCountsAndRangesItsLastStage) {
  resultfiles::WriteTextFile(Base() + ".sdt",
                             "2\r\n"
                             "4 1 1 4 2\r\n2 2 4 2 0 0\r\n"
                             "1 0 0\r\n2 100 0\r\n3 100 50\r\n4 0 50\r\n"
                             "1 1 2 3 4 1 1 25000 0.2 0 0 0 0 0 0\r\n"
                             "1 1 1\r\n"
                             "6 2 2 4 2\r\n2 2 4 2 0 0\r\n"
                             "1 0 0\r\n2 100 0\r\n3 100 50\r\n4 0 50\r\n5 200 0\r\n6 200 50\r\n"
                             "1 1 2 3 4 1 1 25000 0.2 0 0 0 0 0 0\r\n"
                             "2 2 5 6 3 2 3 28000 0.2 0 0 0 0 0 0\r\n"
                             "1 1 1\r\n5 0 1\r\n");
  data.NodeCount = 77;
  data.ElementCount = 88;
  ASSERT_TRUE(Read("FEMStressColor"));
  EXPECT_EQ(data.NodeCount, 77);
  EXPECT_EQ(data.ElementCount, 88);
  EXPECT_EQ(data.StageElementCount, 2);
  EXPECT_EQ(view.PicLastElement, 2);
  EXPECT_EQ(data.ElementDofCount, 8);
  EXPECT_EQ(data.ElementMaterial(2), 3);
  EXPECT_EQ(data.ElementProperty(2, 1), 28000);
  EXPECT_EQ(data.SupportedNodes(2), 5);
  EXPECT_EQ(data.SupportRestraint(2, 2), 1);
  EXPECT_EQ(data.PicCornerX(2, 2), 200);
  EXPECT_EQ(data.PicShapeValue.UBound(), 8);
}

TEST_F(PictureMesh, ModesWithoutAMeshFileReadNothing) {
  resultfiles::WriteTextFile(Base() + ".cm", kRegionMesh);
  view.PicLastElement = 9;
  for (const char* mode : {"FEMStressMesh", "SurfaceCrackIndex", "cpmStressMesh", ""}) {
    EXPECT_TRUE(Read(mode));
    EXPECT_FALSE(data.MeshLoaded) << mode;
    EXPECT_EQ(view.PicLastElement, 9);
    EXPECT_TRUE(data.DataFileName.empty());
  }
}

TEST_F(PictureMesh, FailuresShowTheErrorNumberBoxAndNameTheFile) {
  // A missing deck: the platform's own text, the file name already taken.
  view.PicLastElement = 9;
  EXPECT_FALSE(Read("FEMThermalMesh"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Error Number =  53\rファイルが見つかりません。");
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(ui->messages[0].title, "");
  EXPECT_EQ(data.DataFileName, Base() + ".dat");
  EXPECT_EQ(view.PicLastElement, 9);
  EXPECT_FALSE(ui->busyCursor);

  // Counts beyond the capacities are refused before anything is sized.
  const struct {
    const char* ext;
    const char* mode;
    const char* text;
    const char* what;
  } bad[] = {
      {".dat", "FEMThermalMesh", "1\r\n30000 10 4 1 3 9 2\r\n0 0 0\r\n", "節点数 30000"},
      {".cm", "SurfaceMesh", "1 3\r\n3\r\n4 -2\r\n", "要素数 -2"},
      {".cm", "SurfaceMesh", "25 3\r\n", "リフト数 25"},
      {".sdt", "FEMCrackIndex", "1\r\n4 1 1 4 2\r\n5000 2 4 2 0 0\r\n", "材料定数の数 5000"},
      // an element corner naming a node beyond the nodes read
      {".cm", "SurfaceMesh", "1 1\r\n1\r\n2 1\r\n1 0 0\r\n2 5 5\r\n1 1 2 9 1 1\r\n", "節点番号 9"},
  };
  for (const auto& b : bad) {
    ui->messages.clear();
    data = PictureData{};
    resultfiles::WriteTextFile(Base() + b.ext, b.text);
    EXPECT_FALSE(Read(b.mode)) << b.text;
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_THAT(ui->messages[0].text, HasSubstr("Error Number =  9\r"));
    EXPECT_THAT(ui->messages[0].text, HasSubstr(b.what));
    EXPECT_THAT(ui->messages[0].text, HasSubstr(Base() + b.ext));
    EXPECT_FALSE(data.MeshLoaded);
    EXPECT_LE(data.NodeCoordinate.UBound1(), pictures::kMaxPictureNodes);
  }
  // A short file: input past the end, with the line where it stopped.
  ui->messages.clear();
  resultfiles::WriteTextFile(Base() + ".cm", "1 1\r\n1\r\n4 1\r\n1 0 0\r\n2 5 0\r\n");
  EXPECT_FALSE(Read("SurfaceMesh"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_THAT(ui->messages[0].text, HasSubstr("Error Number =  62\r"));
  EXPECT_THAT(ui->messages[0].text, HasSubstr("節点の記録"));
}

// ---- the mesh picture

class MeshPicture : public PictureMesh {
 protected:
  DrawList out;
  PictureDrawOptions options;
};

TEST_F(MeshPicture, NumbersAtTheCornerMeanAndOnTheNodes) {
  // Element 7 is the unit at the origin; elements 1..6 lie to its right.
  std::vector<std::pair<double, double>> nodes;
  for (int i = 0; i <= 7; ++i) nodes.push_back({1000.0 * i, 0});
  for (int i = 0; i <= 7; ++i) nodes.push_back({1000.0 * i, 500});
  std::vector<picturetest::MeshElement> elements;
  for (int e = 1; e <= 6; ++e) elements.push_back({e + 1, e + 2, e + 10, e + 9, 1});
  elements.push_back({1, 2, 10, 9, 1});
  data = picturetest::MeshData(nodes, elements);
  view.PicFirstElement = 1;
  view.PicLastElement = 7;
  options.plotElementNo = options.plotNodalNo = true;
  ASSERT_TRUE(pictures::DrawPictureMesh(out, data, view, options));
  const auto texts = OfKind(out, DrawCommand::Kind::Text);
  ASSERT_EQ(texts.size(), 7u * 5);
  const DrawCommand& seven = texts[6 * 5];
  EXPECT_EQ(seven.text, "7");
  EXPECT_EQ(seven.x1, 500);
  EXPECT_EQ(seven.y1, 250);
  EXPECT_EQ(seven.anchor, editors::TextAnchor::Center);
  EXPECT_EQ(seven.color, model::PaletteColor(1));
  EXPECT_FALSE(seven.opaque);
  const std::pair<double, double> corner[] = {{0, 0}, {1000, 0}, {1000, 500}, {0, 500}};
  const char* names[] = {"1", "2", "10", "9"};
  for (int k = 0; k < 4; ++k) {
    const DrawCommand& n = texts[6 * 5 + 1 + k];
    EXPECT_EQ(n.text, names[k]);
    EXPECT_EQ(n.x1, corner[k].first);
    EXPECT_EQ(n.y1, corner[k].second);
    EXPECT_TRUE(n.opaque);
    EXPECT_EQ(n.color, model::PaletteColor(3));
  }
  EXPECT_EQ(OfKind(out, DrawCommand::Kind::Line).size(), 7u * 4);
}

TEST_F(MeshPicture, WideMeshScaleAndTheRunningExtent) {
  data = picturetest::RowMesh(3, 0, 0, 1000, 1000);
  view.PicFirstElement = 1;
  view.PicLastElement = 3;
  ASSERT_TRUE(pictures::DrawPictureMesh(out, data, view, options));
  EXPECT_EQ(view.PicSize, 3000);
  EXPECT_FLOAT_EQ(out.Scale()->width, 3900);
  EXPECT_FLOAT_EQ(out.Scale()->height, -3600);
  EXPECT_FLOAT_EQ(out.Scale()->top, 1300);
  EXPECT_FLOAT_EQ(out.Scale()->left, -300);
  EXPECT_EQ(out.Background(), model::PaletteColor(-1));

  // A range past the loaded elements draws those that exist; an empty range draws none
  // and keeps the extent.
  view.PicLastElement = 500;
  ASSERT_TRUE(pictures::DrawPictureMesh(out, data, view, options));
  EXPECT_EQ(OfKind(out, DrawCommand::Kind::Line).size(), 12u);
  view.PicFirstElement = 3;
  view.PicLastElement = 2;
  ASSERT_TRUE(pictures::DrawPictureMesh(out, data, view, options));
  EXPECT_TRUE(OfKind(out, DrawCommand::Kind::Line).empty());
  EXPECT_EQ(view.PicSize, 3000);
}

TEST_F(MeshPicture, ZeroExtentMessages) {
  options.caption = "ＦＥＭ温度解析（要素分割図）";
  // Every corner on x = 0: the X message; on y = 0 with some width: the Y message.
  data = picturetest::MeshData({{0, 0}, {0, 0}, {0, 100}, {0, 100}}, {{1, 2, 3, 4, 1}});
  view.PicFirstElement = view.PicLastElement = 1;
  EXPECT_FALSE(pictures::DrawPictureMesh(out, data, view, options));
  PictureView fresh;
  fresh.PicFirstElement = fresh.PicLastElement = 1;
  data = picturetest::MeshData({{0, 0}, {100, 0}, {100, 0}, {0, 0}}, {{1, 2, 3, 4, 1}});
  EXPECT_FALSE(pictures::DrawPictureMesh(out, data, fresh, options));
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[0].text, "節点のＸ座標の値が不正です");
  EXPECT_EQ(ui->messages[1].text, "節点のＹ座標の値が不正です");
  EXPECT_EQ(ui->messages[1].title, options.caption);
  EXPECT_TRUE(out.Commands().empty());
}

}  // namespace
