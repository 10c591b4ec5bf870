/*
 * Converts a TSystemparameter to and from the SYSTEM, Color and Adders sections of an INI file.
 * Integer keys come from one table of member pointers that both readCfg and writeCfg walk, so both
 * read and write those keys in the same order. readCfg repairs values out of range and then
 * applies the unit selection rule. writeCfg reports which text values the INI file refused.
 */
#include "core/document/CfgFile.h"

#include <string>

namespace led {
namespace {

constexpr const char* System = "SYSTEM";
constexpr const char* Colour = "Color";
constexpr const char* Adders = "Adders";

constexpr const char* colourKeys[ColourButtonCount] = {
    "ForeBlack", "ForeRed", "ForeYellow", "ForeGreen",
    "BackBlack", "BackRed", "BackYellow", "BackGreen",
};

// A member pointer lets one loop read and write each int field; `def` is used when the key is
// missing.
struct IntKey
{
    const char* key;
    int TSystemparameter::*field;
    int def;
};

// [SYSTEM] keys before the unit selection, in file order.
const IntKey systemKeys[] = {
    {"COMPORT", &TSystemparameter::port, 1},
    {"COLORSET", &TSystemparameter::colorSet, 0},
    {"SETWORD", &TSystemparameter::signWidth, 10},
    {"SENDTEXT", &TSystemparameter::SENDTEXT, 0},
    {"SendPaint", &TSystemparameter::SendPaint, 0},
    {"SendSetTime", &TSystemparameter::SendSetTime, 0},
    {"Sendtimer", &TSystemparameter::Sendtimer, 0},
    {"SendMessage", &TSystemparameter::SendMessage, 0},
    {"SendClosePower", &TSystemparameter::SendClosePower, 0},
    {"SendReset", &TSystemparameter::SendReset, 0},
    {"Onmodern", &TSystemparameter::Onmodern, 0},
    {"Speed", &TSystemparameter::baudIndex, 6},
    {"opencloseled", &TSystemparameter::opencloseled, 0},
    {"Settime", &TSystemparameter::Settime, 0},
};

// Gives MACHINE0, MACHINE1 and so on, one key per unit.
std::string machineKey(int n)
{
    return "MACHINE" + std::to_string(n);
}

} // namespace

bool normaliseSettings(TSystemparameter& s)
{
    bool changed = false;
    // A value out of range takes the default, not the nearest bound: a sign width of 300 becomes
    // 10, not 255.
    auto clamp = [&changed](int& v, int lo, int hi, int def) {
        if (v < lo || v > hi) {
            v = def;
            changed = true;
        }
    };
    clamp(s.port, 1, PortTcpIp, 1);
    clamp(s.baudIndex, 1, 14, 6);
    clamp(s.signWidth, 1, 255, 10); // the width travels as one byte
    clamp(s.colorSet, 0, 2, 0);
    return changed;
}

void readCfg(const IniFile& ini, TSystemparameter& s)
{
    // Missing keys take each entry's `def`; range checks come only after everything is read.
    for (const auto& k : systemKeys)
        s.*(k.field) = ini.readInteger(System, k.key, k.def);
    s.tempset = ini.readBool(System, "tempset", false);
    for (int n = 0; n < UnitCount; ++n)
        s.machine[n] = ini.readInteger(System, machineKey(n), 0);
    s.CodeNo = ini.readInteger(System, "CodeNo", 0);

    for (int k = 0; k < ColourButtonCount; ++k)
        s.colourCaptions[k] = ini.readString(Colour, colourKeys[k], "");

    // Keys are numbered from 1: slot 0 uses Adders1 and Addnum1. A missing address becomes
    // FactoryDeviceAddress.
    for (int i = 0; i < AddressCount; ++i) {
        const std::string n = std::to_string(i + 1);
        s.addresses[i].address = ini.readString(Adders, "Adders" + n, FactoryDeviceAddress);
        s.addresses[i].enabled = ini.readBool(Adders, "Addnum" + n, false);
    }
    s.ipport = ini.readInteger(Adders, "ipport", 100);

    // The changed flag is ignored here; values are repaired before the unit selection rule looks
    // at them.
    normaliseSettings(s);
    applyUnitSelectionRule(s);
}

std::vector<std::string> writeCfg(const TSystemparameter& s, IniFile& ini)
{
    std::vector<std::string> refused;
    for (const auto& k : systemKeys)
        ini.writeInteger(System, k.key, s.*(k.field));
    ini.writeBool(System, "tempset", s.tempset);
    for (int n = 0; n < UnitCount; ++n)
        ini.writeInteger(System, machineKey(n), s.machine[n]);
    ini.writeInteger(System, "CodeNo", s.CodeNo);

    // Written on every save; readCfg never reads this key back.
    ini.writeString("CFGFILE", "CONTECT", "READ");

    // Only text writes are checked; integer and boolean writes are not collected as refused.
    for (int k = 0; k < ColourButtonCount; ++k)
        if (!ini.writeString(Colour, colourKeys[k], s.colourCaptions[k]))
            refused.push_back(colourKeys[k]);

    for (int i = 0; i < AddressCount; ++i) {
        const std::string n = std::to_string(i + 1);
        // The address text can be refused, while its enabled flag is still written.
        if (!ini.writeString(Adders, "Adders" + n, s.addresses[i].address))
            refused.push_back("Adders" + n);
        ini.writeBool(Adders, "Addnum" + n, s.addresses[i].enabled);
    }
    ini.writeInteger(Adders, "ipport", s.ipport);
    return refused;
}

} // namespace led
