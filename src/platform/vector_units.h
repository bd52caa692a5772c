#pragma once
// The processor's vector units for which the engines' hot loops are compiled, and the
// choice among them. Each such loop is written once, as a body templated on the unit, and
// compiled once per unit; a call runs the body of the active unit. Every body performs the
// plain code's operations in the plain code's order (the engines allow no fused
// multiply-adds), so each gives the same bits; which one runs changes only the time.
//
// The active unit is the widest the processor has; a test or a benchmark may choose a
// narrower one, to run and compare every body on one machine.
#include <utility>

// The x86 bodies are built where the compiler can target them; any other processor builds
// the baseline alone.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VARDELO_X86_UNITS 1
#define VARDELO_TARGET_AVX2 __attribute__((target("avx2")))
#define VARDELO_TARGET_AVX512 __attribute__((target("avx512f")))
#else
#define VARDELO_X86_UNITS 0
#endif

namespace platform {

enum class VectorUnit { Baseline, Avx2, Avx512 };
inline constexpr VectorUnit kVectorUnits[] = {VectorUnit::Baseline, VectorUnit::Avx2, VectorUnit::Avx512};

// "Baseline", "Avx2", "Avx512".
const char* VectorUnitName(VectorUnit unit);
// Whether the processor (and the build) can run the unit's bodies: always for Baseline.
bool ProcessorHas(VectorUnit unit);
// The widest unit the processor has.
VectorUnit BestVectorUnit();
// The unit whose bodies the engines run: BestVectorUnit() unless UseVectorUnit chose another.
VectorUnit ActiveVectorUnit();
// Makes unit the active one; false, changing nothing, for a unit the processor lacks.
// Meant for tests and benchmarks, between runs: a run reads the active unit as it goes.
bool UseVectorUnit(VectorUnit unit);

// Body::Run<unit>(args...) compiled for each unit's instructions. Body is a class with a
// static member template Run<VectorUnit>, marked always_inline so that the whole of it is
// compiled inside each unit's function.
//
// A body is compiled with the options of the function it is inlined into, so these
// functions forbid fused multiply-adds themselves, whatever the flags of the file that
// uses them: a body keeps the bits its own file asks for. (Clang settles contraction where
// an expression is written, so only GCC needs this.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("fp-contract=off")
#endif
namespace unit_bodies {
template <class Body, class... Args>
decltype(auto) Baseline(Args&&... args) {
  return Body::template Run<VectorUnit::Baseline>(std::forward<Args>(args)...);
}
#if VARDELO_X86_UNITS
template <class Body, class... Args>
VARDELO_TARGET_AVX2 decltype(auto) Avx2(Args&&... args) {
  return Body::template Run<VectorUnit::Avx2>(std::forward<Args>(args)...);
}
template <class Body, class... Args>
VARDELO_TARGET_AVX512 decltype(auto) Avx512(Args&&... args) {
  return Body::template Run<VectorUnit::Avx512>(std::forward<Args>(args)...);
}
#endif
}  // namespace unit_bodies

// The body of one unit (a body calling another body of its own unit goes through this).
template <VectorUnit unit, class Body, class... Args>
decltype(auto) RunBody(Args&&... args) {
#if VARDELO_X86_UNITS
  if constexpr (unit == VectorUnit::Avx512)
    return unit_bodies::Avx512<Body>(std::forward<Args>(args)...);
  else if constexpr (unit == VectorUnit::Avx2)
    return unit_bodies::Avx2<Body>(std::forward<Args>(args)...);
  else
#endif
    return unit_bodies::Baseline<Body>(std::forward<Args>(args)...);
}

// The body of the active unit.
template <class Body, class... Args>
decltype(auto) RunOnActiveUnit(Args&&... args) {
  switch (ActiveVectorUnit()) {
    case VectorUnit::Avx512: return RunBody<VectorUnit::Avx512, Body>(std::forward<Args>(args)...);
    case VectorUnit::Avx2: return RunBody<VectorUnit::Avx2, Body>(std::forward<Args>(args)...);
    default: return RunBody<VectorUnit::Baseline, Body>(std::forward<Args>(args)...);
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif

}  // namespace platform
