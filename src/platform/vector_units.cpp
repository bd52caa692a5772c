#include "platform/vector_units.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<VectorUnit>& Active() {
  static std::atomic<VectorUnit> unit{BestVectorUnit()};
  return unit;
}

}  // namespace

const char* VectorUnitName(VectorUnit unit) {
  switch (unit) {
    case VectorUnit::Avx2: return "Avx2";
    case VectorUnit::Avx512: return "Avx512";
    default: return "Baseline";
  }
}

bool ProcessorHas(VectorUnit unit) {
#if VARDELO_X86_UNITS
  // The checks include the system's support for the wider registers.
  __builtin_cpu_init();
  switch (unit) {
    case VectorUnit::Avx512: return __builtin_cpu_supports("avx512f");
    case VectorUnit::Avx2: return __builtin_cpu_supports("avx2");
    default: return true;
  }
#else
  return unit == VectorUnit::Baseline;
#endif
}

VectorUnit BestVectorUnit() {
  static const VectorUnit best = ProcessorHas(VectorUnit::Avx512) ? VectorUnit::Avx512
                                 : ProcessorHas(VectorUnit::Avx2) ? VectorUnit::Avx2
                                                                  : VectorUnit::Baseline;
  return best;
}

VectorUnit ActiveVectorUnit() { return Active().load(std::memory_order_relaxed); }

bool UseVectorUnit(VectorUnit unit) {
  if (!ProcessorHas(unit)) return false;
  Active().store(unit, std::memory_order_relaxed);
  return true;
}

}  // namespace platform
