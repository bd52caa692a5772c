#include "editors/block_files.h"

#include "model/attribute_files.h"

#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"

namespace editors {
namespace {

std::string ProjectFile(const char* extension) { return model::Model().BasePath + extension; }

}  // namespace

void WriteBlockCount() {
  resultfiles::TextWriter w(ProjectFile(kBlockCountExtension));
  w.PutLine(platform::PlainNumber(static_cast<int>(model::Model().MeshBlockCount)));
  w.Close();
}

void ReadBlockCount() {
  platform::TextReader r(ProjectFile(kBlockCountExtension));
  const int16_t count = r.ReadInt16();
  // The count sizes the corner and division tables: a damaged file must not ask for more
  // blocks than the model holds.
  if (count < 0 || count > model::Model().MaxBlocks) platform::Raise(platform::kErrSubscript);
  model::Model().MeshBlockCount = count;
}

std::string BlockCountRefusal(int count) {
  if (count >= 1 && count <= kMaxSectionBlocks) return {};
  return "矩形領域の数は１から１０までの整数で入力してください。";
}

void AllocateBlockCorners() {
  model::ThermalMesh& m = model::Model();
  m.BlockCornerPoint.ReDim(m.MeshBlockCount, 4, 2);
}

void WriteBlockCorners() {
  const model::ThermalMesh& m = model::Model();
  resultfiles::TextWriter w(ProjectFile(kBlockCornersExtension));
  w.PutLine(platform::PlainNumber(static_cast<int>(m.MeshBlockCount)));
  for (int b = 1; b <= m.MeshBlockCount; ++b) {
    for (int c = 1; c <= 4; ++c) {
      w.Put(platform::PlainNumber(m.BlockCornerPoint(b, c, 1)));
      w.Zone();
      w.PutLine(platform::PlainNumber(m.BlockCornerPoint(b, c, 2)));
    }
  }
  w.Close();
}

void ReadBlockCornersIfCountMatches(const std::function<void(int, int, int, double)>& shown) {
  model::ThermalMesh& m = model::Model();
  platform::TextReader r(ProjectFile(kBlockCornersExtension));
  const double stored = r.ReadDouble();
  if (stored != m.MeshBlockCount) return;
  for (int b = 1; b <= m.MeshBlockCount; ++b)
    for (int c = 1; c <= 4; ++c)
      for (int a = 1; a <= 2; ++a) {
        const double v = r.ReadDouble();
        m.BlockCornerPoint(b, c, a) = v;
        if (shown) shown(b, c, a, v);
      }
}

std::vector<int> BlocksWithoutData() {
  const model::ThermalMesh& m = model::Model();
  std::vector<int> empty;
  for (int b = 1; b <= m.MeshBlockCount; ++b) {
    if (b > m.BlockCornerPoint.UBound1()) {  // no room was made for it: nothing entered
      empty.push_back(b);
      continue;
    }
    int zeroX = 0, zeroY = 0;
    for (int c = 1; c <= 4; ++c) {
      if (m.BlockCornerPoint(b, c, 1) == 0) ++zeroX;
      if (m.BlockCornerPoint(b, c, 2) == 0) ++zeroY;
    }
    if (zeroX == 4 && zeroY == 4) empty.push_back(b);
  }
  return empty;
}

void AllocateDivisionTables() {
  model::ThermalMesh& m = model::Model();
  m.DivisionCount.ReDim(m.MeshBlockCount, 2);
  m.DivisionPointA.ReDim(m.MeshBlockCount, 100, 2);
  m.DivisionPointB.ReDim(m.MeshBlockCount, 100, 2);
}

void WriteBlockDivisions() {
  const model::ThermalMesh& m = model::Model();
  resultfiles::TextWriter w(ProjectFile(kBlockDivisionsExtension));
  w.PutLine(platform::PlainNumber(static_cast<int>(m.MeshBlockCount)));
  for (int b = 1; b <= m.MeshBlockCount; ++b)
    for (int d = 1; d <= 2; ++d) {
      const int n = m.DivisionCount(b, d);
      w.PutLine(platform::PlainNumber(n));
      for (int k = 1; k <= n + 1; ++k) {
        w.PutLine(platform::PlainNumber(m.DivisionPointA(b, k, d)));
        w.PutLine(platform::PlainNumber(m.DivisionPointB(b, k, d)));
      }
    }
  w.Close();
}

void ReadBlockDivisions() {
  model::ThermalMesh& m = model::Model();
  m.WorkFileName = ProjectFile(kBlockDivisionsExtension);
  model::ReadBlockDivisions(m.WorkFileName);
}

}  // namespace editors
