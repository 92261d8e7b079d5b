// The balance report: rounds handed back by worker processes, the table, the CSV, and the
// whole command on a few rounds.

#include "ProgramRun.hpp"
#include "tools/BalanceReport.hpp"
#include "tools/WorkerPool.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {
// Checks the balance report from the inside out: one round written as text and read back, the
// tables and CSV built from handmade rounds, the pool of worker processes, then the real program
// end to end. Round fills in whatever a test does not choose, taking the multiplier from the seed
// (17 gives 1 + 17 % 5 = 3); a first enemy time of -1 marks a round that met none. The table tests
// pick a row by its opening words and search it for cells, so some of them depend on column
// spacing.
BotRound Round(uint64_t seed, double seconds, int64_t score, BotRound::End end, double enemy = 1.5) {
    BotRound r;
    r.seed = seed;
    r.seconds = seconds;
    r.score = score;
    r.bits = int(score / 2);
    r.multiplier = r.highestMultiplier = 1 + int(seed % 5);
    r.firstBitSeconds = 0.25;
    r.firstEnemySeconds = enemy;
    r.end = end;
    return r;
}
} // namespace

TEST(Balance, ARoundSurvivesItsTripAsText) {
    // One third has no finite decimal form and the score does not fit in 32 bits, so the exact
    // comparisons below fail if the text rounds a double or narrows the score.
    BotRound r = Round(17, 1.0 / 3.0, 123456789012, BotRound::End::Eaten, -1);
    auto back = ParseRoundText(RoundText(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->seconds, r.seconds);
    EXPECT_EQ(back->score, r.score);
    EXPECT_EQ(back->firstEnemySeconds, -1);
    EXPECT_EQ(back->highestMultiplier, r.highestMultiplier);
    EXPECT_EQ(back->end, BotRound::End::Eaten);
    // The third line has nine words, as many as Round sets fields, so counting words is not enough
    // to refuse it.
    for (const char* bad : {"", "1 2 3", "1 2 3 4 5 6 7 8 9", "x 2 3 4 5 6 7 8 0"})
        EXPECT_FALSE(ParseRoundText(bad)) << bad;
}

TEST(Balance, TableShowsSpreadsAndDeathCauses) {
    // The 0 and 1 after the empty round list are the lost counts: rounds whose worker died and
    // which have no entry in rounds.
    BalanceGroup steering{"steering", "a.toml", {}, 0, "540x960", "steering"},
        still{"turn once", "a.toml", {}, 1, "540x960", "turn once"};
    // With ten rounds p10 falls at index 0.1 * 9 = 0.9, rounded to 1, which is 20 s; p90 falls at
    // 8.1, rounded to 8, which is 90 s. Three of ten crash and seven are eaten, hence 30% and 70%.
    for (int i = 1; i <= 10; ++i)
        steering.rounds.push_back(Round(uint64_t(i), 10.0 * i, 100 * i,
                                        i <= 3 ? BotRound::End::Crash : BotRound::End::Eaten));
    for (int i = 1; i <= 4; ++i)
        still.rounds.push_back(Round(uint64_t(i), 2, 0, BotRound::End::Crash, i == 1 ? 1.0 : -1));
    std::string table = BalanceTable({steering, still});
    // Gives the first row starting with these words. A missing row comes back empty, so a check
    // that expects a cell in it fails.
    auto line = [&](const std::string& start) {
        std::istringstream in(table);
        std::string l;
        while (std::getline(in, l))
            if (l.rfind(start, 0) == 0) return l;
        return std::string();
    };
    // Nearest-rank percentiles of 10..100: p10 = 20, median = 60 (index 4.5 rounds up), p90 = 90.
    EXPECT_NE(line("round length (s)").find("60.0    20.0    90.0"), std::string::npos) << table;
    EXPECT_NE(line("deaths: wall").find("3 (30%)"), std::string::npos) << table;
    EXPECT_NE(line("deaths: wall").find("4 (100%)"), std::string::npos) << table;
    EXPECT_NE(line("deaths: eaten").find("7 (70%)"), std::string::npos) << table;
    EXPECT_NE(line("  rounds with one").find("1 of 4"), std::string::npos)
        << "rounds without an enemy are left out and counted\n" << table;
    EXPECT_NE(line("lost (worker died)").find("1"), std::string::npos) << table;

    std::string csv = BalanceCsv({steering, still});
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 10 + 4);
    EXPECT_NE(csv.find("\"a.toml\",540x960,turn once,4,2.000,0,0,"), std::string::npos) << csv;
}

TEST(Balance, IdleTableComparesWithTheSteeringBotCaveByCave) {
    BalanceGroup steering{"540x960 steering", "a.toml", {}, 0, "540x960", "steering"};
    for (int seed = 1; seed <= 4; ++seed)
        steering.rounds.push_back(Round(uint64_t(seed), 30, 10, BotRound::End::Eaten));
    steering.rounds[2].seconds = 5; // a short round in cave 3
    BalanceGroup hold{"540x960 hold left", "a.toml", {}, 0, "540x960", "hold left"};
    // Seeds count up from 1 as the list grows, so cave 3 sets 14 s against the steering bot's 5 s.
    // Steering outlives this player only in cave 1 (30 against 10) and cave 2 (30 against 12),
    // which gives 2 of 4.
    for (double seconds : {10.0, 12.0, 14.0, 240.0})
        hold.rounds.push_back(Round(uint64_t(hold.rounds.size() + 1), seconds, 0,
                                    seconds > 60 ? BotRound::End::TimeOut : BotRound::End::Eaten));
    BalanceGroup tap{"540x960 tap", "a.toml", {}, 0, "540x960", "tap every 0.5 s"};
    tap.rounds.push_back(Round(2, 1.5, 0, BotRound::End::Crash, -1)); // only cave 2 came back
    std::string table = IdleTable("540x960", steering, {hold, tap});
    auto row = [&](const std::string& start) {
        std::istringstream in(table);
        for (std::string l; std::getline(in, l);)
            if (l.rfind(start, 0) == 0) return l;
        return std::string();
    };
    struct Case {
        const char* row;
        const char* shows;
    };
    const Case cases[] = {
        {"540x960", "outlived by steering"},
        {"  hold left", "14.0   240.0   240.0"}, // median (index 1.5 rounds up), p90, longest
        {"  hold left", "3 of 4"},               // the time-out did not die
        {"  hold left", "2 of 4 (50.0%)"},       // cave 3 was shorter, cave 4 never ended
        {"  tap every 0.5 s", "1 of 1"},         // compared only where both came back
        {"  tap every 0.5 s", "1 of 1 (100.0%)"},
        {"  steering", "4 of 4"},
    };
    for (const Case& c : cases)
        EXPECT_NE(row(c.row).find(c.shows), std::string::npos) << c.row << "\n" << table;
    // An absent row would pass this too; the steering case in the loop above is what proves the
    // row is there.
    EXPECT_EQ(row("  steering").find('%'), std::string::npos) << "not compared with itself";
}

TEST(Balance, WorkersAnswerEveryJobAndALostOneDoesNotStopTheRest) {
    std::vector<int> seen;
    WorkerPoolOptions options;
    options.workers = 3;
    options.progress = [&](int done, int count) {
        EXPECT_EQ(count, 12);
        seen.push_back(done);
    };
    auto results = RunJobs(
        12,
        [](int i) {
            // SIGKILL cannot be caught, so the worker ends without answering job 5 and the pool
            // has to notice the death itself.
            if (i == 5) std::raise(SIGKILL); // a round that takes its worker down
            return "job " + std::to_string(i) + "\n(one line)";
        },
        options);
    ASSERT_EQ(results.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        if (i == 5) {
            // Results stand at their job's index, whatever order the workers finish in; the lost
            // job leaves its slot empty.
            EXPECT_FALSE(results[5]);
            continue;
        }
        ASSERT_TRUE(results[size_t(i)]) << i;
        EXPECT_EQ(*results[size_t(i)], "job " + std::to_string(i) + " (one line)");
    }
    // The lost job counts as done too, so progress still reaches the full 12.
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(seen.back(), 12);
    int status = 0;
    // With WNOHANG, -1 here means this process has no children at all; a worker still running
    // would give 0, and one ended but not collected would give its pid.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "no worker is left behind";
}

TEST(Balance, CommandWritesTableCsvAndChart) {
    fs::path dir = fs::temp_directory_path() / ("bitcave-balance-" + std::to_string(getpid()));
    fs::remove_all(dir);
    auto [code, out] =
        Bitcave("--balance --rounds 2 --screens 540x960 --jobs 2 --out " + dir.string());
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("deaths: eaten"), std::string::npos) << out;
    EXPECT_NE(out.find("reaction 250 ms"), std::string::npos) << "a player's reaction\n" << out;
    for (const char* idle :
         {"hold left", "hold right", "turn once", "alternate every 2 s", "tap every 0.5 s"})
        EXPECT_NE(out.find("  " + std::string(idle) + " "), std::string::npos) << idle << "\n"
                                                                               << out;
    EXPECT_EQ(out.find("\r"), std::string::npos) << "no progress bar without a terminal";
    std::ifstream csv(dir / "balance.csv");
    std::string header;
    std::getline(csv, header);
    EXPECT_EQ(header.rfind("scene,screen,bot,seed,seconds,score", 0), 0u);
    int rows = 0;
    for (std::string l; std::getline(csv, l);) ++rows;
    EXPECT_EQ(rows, 2 * 6) << "two caves, the steering bot and five idle players";
    std::ifstream png(dir / "balance.png", std::ios::binary);
    // A PNG starts with a non-text byte followed by the letters PNG, hence the comparison from the
    // second byte; the zeros keep the array defined if the file cannot be read.
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");

    // Two scene files side by side, same seeds: the same file gives the same columns.
    auto vs = Bitcave(
        "--balance scene/game.toml --vs scene/game.toml --rounds 1 --screens 540x960 --jobs 2");
    EXPECT_EQ(vs.code, 0) << vs.out;
    EXPECT_NE(vs.out.find("| A game.toml 540x960"), std::string::npos) << vs.out;
    EXPECT_NE(vs.out.find("| B game.toml 540x960"), std::string::npos) << vs.out;
    // The newline pins the match to the start of a row, apart from the column heading checked
    // above.
    EXPECT_NE(vs.out.find("\nB game.toml 540x960 "), std::string::npos) << "its idle table\n"
                                                                        << vs.out;
    auto bad = Bitcave("--balance --vs " + (dir / "missing.toml").string());
    EXPECT_EQ(bad.code, 2) << bad.out;
    EXPECT_NE(bad.out.find("missing.toml"), std::string::npos) << bad.out;
    fs::remove_all(dir);
}
