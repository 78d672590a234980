// The bytes of a "config.sav" built from the save-file layout: the version
// tuple, then one tuple per setting in the order the game writes them.
#ifndef GAME_TEST_CONFIG_BYTES_H
#define GAME_TEST_CONFIG_BYTES_H

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace gametest {

using Bytes = std::vector<unsigned char>;
using Settings = std::vector<std::pair<std::string, int>>;

inline void appendTuple(Bytes* pOut, const std::string& id, int value) {
    pOut->push_back((unsigned char)id.size());
    pOut->insert(pOut->end(), id.begin(), id.end());
    pOut->push_back(4);
    for (int i = 0; i < 4; i++) pOut->push_back((unsigned char)(((unsigned)value >> (8 * i)) & 0xff));
}

// What a first run stores, in the order it stores it.
inline Settings firstRunSettings() {
    return {{"flags", 0x10}, {"res", 0},     {"width", 640},  {"height", 480}, {"fps", 60},   {"audio", 0},
            {"lFlags", 0x10}, {"lRes", 0},   {"lWidth", 640}, {"lHeight", 480}, {"lFps", 60}, {"lAudio", 0},
            {"init", 1}};
}

inline Bytes configBytes(const Settings& settings) {
    Bytes out;
    appendTuple(&out, "lmqSave", 0x00010000);
    for (const auto& s : settings) appendTuple(&out, s.first, s.second);
    return out;
}

inline Settings withValue(Settings settings, const std::string& id, int value) {
    for (auto& s : settings)
        if (s.first == id) s.second = value;
    return settings;
}

inline Bytes firstRunBytes() { return configBytes(firstRunSettings()); }

}  // namespace gametest

#endif
