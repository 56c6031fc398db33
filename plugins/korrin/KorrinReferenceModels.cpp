// The plain float and the exact double builds of the model, which the tests and the benchmark
// measure the shipped build by. The plug-in links neither.
#include "KorrinModelSteps.h"

template class BasicKorrinModel<korrin::PlainArith>;
template class BasicKorrinModel<korrin::ExactArith>;
