/*
 * Turns finished rounds into text: two tables for people, a CSV, and a one-line form that can be
 * read back into a round. The tables are plain strings whose cells are padded to fixed widths, so
 * headings and rows line up only while they share the same width arithmetic. Medians and
 * percentiles come from Spread, and times or metrics below zero are kept out of them because they
 * mark a round that has no such value. RoundText and ParseRoundText are a pair and must agree on
 * the order of the fields. Nothing here prints or keeps state between calls.
 */
#include "tools/BalanceReport.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {
constexpr int kLabel = 22;  // width of the row names
constexpr int kNumber = 8;  // width of one number
// The separator takes 2 characters, the first number 7 and the others 8 each, 25 in all, which
// leaves two spaces before the next group.
constexpr int kGroup = 3 * kNumber + 3; // narrowest column of one group

const char* EndName(BotRound::End end) {
    switch (end) {
    case BotRound::End::Crash: return "wall";
    case BotRound::End::Eaten: return "eaten";
    case BotRound::End::TimeOut: return "timeout";
    }
    return "?";
}

// Text that is already too long comes back uncut, here and in PadLeft, so an overlong cell pushes
// the rest of its row to the right.
std::string Pad(std::string text, int width) {
    if (int(text.size()) < width) text.append(size_t(width - int(text.size())), ' ');
    return text;
}
std::string PadLeft(const std::string& text, int width) {
    return int(text.size()) < width ? std::string(size_t(width - int(text.size())), ' ') + text : text;
}
std::string Fixed(double v, int precision) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", precision, v);
    return buf;
}

struct Metric {
    const char* label;
    int precision;
    double (*value)(const BotRound&); // < 0: the round has none
};
// Each entry becomes one row of BalanceTable, in this order. A further metric needs only an entry
// here, with a negative result for rounds that should not count.
const Metric kMetrics[] = {
    {"round length (s)", 1, [](const BotRound& r) { return r.seconds; }},
    {"score", 0, [](const BotRound& r) { return double(r.score); }},
    {"Bits", 0, [](const BotRound& r) { return double(r.bits); }},
    {"highest multiplier", 0, [](const BotRound& r) { return double(r.highestMultiplier); }},
    {"first enemy (s)", 1, [](const BotRound& r) { return r.firstEnemySeconds; }},
};

int Count(const BalanceGroup& g, BotRound::End end) {
    return int(std::count_if(g.rounds.begin(), g.rounds.end(),
                             [end](const BotRound& r) { return r.end == end; }));
}
} // namespace

std::string BalanceTable(const std::vector<BalanceGroup>& groups) {
    int width = kGroup; // wide enough for every heading
    // The 3 covers the separator and one space after the name: a name of 30 characters widens the
    // column of every group to 33.
    for (const BalanceGroup& g : groups) width = std::max(width, int(g.name.size()) + 3);
    std::string out = Pad("", kLabel);
    for (const BalanceGroup& g : groups) out += "| " + Pad(g.name, width - 2);
    out += "\n" + Pad("", kLabel);
    // The first number is padded to one less than the others because the separator before it
    // already ends in a space.
    for (size_t i = 0; i < groups.size(); ++i)
        out += "| " + Pad(PadLeft("median", kNumber - 1) + PadLeft("p10", kNumber) +
                              PadLeft("p90", kNumber),
                          width - 2);
    out += "\n" + std::string(size_t(kLabel + width * int(groups.size())), '-') + "\n";
    for (const Metric& m : kMetrics) {
        std::string row = Pad(m.label, kLabel);
        bool partial = false;
        for (const BalanceGroup& g : groups) {
            std::vector<double> values;
            for (const BotRound& r : g.rounds)
                if (double v = m.value(r); v >= 0) values.push_back(v);
            // One group with a gap is enough to bring the extra row, which then covers all groups,
            // for example 180 of 200 beside 200 of 200.
            partial = partial || values.size() != g.rounds.size();
            std::string cell;
            // Spread gives zeros for an empty list, which would read like real results, hence the
            // dash.
            if (values.empty()) {
                cell = PadLeft("-", kNumber - 1);
            } else {
                BotSpread s = Spread(values);
                cell = PadLeft(Fixed(s.median, m.precision), kNumber - 1) +
                       PadLeft(Fixed(s.p10, m.precision), kNumber) +
                       PadLeft(Fixed(s.p90, m.precision), kNumber);
            }
            row += "| " + Pad(cell, width - 2);
        }
        out += row + "\n";
        if (partial) {
            // Rounds that ended before any enemy came are left out of the spread; say how many.
            std::string note = Pad("  rounds with one", kLabel);
            for (const BalanceGroup& g : groups) {
                int n = 0;
                for (const BotRound& r : g.rounds) n += m.value(r) >= 0;
                note += "| " + Pad(PadLeft(std::to_string(n) + " of " + std::to_string(g.rounds.size()),
                                           kNumber - 1),
                                   width - 2);
            }
            out += note + "\n";
        }
    }
    // Adds a row of counts, each with its percentage of the group's rounds. Adding 0.5 before the
    // cut to int rounds to the nearest: 2 of 3 is 66.67 + 0.5, so 67%. Each row is rounded by
    // itself, so three equal causes show 33% each and add up to 99. A group without rounds shows
    // 0% instead of dividing by zero.
    auto share = [&](const char* label, auto count) {
        std::string row = Pad(label, kLabel);
        for (const BalanceGroup& g : groups) {
            int n = count(g);
            int pct = g.rounds.empty() ? 0 : int(100.0 * n / double(g.rounds.size()) + 0.5);
            row += "| " + Pad(PadLeft(std::to_string(n), kNumber - 1) + " (" + std::to_string(pct) + "%)",
                              width - 2);
        }
        out += row + "\n";
    };
    share("deaths: wall", [](const BalanceGroup& g) { return Count(g, BotRound::End::Crash); });
    share("deaths: eaten", [](const BalanceGroup& g) { return Count(g, BotRound::End::Eaten); });
    // This row and the one for lost rounds appear only when some group has a count above zero; the
    // two death rows are printed regardless.
    bool timeouts = std::any_of(groups.begin(), groups.end(),
                                [](const BalanceGroup& g) { return Count(g, BotRound::End::TimeOut) > 0; });
    if (timeouts)
        share("still alive at the cap", [](const BalanceGroup& g) { return Count(g, BotRound::End::TimeOut); });
    bool lost = std::any_of(groups.begin(), groups.end(), [](const BalanceGroup& g) { return g.lost > 0; });
    if (lost) {
        std::string row = Pad("lost (worker died)", kLabel);
        for (const BalanceGroup& g : groups)
            row += "| " + Pad(PadLeft(std::to_string(g.lost), kNumber - 1), width - 2);
        out += row + "\n";
    }
    return out;
}

std::string IdleTable(const std::string& title, const BalanceGroup& steering,
                      const std::vector<BalanceGroup>& idle) {
    // Finds the steering bot's round in the same cave by its seed, or gives -1 if there is none.
    // The search is linear and runs once for each round of each row.
    auto steeringSeconds = [&](uint64_t seed) {
        for (const BotRound& r : steering.rounds)
            if (r.seed == seed) return r.seconds;
        return -1.0;
    };
    std::string out = Pad(title, kLabel) + "| " + PadLeft("median", kNumber - 1) +
                      PadLeft("p90", kNumber) + PadLeft("longest", kNumber) + "  | " +
                      PadLeft("died in", 11) + " | " + PadLeft("1st enemy", 9) + " | " +
                      "outlived by steering\n";
    out += std::string(size_t(kLabel + 80), '-') + "\n";
    // Builds one player's line. With compare off the last column stays blank, since the steering
    // bot would only be measured against itself.
    auto row = [&](const BalanceGroup& g, bool compare) {
        std::vector<double> seconds, enemy;
        int died = 0, outlived = 0, pairs = 0;
        for (const BotRound& r : g.rounds) {
            seconds.push_back(r.seconds);
            if (r.firstEnemySeconds >= 0) enemy.push_back(r.firstEnemySeconds);
            died += r.end != BotRound::End::TimeOut;
            // Only seeds that both players have form a pair, so the total shown can be smaller
            // than the number of rounds.
            if (double s = steeringSeconds(r.seed); compare && s >= 0) {
                ++pairs;
                // A tie does not count: 40 s against 12 s does, but two rounds that stopped at the
                // same cap do not.
                outlived += s > r.seconds;
            }
        }
        BotSpread s = Spread(seconds);
        std::string line = Pad("  " + g.player, kLabel) + "| ";
        // The dash and the blanks take the same 7 + 16 characters as three numbers, which keeps
        // the columns after them in line.
        line += seconds.empty()
                    ? PadLeft("-", kNumber - 1) + std::string(2 * kNumber, ' ')
                    : PadLeft(Fixed(s.median, 1), kNumber - 1) + PadLeft(Fixed(s.p90, 1), kNumber) +
                          PadLeft(Fixed(s.max, 1), kNumber);
        line += "  | " +
                PadLeft(std::to_string(died) + " of " + std::to_string(g.rounds.size()), 11) +
                " | " + PadLeft(enemy.empty() ? "-" : Fixed(Spread(enemy).median, 1), 9) + " | ";
        // Without a single pair the share is printed as 0.0%, which avoids a division by zero.
        if (compare)
            line += std::to_string(outlived) + " of " + std::to_string(pairs) + " (" +
                    Fixed(pairs ? 100.0 * outlived / pairs : 0, 1) + "%)";
        return line + "\n";
    };
    for (const BalanceGroup& g : idle)
        out += row(g, true);
    out += row(steering, false);
    return out;
}

// Screen and player are written without quotes, so they must hold no comma, quote or line break. A
// time of -1.000 means that no enemy or Bit came. A group with no player name falls back on its
// heading.
std::string BalanceCsv(const std::vector<BalanceGroup>& groups) {
    std::string out = "scene,screen,bot,seed,seconds,score,bits,highest_multiplier,"
                      "first_enemy_seconds,first_bit_seconds,death\n";
    for (const BalanceGroup& g : groups)
        for (const BotRound& r : g.rounds) {
            char row[160];
            // The text starts with a comma because scene, screen and player are put in front of it
            // further down.
            std::snprintf(row, sizeof row, ",%llu,%.3f,%lld,%d,%d,%.3f,%.3f,%s\n",
                          (unsigned long long)r.seed, r.seconds, (long long)r.score, r.bits,
                          r.highestMultiplier, r.firstEnemySeconds, r.firstBitSeconds, EndName(r.end));
            // Scene paths may hold commas; quote them the CSV way.
            std::string scene = "\"";
            for (char c : g.scene) scene += c == '"' ? std::string("\"\"") : std::string(1, c);
            out += scene + "\"," + g.screen + "," + (g.player.empty() ? g.name : g.player) + row;
        }
    return out;
}

// Writes nine fields parted by spaces. Seventeen significant digits bring a finite double back
// exactly, so a round that went through text yields the same medians as one that did not. Even the
// longest numbers fit the buffer.
std::string RoundText(const BotRound& r) {
    char text[200];
    std::snprintf(text, sizeof text, "%llu %.17g %.17g %.17g %lld %d %d %d %d",
                  (unsigned long long)r.seed, r.seconds, r.firstBitSeconds, r.firstEnemySeconds,
                  (long long)r.score, r.bits, r.multiplier, r.highestMultiplier, int(r.end));
    return text;
}

// Reads the fields in the order RoundText writes them and returns nullopt if one is missing or
// malformed. Text after the ninth field is ignored.
std::optional<BotRound> ParseRoundText(std::string_view text) {
    std::istringstream in{std::string(text)};
    BotRound r;
    int end = 0;
    unsigned long long seed = 0;
    long long score = 0;
    if (!(in >> seed >> r.seconds >> r.firstBitSeconds >> r.firstEnemySeconds >> score >> r.bits >>
          r.multiplier >> r.highestMultiplier >> end))
        return std::nullopt;
    // This relies on TimeOut being the last enumerator; a cause added after it would be rejected
    // here.
    if (end < 0 || end > int(BotRound::End::TimeOut)) return std::nullopt;
    r.seed = seed;
    r.score = score;
    r.end = BotRound::End(end);
    return r;
}
