// `nightward bench door-corridor` end to end on a tiny corridor: the counts it prints prove the
// doors, movers, rays and lights did their work, and bad arguments give one line. Timings are
// printed but never judged here.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct BenchRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

BenchRun run_bench(const std::string& args) {
    const nw::test::TempDir dir;
    const fs::path err_file = dir / "err.txt";
    const std::string line = std::string(NW_BINARY) + " bench " + args + " 2>" + err_file.string();
    BenchRun r;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err_file);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

// The key=value figures of the line that starts with "mean_ms=".
std::map<std::string, std::string> figures(const std::string& out) {
    std::map<std::string, std::string> f;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("mean_ms=", 0) != 0) continue;
        std::istringstream words(line);
        for (std::string w; words >> w;)
            if (auto eq = w.find('='); eq != std::string::npos) f[w.substr(0, eq)] = w.substr(eq + 1);
    }
    return f;
}

long long number(const std::map<std::string, std::string>& f, const std::string& key) {
    auto it = f.find(key);
    if (it == f.end()) {
        ADD_FAILURE() << "no " << key << " in the figures";
        return -1;
    }
    return std::stoll(it->second);
}

TEST(BenchDoorCorridor, TinyCorridorDoesTheWorkItsCountsClaim) {
    const int doors = 20, frames = 300;
    const BenchRun r = run_bench("door-corridor --n 20 --frames 300 --warmup 10 --seed 7");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto f = figures(r.out);
    ASSERT_FALSE(f.empty()) << r.out;
    EXPECT_EQ(number(f, "N"), doors);
    EXPECT_EQ(number(f, "frames"), frames);
    const int movers = doors / 10;
    const double seconds = frames / 60.0;

    // A fixed step of 0.02 s under frames of 1/60 s.
    const long long steps = number(f, "physics_steps");
    EXPECT_NEAR(static_cast<double>(steps), seconds / 0.02, 1.0);
    // The player's ray runs along a row of doors every step: it always meets one.
    EXPECT_EQ(number(f, "player_ray_hits"), steps);
    // Each mover looks 1.5 m ahead every step; boxes 2 m wide stand 3 m apart, so some of its
    // looks meet a door and some do not.
    const long long mover_hits = number(f, "mover_ray_hits");
    EXPECT_GT(mover_hits, 0);
    EXPECT_LT(mover_hits, movers * steps);

    // 10 m of running each passes several doors: each walks in and out, opening and closing.
    const long long enters = number(f, "enters");
    const long long leaves = number(f, "leaves");
    EXPECT_GE(enters, movers * 2);
    EXPECT_LE(std::abs(enters - leaves), movers) << "a mover is inside at most one box at a time";
    EXPECT_GT(number(f, "opened"), 0);
    EXPECT_GT(number(f, "closed"), 0);

    // Every light changes after a pause of 0.05 to 0.5 s.
    const long long flicks = number(f, "flicks");
    EXPECT_GE(flicks, static_cast<long long>(doors * (seconds / 0.5 - 1)));
    EXPECT_LE(flicks, static_cast<long long>(doors * (seconds / 0.05 + 1)));

    // At the end every door agrees with its panel and with the movers really inside it.
    EXPECT_EQ(number(f, "inconsistent"), 0);
}

TEST(BenchDoorCorridor, TheSameSeedGivesTheSameCounts) {
    const std::string args = "door-corridor --n 30 --frames 120 --warmup 0 --seed 99";
    const auto a = figures(run_bench(args).out);
    const auto b = figures(run_bench(args).out);
    ASSERT_FALSE(a.empty());
    for (const char* key : {"enters", "leaves", "opened", "closed", "flicks", "mover_ray_hits", "end_states"})
        EXPECT_EQ(a.at(key), b.at(key)) << key;
}

TEST(BenchDoorCorridor, BadArgumentsGiveOneLineAndExitTwo) {
    // The line names the whole command given, down to the benchmark.
    const std::string corridor = "nightward bench door-corridor: ";
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"door-corridor --n 0", corridor},        {"door-corridor --n 2000000", corridor},
        {"door-corridor --n many", corridor},     {"door-corridor --frames 0", corridor},
        {"door-corridor --warmup -1", corridor},  {"door-corridor --seed -5", corridor},
        {"door-corridor --seed 12x", corridor},   {"door-corridor --speed 3", corridor},
        {"door-corridor --frames", corridor},     {"", "nightward bench: "},
    };
    for (const auto& [args, starts] : bad) {
        const BenchRun r = run_bench(args);
        EXPECT_EQ(r.exit_code, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_EQ(r.err.rfind(starts, 0), 0u) << args << ": " << r.err;
    }
}

}  // namespace
