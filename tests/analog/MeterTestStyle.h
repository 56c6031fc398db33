#pragma once

#include "analog/PlateMeter.h"

namespace qx::test
{
// The meter the widget tests draw: a 200 x 100 face whose needle swings 45 degrees either side of a
// pivot below it. Each test adds the colours and lamps it looks at.
inline qx::analog::PlateMeter::Style meterTestGeometry()
{
    qx::analog::PlateMeter::Style s;
    s.area = {0.0f, 0.0f, 200.0f, 100.0f};
    s.pivot = {100.0f, 150.0f};
    s.needleLength = 120.0f;
    s.halfSweep = 45.0f;
    s.needleTail = 60.0f;
    return s;
}
} // namespace qx::test
