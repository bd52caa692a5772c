#pragma once
// The section's block files: the block count (".wk1"), the block corners (".wk2") and the
// block divisions (".wk3"), all printed plainly (CP932, CRLF), read free-format.
//
//   .wk1  the block count
//   .wk2  the block count, then per block its corners A, B, C, D: X, and Y at the next
//         print zone
//   .wk3  one value a line: the block count, then per block and direction (X, then Y) the
//         division count n and, for k = 1..n + 1, the point on the first edge and the
//         point on the opposite edge
#include <functional>
#include <string>
#include <vector>

namespace editors {

inline constexpr const char* kBlockCountExtension = ".wk1";
inline constexpr const char* kBlockCornersExtension = ".wk2";
inline constexpr const char* kBlockDivisionsExtension = ".wk3";

// The corner dialog has a tab for each of ten blocks.
inline constexpr int kMaxSectionBlocks = 10;
// The division tables hold points 1..100 per block and direction.
inline constexpr int kMaxDivisions = 99;

// ---- block count
void WriteBlockCount();  // MeshBlockCount into BasePath.wk1
void ReadBlockCount();   // its first value into MeshBlockCount; outside 0..MaxBlocks raises 9

// The message that refuses a block count outside 1..10; empty when the count is usable.
std::string BlockCountRefusal(int count);

// ---- block corners
// Re-creates BlockCornerPoint as (0..MeshBlockCount, 0..4, 0..2), all zero.
void AllocateBlockCorners();
void WriteBlockCorners();
// The corner dialog's load: reads the stored count and, only when it equals
// MeshBlockCount, the corners into BlockCornerPoint, handing each value to `shown` as it
// is read (block, corner, axis, value). A failure is raised after the values read so far.
// (The main window's loaders read the file with model::ReadBlockCorners.)
void ReadBlockCornersIfCountMatches(const std::function<void(int, int, int, double)>& shown);
// Blocks whose four corners are all at (0, 0): nothing was entered for them.
std::vector<int> BlocksWithoutData();

// ---- block divisions
// Re-creates DivisionCount (0..MeshBlockCount, 0..2) and the point tables
// (0..MeshBlockCount, 0..100, 0..2), all zero.
void AllocateDivisionTables();
void WriteBlockDivisions();
// Reads the divisions of blocks 1..MeshBlockCount (the stored count is skipped). A
// direction is taken only with all its points, so a short or damaged file leaves the
// directions it could not read whole undivided; the failure is raised afterwards.
void ReadBlockDivisions();

}  // namespace editors
