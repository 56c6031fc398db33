// The leveler as the plug-in runs it.
#include "OpalinModelSteps.h"

template class BasicOpalinModel<qx::opalin::ShippedArithmetic>;
