// Arithmetic and random numbers for scripts. Angles are in degrees, as everywhere in the game.
// Floor and Ceil give ints: beyond the int range they saturate, and a value that is not a
// number gives 0.
#include "platform/random.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_library.h"
#include "script/number_conversion.h"

#include <cmath>
#include <numbers>

namespace {

// Gives scripts the common maths functions and the game's random numbers. Most functions of one
// argument go through ReturnFloatOf, which checks the count, reads argument 0 and returns the
// result as a float; those with two arguments or an int result do these steps themselves. Angles
// going in pass through Radians, and angles coming out are multiplied by this constant, about
// 57.2958. Arguments outside a function's domain raise no error here.
constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

// Dividing by degrees per radian turns 180 into pi: 180 / 57.2958 is about 3.1416.
double Radians(double degrees) { return degrees / DegreesPerRadian; }

// The natives of one float argument and a float result.
template <class Function>
void ReturnFloatOf(TScriptThread& thread, Function function)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueFloat(function(thread.GetParameterFloat(0)));
}

void sf_Abs(TScriptThread& thread)
{
    // The result is a float even for a whole number: -3 gives 3.0.
    ReturnFloatOf(thread, [](double x) { return std::fabs(x); });
}

void sf_ACos(TScriptThread& thread)
{
    // An argument of 0 gives 1.5708 radians, times 57.2958 is 90 degrees. Outside -1 to 1
    // std::acos gives a value that is not a number, and so does std::asin below.
    ReturnFloatOf(thread, [](double x) { return std::acos(x) * DegreesPerRadian; });
}

void sf_ASin(TScriptThread& thread)
{
    ReturnFloatOf(thread, [](double x) { return std::asin(x) * DegreesPerRadian; });
}

void sf_ATan(TScriptThread& thread)
{
    // Covers only -90 to 90 degrees, because a single ratio cannot tell opposite directions apart;
    // sf_ATan2 can.
    ReturnFloatOf(thread, [](double x) { return std::atan(x) * DegreesPerRadian; });
}

void sf_Cos(TScriptThread& thread)
{
    ReturnFloatOf(thread, [](double x) { return std::cos(Radians(x)); });
}

void sf_Cosh(TScriptThread& thread)
{
    ReturnFloatOf(thread, [](double x) { return std::cosh(x); });
}

void sf_Exp(TScriptThread& thread)
{
    ReturnFloatOf(thread, [](double x) { return std::exp(x); });
}

void sf_Log(TScriptThread& thread)
{
    // The natural logarithm; std::log gives minus infinity for 0 and a value that is not a number
    // below 0.
    ReturnFloatOf(thread, [](double x) { return std::log(x); });
}

void sf_Log10(TScriptThread& thread)
{
    ReturnFloatOf(thread, [](double x) { return std::log10(x); });
}

void sf_Sin(TScriptThread& thread)
{
    ReturnFloatOf(thread, [](double x) { return std::sin(Radians(x)); });
}

void sf_Sinh(TScriptThread& thread)
{
    ReturnFloatOf(thread, [](double x) { return std::sinh(x); });
}

void sf_Sqr(TScriptThread& thread)
{
    // The square root, not the square: 9 gives 3.
    ReturnFloatOf(thread, [](double x) { return std::sqrt(x); });
}

void sf_Tan(TScriptThread& thread)
{
    // At 90 degrees the result is a very large number, not infinity, because a double cannot hold
    // pi / 2 exactly.
    ReturnFloatOf(thread, [](double x) { return std::tan(Radians(x)); });
}

void sf_Tanh(TScriptThread& thread)
{
    ReturnFloatOf(thread, [](double x) { return std::tanh(x); });
}

void sf_ATan2(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    // The first argument is y and the second x: (1, 0) gives 90 and (0, -1) gives 180. Swapping
    // them would mirror the angle.
    thread.SetReturnValueFloat(std::atan2(thread.GetParameterFloat(0), thread.GetParameterFloat(1)) * DegreesPerRadian);
}

void sf_Ceil(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // Rounds up before the conversion: -1.5 gives -1, where sf_Floor gives -2.
    thread.SetReturnValueInteger(FloatToScriptInt(std::ceil(thread.GetParameterFloat(0))));
}

void sf_Floor(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(FloatToScriptInt(std::floor(thread.GetParameterFloat(0))));
}

// On a tie the second argument is the result.
void sf_Min(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const double a = thread.GetParameterFloat(0);
    const double b = thread.GetParameterFloat(1);
    // A comparison with a value that is not a number is false, so the second argument also wins
    // then: such a value is returned as b but dropped as a.
    thread.SetReturnValueFloat(a < b ? a : b);
}

void sf_Max(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const double a = thread.GetParameterFloat(0);
    const double b = thread.GetParameterFloat(1);
    // Ties and values that are not numbers fall to the second argument, as in sf_Min.
    thread.SetReturnValueFloat(a > b ? a : b);
}

void sf_Rand(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    thread.SetReturnValueInteger(Rand(thread.GetParameterInteger(0), thread.GetParameterInteger(1)));
}

void sf_Rnd(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    thread.SetReturnValueFloat(Rnd(thread.GetParameterFloat(0), thread.GetParameterFloat(1)));
}

// Easily confused with sf_SeedRnd: this one takes no argument and returns an int, while the other
// takes an int and sets no result.
void sf_RndSeed(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueInteger(RndSeed());
}

void sf_SeedRnd(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    SeedRnd(thread.GetParameterInteger(0));
}

}  // namespace

void RegisterMathNatives()
{
    RegisterNatives({
        {"Abs", sf_Abs},
        {"ACos", sf_ACos},
        {"ASin", sf_ASin},
        {"ATan", sf_ATan},
        {"ATan2", sf_ATan2},
        {"Ceil", sf_Ceil},
        {"Cos", sf_Cos},
        {"Cosh", sf_Cosh},
        {"Exp", sf_Exp},
        {"Floor", sf_Floor},
        {"Log", sf_Log},
        {"Log10", sf_Log10},
        {"Sin", sf_Sin},
        {"Sinh", sf_Sinh},
        {"Sqr", sf_Sqr},
        {"Tan", sf_Tan},
        {"Tanh", sf_Tanh},
        {"Min", sf_Min},
        {"Max", sf_Max},
        {"Rand", sf_Rand},
        {"Rnd", sf_Rnd},
        {"RndSeed", sf_RndSeed},
        {"SeedRnd", sf_SeedRnd},
    });
}
