#include "editors/block_files.h"

#include <gtest/gtest.h>

#include "editors/section_fixture.h"
#include "model/attribute_files.h"
#include "model/model.h"
#include "platform/errors.h"
#include "resultfiles/folder_names.h"
#include "support/test_support.h"

namespace editors {
namespace {

using editorstest::Rect;
using editorstest::SetBlocks;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

class BlockFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editorstest::FreshModel();
    model::Model().BasePath = dir.file("wall");
  }
  std::string File(const char* ext) const { return dir.file(std::string("wall") + ext); }
  // Reads the divisions, returning the failure number (0 when none).
  int ReadDivisions() {
    try {
      ReadBlockDivisions();
    } catch (const platform::PlatformError& e) {
      return e.number();
    }
    return 0;
  }
  testsupport::TempDir dir;
};

TEST_F(BlockFilesTest, BlockCountIsOnePlainNumber) {
  model::Model().MeshBlockCount = 3;
  WriteBlockCount();
  EXPECT_EQ(ReadBytes(File(".wk1")), " 3 \r\n");
  model::Model().MeshBlockCount = 0;
  ReadBlockCount();
  EXPECT_EQ(model::Model().MeshBlockCount, 3);

  // The count sizes the block tables: a damaged file asks for no more than the model holds.
  for (const char* text : {"-1\r\n", "21\r\n", "32767\r\n"}) {
    WriteBytes(File(".wk1"), text);
    try {
      ReadBlockCount();
      ADD_FAILURE() << text;
    } catch (const platform::PlatformError& e) {
      EXPECT_EQ(e.number(), platform::kErrSubscript) << text;
    }
    EXPECT_EQ(model::Model().MeshBlockCount, 3) << text;
  }
  WriteBytes(File(".wk1"), "20\r\n");
  ReadBlockCount();
  EXPECT_EQ(model::Model().MeshBlockCount, 20);
}

TEST_F(BlockFilesTest, BlockCornersHoldXAndYInTwoPrintZones) {
  SetBlocks({Rect(0, 0, 1000, 500), Rect(1000, 0, 2000, 500)});
  WriteBlockCorners();
  EXPECT_EQ(ReadBytes(File(".wk2")),
            " 2 \r\n"
            " 0             0 \r\n"
            " 1000          0 \r\n"
            " 1000          500 \r\n"
            " 0             500 \r\n"
            " 1000          0 \r\n"
            " 2000          0 \r\n"
            " 2000          500 \r\n"
            " 1000          500 \r\n");

  // the main window's loaders take the stored count
  model::Model().MeshBlockCount = 7;
  model::Model().BlockCornerPoint.Erase();
  model::ReadBlockCorners(File(".wk2"));
  EXPECT_EQ(model::Model().MeshBlockCount, 2);
  EXPECT_EQ(model::Model().BlockCornerPoint(2, 3, 1), 2000);
  EXPECT_EQ(model::Model().BlockCornerPoint(2, 4, 2), 500);
}

TEST_F(BlockFilesTest, CornerDialogReadsOnlyAMatchingCount) {
  WriteBytes(File(".wk2"), " 2 \r\n 0  0\r\n 10  0\r\n 10  5\r\n 0  5\r\n 10  0\r\n 20  0\r\n 20 5\r\n 10 5\r\n");
  model::ThermalMesh& m = model::Model();
  std::vector<std::string> shown;
  auto show = [&](int b, int c, int a, double v) {
    shown.push_back(std::to_string(b) + std::to_string(c) + std::to_string(a) + "=" + std::to_string(int(v)));
  };

  m.MeshBlockCount = 3;
  AllocateBlockCorners();
  ReadBlockCornersIfCountMatches(show);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(m.BlockCornerPoint(2, 2, 1), 0);

  m.MeshBlockCount = 2;
  AllocateBlockCorners();
  ReadBlockCornersIfCountMatches(show);
  ASSERT_EQ(shown.size(), 16u);
  EXPECT_EQ(shown[0], "111=0");
  EXPECT_EQ(shown[2], "121=10");
  EXPECT_EQ(shown[15], "242=5");
  EXPECT_EQ(m.BlockCornerPoint(2, 2, 1), 20);
}

TEST_F(BlockFilesTest, EmptyBlocksAndRefusedCounts) {
  SetBlocks({Rect(0, 0, 1000, 500), Rect(0, 0, 0, 0), {editorstest::XY{0, 0}, {0, 0}, {0, 0}, {0, 7}}});
  EXPECT_EQ(BlocksWithoutData(), std::vector<int>{2});
  // a count raised after the corner table was made: the blocks beyond it hold nothing
  model::Model().MeshBlockCount = 5;
  EXPECT_EQ(BlocksWithoutData(), (std::vector<int>{2, 4, 5}));
  for (int n : {1, 5, 10}) EXPECT_EQ(BlockCountRefusal(n), "") << n;
  for (int n : {0, -1, 11, 12})
    EXPECT_EQ(BlockCountRefusal(n), "矩形領域の数は１から１０までの整数で入力してください。") << n;
}

TEST_F(BlockFilesTest, DivisionsOneValueALine) {
  SetBlocks({Rect(0, 0, 1000, 500)});
  model::ThermalMesh& m = model::Model();
  m.DivisionCount(1, 1) = 2;
  for (int k = 1; k <= 3; ++k) m.DivisionPointA(1, k, 1) = m.DivisionPointB(1, k, 1) = (k - 1) * 500;
  m.DivisionCount(1, 2) = 1;
  m.DivisionPointA(1, 2, 2) = m.DivisionPointB(1, 2, 2) = 500;
  WriteBlockDivisions();
  const std::string expected =
      " 1 \r\n"
      " 2 \r\n"
      " 0 \r\n 0 \r\n 500 \r\n 500 \r\n 1000 \r\n 1000 \r\n"
      " 1 \r\n"
      " 0 \r\n 0 \r\n 500 \r\n 500 \r\n";
  EXPECT_EQ(ReadBytes(File(".wk3")), expected);

  AllocateDivisionTables();
  EXPECT_EQ(ReadDivisions(), 0);
  EXPECT_EQ(m.DivisionCount(1, 1), 2);
  EXPECT_EQ(m.DivisionPointB(1, 3, 1), 1000);
  EXPECT_EQ(m.DivisionCount(1, 2), 1);
  EXPECT_EQ(m.DivisionPointA(1, 2, 2), 500);
  EXPECT_EQ(m.WorkFileName, File(".wk3"));

  // the model store's reader takes the same file
  m.DivisionCount.Erase();
  model::ReadBlockDivisions(File(".wk3"));
  EXPECT_EQ(m.DivisionCount(1, 1), 2);
  EXPECT_EQ(m.DivisionPointA(1, 2, 1), 500);
  EXPECT_EQ(m.DivisionPointB(1, 2, 2), 500);
}

TEST_F(BlockFilesTest, DivisionsReadByTheCurrentBlockCount) {
  model::ThermalMesh& m = model::Model();
  // written with three blocks (X of block 1 in one part, everything else undivided)
  WriteBytes(File(".wk3"),
             " 3 \r\n 1 \r\n 0 \r\n 0 \r\n 10 \r\n 10 \r\n 0 \r\n 0 \r\n 0 \r\n"
             " 0 \r\n 10 \r\n 10 \r\n 2 \r\n 0 \r\n 0 \r\n 3 \r\n 3 \r\n 6 \r\n 6 \r\n"
             " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
  SetBlocks({Rect(0, 0, 10, 6), Rect(10, 0, 20, 6)});
  EXPECT_EQ(ReadDivisions(), 0);
  EXPECT_EQ(m.DivisionCount(1, 1), 1);
  EXPECT_EQ(m.DivisionPointA(1, 2, 1), 10);
  EXPECT_EQ(m.DivisionCount(2, 2), 2);
  EXPECT_EQ(m.DivisionPointB(2, 3, 2), 6);

  // more blocks than the file holds: the extra ones stay undivided
  SetBlocks({Rect(0, 0, 10, 6), Rect(10, 0, 20, 6), Rect(20, 0, 30, 6), Rect(30, 0, 40, 6)});
  EXPECT_EQ(ReadDivisions(), platform::kErrPastEndOfFile);
  EXPECT_EQ(m.DivisionCount(2, 2), 2);
  EXPECT_EQ(m.DivisionCount(4, 1), 0);
}

TEST_F(BlockFilesTest, AShortOrDamagedDirectionLoadsUndivided) {
  model::ThermalMesh& m = model::Model();
  SetBlocks({Rect(0, 0, 10, 6)});
  // X in two parts, but only two of the three point pairs are there
  WriteBytes(File(".wk3"), " 1 \r\n 2 \r\n 0 \r\n 0 \r\n 5 \r\n 5 \r\n");
  EXPECT_EQ(ReadDivisions(), platform::kErrPastEndOfFile);
  EXPECT_EQ(m.DivisionCount(1, 1), 0);
  EXPECT_EQ(m.DivisionPointA(1, 2, 1), 0);

  // a count beyond the tables
  WriteBytes(File(".wk3"), " 1 \r\n 150 \r\n 0 \r\n 0 \r\n");
  EXPECT_EQ(ReadDivisions(), platform::kErrSubscript);
  EXPECT_EQ(m.DivisionCount(1, 1), 0);

  resultfiles::RemoveFile(File(".wk3"));
  EXPECT_EQ(ReadDivisions(), platform::kErrFileNotFound);
}

}  // namespace
}  // namespace editors
