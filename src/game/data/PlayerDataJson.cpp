/*
 * Builds the JSON text of a record by appending one finished member at a time. JsonWriter places
 * the outer braces, commas and line breaks, and nested values are composed as strings with its key
 * and separator helpers, so both forms share one path. Nothing is escaped, which works because
 * names and strings come from fixed literals.
 */
#include "game/data/PlayerDataJson.hpp"

namespace {
class JsonWriter {
  public:
    explicit JsonWriter(bool pretty) : pretty_(pretty) {}

    // Members of the outer object go one a line when pretty; nested values stay on one line.
    void Member(const char* name, const std::string& value) {
        // The first member also writes the opening brace, so Finish gives valid JSON only after at
        // least one call to Member.
        out_ += first_ ? (pretty_ ? "{\n  " : "{") : (pretty_ ? ",\n  " : ",");
        first_ = false;
        out_ += Key(name) + value;
    }
    std::string Key(const char* name) const {
        return std::string("\"") + name + (pretty_ ? "\": " : "\":");
    }
    std::string Separator() const { return pretty_ ? ", " : ","; }
    std::string Finish() { return out_ + (pretty_ ? "\n}" : "}"); }

  private:
    bool pretty_;
    bool first_ = true;
    std::string out_;
};

std::string Bool(bool b) {
    return b ? "true" : "false";
}
std::string Number(int64_t v) {
    return std::to_string(v);
}

// A missing quest becomes null. The type is given as name and number, so a stored value without a
// name can still be read from the dump.
std::string QuestJson(const JsonWriter& j, const Quest* q) {
    if (!q) return "null";
    const std::string sep = j.Separator();
    std::string out = "{";
    out += j.Key("questType");
    out += '{';
    out += j.Key("name") + "\"" + QuestTypeName(q->questType) + "\"";
    out += sep + j.Key("value") + Number(int32_t(q->questType)) + "}";
    out += sep + j.Key("currentValue") + Number(q->currentValue);
    out += sep + j.Key("targetValue") + Number(q->targetValue);
    out += sep + j.Key("rewardValue") + Number(q->rewardValue);
    return out + "}";
}
} // namespace

const char* QuestTypeName(QuestType type) {
    switch (type) {
    case QuestType::Rounds:
        return "Rounds";
    case QuestType::Collect:
        return "Collect";
    case QuestType::Multiplier:
        return "Multiplier";
    case QuestType::Best:
        return "Best";
    }
    // Reached when the stored number matches no enumerator, as the decoder keeps such numbers.
    return "unknown";
}

std::string PlayerDataToJson(const PlayerData& d, bool pretty) {
    JsonWriter j(pretty);
    j.Member("bestScore", Number(d.bestScore));
    j.Member("totalBits", Number(d.totalBits));
    j.Member("allTimeBits", Number(d.allTimeBits));
    j.Member("rated", Bool(d.rated));
    j.Member("sound", Bool(d.sound));
    j.Member("music", Bool(d.music));
    // The flags are joined on one line in both forms, with a separator before each element but the
    // first.
    std::string characters = "[";
    for (size_t i = 0; i < d.characters.size(); ++i)
        characters += (i ? j.Separator() : "") + Bool(d.characters[i]);
    j.Member("characters", characters + "]");
    j.Member("currentCharacter", Number(d.currentCharacter));
    j.Member("rewardRoundCountdown", Number(d.rewardRoundCountdown));
    j.Member("adRoundCountdown", Number(d.adRoundCountdown));
    j.Member("adBitCountdown", Number(d.adBitCountdown));
    j.Member("rateRoundCountdown", Number(d.rateRoundCountdown));
    j.Member("easyQuest", QuestJson(j, d.easyQuest.get()));
    j.Member("hardQuest", QuestJson(j, d.hardQuest.get()));
    return j.Finish();
}
