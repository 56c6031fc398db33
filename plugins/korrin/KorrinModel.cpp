// The shipped build of the model: the one the plug-in runs.
#include "KorrinModelSteps.h"

template class BasicKorrinModel<korrin::ShippedArith>;
