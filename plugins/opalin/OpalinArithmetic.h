#pragma once

/** The number kinds the leveler's steps are built in. The steps themselves are written once
    (OpalinModelSteps.h); each kind says what type they compute in and whether the quick forms
    of the arithmetic are taken.

    The quick forms give other roundings, never larger ones, and take fewer steps on the serial
    detector chain: divisions by values that stay fixed over a call become products with a
    reciprocal taken once; powers and tangents of slowly moving states come from short series about
    a kept base (OpalinMath.h); the filters take each new value last; and the output stage's two
    powers come from short polynomials over a whole span of samples, several samples at a time. */
namespace qx::opalin
{
/** What the plug-in runs: float samples, the state and the serial detector chain in double (no
    slower there, and it keeps the slow filters from gathering float rounding), with the quick forms;
    the output stage's soft clip in float, several samples at a time. */
struct ShippedArithmetic
{
    using Real = double;
    using Sample = float;
    static constexpr bool quick = true;
};

/** The steps as written, in float: library functions and true divisions. The witness that the
    shipped arithmetic is held against; the plug-in never runs it. */
struct PlainArithmetic
{
    using Real = float;
    using Sample = float;
    static constexpr bool quick = false;
};

/** The same steps in double: the yardstick both float builds are measured against. */
struct ExactArithmetic
{
    using Real = double;
    using Sample = double;
    static constexpr bool quick = false;
};
} // namespace qx::opalin
