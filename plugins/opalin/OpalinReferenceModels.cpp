// The leveler's steps in plain float and in double: the witness and the yardstick that tests and
// benchmarks hold the shipped build against. Never linked into the plug-in.
#include "OpalinModelSteps.h"

template class BasicOpalinModel<qx::opalin::PlainArithmetic>;
template class BasicOpalinModel<qx::opalin::ExactArithmetic>;
