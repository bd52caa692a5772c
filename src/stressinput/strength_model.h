#pragma once
// Strength development of the stress methods' concrete by age:
//   fc'(t) = t / (a + b t) x fc'ck,  ft(t) = c fc'(t)^d,  E(t) = phi(t) e fc'(t)^f,
// t the age in days of the element's lift, a..f the element's StrengthCoefficient,
// fc'ck its design strength (ElementProperty column 1), phi the Young's-modulus correction
// for young concrete (YoungAgeFactor, days 1..7, linear between whole days).
#include <cstdint>

namespace stressinput {

// The region step at which lift L is placed: 0 for lift 1, 1 + the steps of the lifts
// below (StressLiftSteps) for the others. Its age is 0 there.
int16_t LiftPlacingStep(int lift);

// The age in days of element e at region step s: (StepHours(s) - StepHours(P)) / 24 with
// P the placing step of the element's lift (StepHours(0) = 0 for lift 1). Negative before
// the lift is placed.
double ElementAge(int e, int s);

// The age in days of the FEM chain's new concrete at step s of the step table, counted from
// the placing of StressMaterialLift: StepHours(s) / 24 for lift 1, (StepHours(s) -
// StepHours(P)) / 24 for a later lift placed at step P. A step at or before P takes the age
// of step P + 1, the youngest the lift reaches, since the new concrete's elements are there
// from the first step. Raises failure 9 when P + 1 lies outside the step table, and 5 when
// the lift gets no older after its placing.
double NewConcreteAge(int s);

// phi at an age in days: YoungAgeFactor(1) up to 1 day, (7) beyond 7 days, linear between
// whole days, each day belonging to the interval below it.
double YoungFactor(double ageDays);

// The three values of element e at region step s (0 before and at the placing step).
// Raise failure 11 (division by zero) when a + b t is 0, and 9 for an index outside the
// model's arrays.
double CalcCompressive(int e, int s);
double CalcTensile(int e, int s);
double CalcYoung(int e, int s);

}  // namespace stressinput
