#include "Engine/foundation/MathUtils.h"

#include "Engine/foundation/CRuntime.h"

#include <cmath>

namespace {

constexpr int DegreeTableSize = 450;

// sin(d degrees) for d = 0 .. 449, rounded to six decimals; the cosine of d is entry d + 90.
const float* DegreeTable()
{
    static const struct Table {
        float sine[DegreeTableSize];
        Table()
        {
            const double pi = 3.14159265358979323846;
            for (int d = 0; d < DegreeTableSize; ++d)
                sine[d] = static_cast<float>(std::round(std::sin(d * pi / 180.0) * 1e6) / 1e6) + 0.0f;
        }
    } table;
    return table.sine;
}

}  // namespace

float Round(float x)
{
    // The half is added in double, so values just below .5 stay below.
    double shifted = x >= 0 ? static_cast<double>(x) + 0.5 : static_cast<double>(x) - 0.5;
    return static_cast<float>(std::trunc(shifted));
}

void SinCosDeg(int degrees, float& sine, float& cosine)
{
    long long angle = degrees;
    if (angle > 359)
        angle %= 360;
    else if (angle < 0)
        angle = (360 - (-angle % 360)) % 360;
    const float* table = DegreeTable();
    sine = table[angle];
    cosine = table[angle + 90];
}

int WholeDegrees(float degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    // fmod keeps the sign, so the truncation toward zero agrees with the unreduced one.
    return static_cast<int>(std::fmod(degrees, 360.0f));
}

float Random()
{
    return static_cast<float>(crt::rand()) / 32768.0f;
}

int RandomInt(int n)
{
    if (n < 1)
        return 0;
    int value = static_cast<int>(std::floor(Random() * static_cast<float>(n)));
    // Float rounding of the product could reach n itself for very large n.
    return value < n ? value : n - 1;
}

float RandomFloat(float a, float b)
{
    return a + Random() * (b - a);
}

float RandomSigned()
{
    return Random() * 2.0f - 1.0f;
}
