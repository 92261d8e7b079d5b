/*
 * Keeps the seen-hint flags and two comfort switches in memory, backed by a small text file of
 * "key = value" lines. The constructor loads that file over the defaults; after that, a setter
 * that really changes a value rewrites the whole text through Save. Load and Save share one set of
 * key names, so what one writes the other can read back.
 */
#include "game/menus/HintsAndComfort.hpp"

#include "engine/Log.hpp"
#include "engine/TextExcerpt.hpp"

#include <string_view>

namespace {
// Indexed by Hint, as are kTexts and seen_: the order must follow the enum, and a new hint needs
// an entry in both tables.
constexpr const char* kKeys[] = {"hint.bit", "hint.energy", "hint.enemy", "hint.turnBothWays"};
constexpr const char* kReducedMotionKey = "motion.reduced";
constexpr const char* kVibrationKey = "vibration";
constexpr const char* kTexts[] = {
    "EAT BITS: POINTS AND CURRENCY",
    "ENERGY: FASTER, AND MORE POINTS PER BIT",
    "ENEMIES EAT YOU - SWIM AROUND THEM",
    "NOW TURN THE OTHER WAY",
};

std::string Trim(const std::string& s) {
    // The carriage return counts as blank, so files with Windows line ends parse: " seen\r" has a
    // = 1 and b = 4, leaving the four letters of "seen".
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
} // namespace

HintsAndComfort::HintsAndComfort(std::string folder) : file_(folder) {
    Load();
}

const char* HintsAndComfort::Text(Hint hint) {
    return hint < Hint::Count ? kTexts[size_t(hint)] : "";
}

const char* HintsAndComfort::Key(Hint hint) {
    return hint < Hint::Count ? kKeys[size_t(hint)] : "";
}

void HintsAndComfort::Load() {
    std::optional<std::string> text = file_.Read();
    if (!text) return; // first run, or a file that cannot be used (SettingsFile said so)
    // Split by hand: string streams would bring the whole locale machinery into the browser's
    // module for a file of a few lines.
    const std::string& path = file_.Path();
    std::string_view rest = *text;
    int number = 0;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string line = Trim(std::string(rest.substr(0, end)));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        ++number;
        if (line.empty() || line[0] == '#') continue;
        // Without an '=' the whole line becomes the key and the value stays empty, so it ends in
        // one of the warnings below.
        size_t eq = line.find('=');
        std::string key = Trim(line.substr(0, eq)),
                    value = eq == std::string::npos ? "" : Trim(line.substr(eq + 1));
        // A bad value here leaves the switch as it was, while a known hint with a bad value is set
        // to not seen. Both are logged.
        if (key == kReducedMotionKey || key == kVibrationKey) {
            if (value != "on" && value != "off")
                Log::Warning(path + ":" + std::to_string(number) + ": ignored \"" + Excerpt(line) +
                             "\" (expected " + key + " = on|off)");
            else
                (key == kVibrationKey ? vibration_ : reducedMotion_) = value == "on";
            continue;
        }
        bool known = false;
        for (size_t i = 0; i < seen_.size(); ++i)
            if (key == kKeys[i]) {
                known = true;
                seen_[i] = value == "seen";
            }
        if (!known || (value != "seen" && value != "new"))
            Log::Warning(path + ":" + std::to_string(number) + ": ignored \"" + Excerpt(line) +
                         "\" (expected <hint> = seen|new)");
    }
}

void HintsAndComfort::MarkSeen(Hint hint) {
    // Count must not reach the array, and a hint already marked costs no write.
    if (hint >= Hint::Count || seen_[size_t(hint)]) return;
    seen_[size_t(hint)] = true;
    Save();
}

void HintsAndComfort::SetReducedMotion(bool on) {
    if (reducedMotion_ == on) return;
    reducedMotion_ = on;
    Save();
}

void HintsAndComfort::SetVibration(bool on) {
    if (vibration_ == on) return;
    vibration_ = on;
    Save();
}

// Builds the text from memory alone, so comments and unknown keys that Load skipped are not
// carried over.
void HintsAndComfort::Save() {
    std::string out = "# Bitcave settings: the first-run hints already shown, and comfort\n";
    for (size_t i = 0; i < seen_.size(); ++i)
        out += std::string(kKeys[i]) + " = " + (seen_[i] ? "seen" : "new") + "\n";
    out += std::string(kReducedMotionKey) + " = " + (reducedMotion_ ? "on" : "off") + "\n";
    out += std::string(kVibrationKey) + " = " + (vibration_ ? "on" : "off") + "\n";
    file_.Write(out); // a failure is logged; the hints may show again
}
