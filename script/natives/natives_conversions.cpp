// Conversions between the kinds of script values, and ints written in binary or hexadecimal.
#include "script/natives/native_arguments.h"
#include "script/natives/native_library.h"

#include <cstdint>
#include <string>

namespace {

// Passes one script argument through the thread's getter of the wanted kind and back through the
// matching return setter, so Int, Float and String leave the conversion to the thread. Bin and Hex
// read an int and let Digits write it at a fixed width.
std::string Digits(int32_t value, int bitsPerDigit, int count)
{
    static constexpr char Alphabet[] = "0123456789ABCDEF";
    // Unsigned bits make the right shift bring in zeros, so a negative int shows its two's
    // complement pattern: -1 in hex is FFFFFFFF.
    const auto bits = static_cast<uint32_t>(value);
    std::string text(count, '0');
    // Fills from the right, lowest digit first; the shift must stay below 32.
    for (int i = 0; i < count; ++i)
        text[count - 1 - i] = Alphabet[(bits >> (i * bitsPerDigit)) & ((1u << bitsPerDigit) - 1)];
    return text;
}

void sf_Int(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(thread.GetParameterInteger(0));
}

void sf_Float(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueFloat(thread.GetParameterFloat(0));
}

void sf_String(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(thread.GetParameterString(0));
}

void sf_Bin(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(Digits(thread.GetParameterInteger(0), 1, 32));
}

void sf_Hex(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // Eight digits of four bits keep leading zeros: 255 gives 000000FF.
    thread.SetReturnValueString(Digits(thread.GetParameterInteger(0), 4, 8));
}

}  // namespace

void RegisterConversionNatives()
{
    RegisterNatives({
        {"Int", sf_Int},
        {"Float", sf_Float},
        {"String", sf_String},
        {"Bin", sf_Bin},
        {"Hex", sf_Hex},
    });
}
