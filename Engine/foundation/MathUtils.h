#pragma once
// Scalar helpers, the whole-degree sine table and the random numbers every choice of the
// engine and the game draws from (crt::rand, seeded once at start-up).

inline int Min(int a, int b) { return a < b ? a : b; }
inline int Max(int a, int b) { return a > b ? a : b; }
inline float MinFloat(float a, float b) { return a < b ? a : b; }
inline float MaxFloat(float a, float b) { return a > b ? a : b; }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float ClampFloat(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// A sum or product computed wide, brought back into the int range at its nearer end.
inline int SaturateToInt(long long v)
{
    constexpr long long lo = -2147483647LL - 1, hi = 2147483647LL;
    return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
}
inline float DegToRad(float degrees) { return degrees * 0.017453292f; }

// Half away from zero: 2.5 gives 3, -2.5 gives -3.
float Round(float x);

// Sine and cosine of a whole angle in degrees, any value, from the 450-entry table.
void SinCosDeg(int degrees, float& sine, float& cosine);
// A float angle in degrees as the whole degree the table looks up: reduced modulo 360 first, so
// that a clock that has run for hours never leaves the int range; not a number gives 0.
int WholeDegrees(float degrees);

// 0 <= r < 1.
float Random();
// 0 .. n-1; 0 without drawing when n < 1.
int RandomInt(int n);
float RandomFloat(float a, float b);
// -1 <= r < 1.
float RandomSigned();
