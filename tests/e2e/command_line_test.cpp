// The command line's hygiene: every refused argument is one line on stderr in our own words,
// naming the option first and saying what is allowed, with exit code 2 and nothing on stdout.
// One table; a row is one way of getting an argument wrong. "{tmp}" in an argument is the
// test's own empty folder.

#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace nw::test;

// One row of the table. A row that leaves out the last field expects exit code 2, so a refusal
// with another code has to name it explicitly.
struct Refused {
    const char* what;
    std::vector<std::string> args;
    // The first word decides how this is compared: text beginning with "nightward" must open the
    // error line, anything else may stand anywhere in it. "cannot be given together" is therefore
    // searched for, and the row does not fix which of the two options is named first.
    std::string says;  // the start of the one error line after "nightward[ <subcommand>]: ", or a part of it
    int exit_code = 2;
};

// Keep this above the table: namespace-scope objects in one file are initialised in order of
// definition, and the rows join this string into their text while the table is being built.
const std::string whole_frames = "must be a whole number from 0 to 2147483647";

// Number rows sit just outside a limit where there is one: 2147483648 is one above the largest
// frame count and 18446744073709551616 one above the largest seed. Text that stops early, such as
// a row without its "got" part, still passes, because only the start is compared.
const std::vector<Refused> refused = {
    {"no subcommand", {}, "nightward: name a subcommand: sim, check, describe, schema"},
    {"unknown subcommand", {"simulate"}, "nightward: unknown subcommand 'simulate' (known: sim, check, describe, schema, "},
    {"unknown option", {"sim", "--bogus"}, "nightward sim: unknown option '--bogus'"},
    {"unknown option of the command", {"--bogus"}, "nightward: unknown option '--bogus'"},
    {"extra argument", {"describe", "DebugLog", "Ticker"}, "nightward describe: unexpected argument 'Ticker'"},
    {"option without its value", {"sim", "--frames"}, "nightward sim: --frames needs a value"},
    {"empty frames", {"sim", "--frames", ""}, "nightward sim: --frames " + whole_frames + ", got ''"},
    {"hexadecimal frames", {"sim", "--frames", "0x10"}, "nightward sim: --frames " + whole_frames + ", got '0x10'"},
    {"frames past the range", {"sim", "--frames", "2147483648"}, "nightward sim: --frames " + whole_frames},
    {"frames that overflow", {"sim", "--frames", "99999999999999999999"}, "nightward sim: --frames " + whole_frames},
    {"fractional frames", {"sim", "--frames", "1.5"}, "nightward sim: --frames " + whole_frames},
    {"frames with a plus", {"sim", "--frames", "+5"}, "nightward sim: --frames " + whole_frames},
    {"empty fps", {"sim", "--fps", ""}, "nightward sim: --fps must be a number above 0, got ''"},
    {"hexadecimal fps", {"sim", "--fps", "0x10"}, "nightward sim: --fps must be a number above 0, got '0x10'"},
    {"infinite fps", {"sim", "--fps", "inf"}, "nightward sim: --fps must be a number above 0"},
    {"empty seconds", {"sim", "--seconds", ""}, "nightward sim: --seconds must be a number, 0 or more, got ''"},
    {"empty seed", {"sim", "--seed", ""}, "nightward sim: --seed must be a whole number from 0 to 18446744073709551615"},
    {"seed that overflows", {"sim", "--seed", "18446744073709551616"}, "nightward sim: --seed must be a whole number"},
    {"hexadecimal snapshot", {"sim", "--snapshot", "0x1", "--snapshot-out", "{tmp}/s.json"},
     "nightward sim: --snapshot must be a whole number from 0 to 600, got '0x1'"},
    {"snapshot without its file", {"sim", "--snapshot", "3"}, "nightward sim: --snapshot needs --snapshot-out"},
    {"frames and seconds", {"sim", "--frames", "5", "--seconds", "1"}, "cannot be given together"},
    {"unknown log format", {"sim", "--log-format", "fancy"},
     "nightward sim: --log-format must be plain, stamped or jsonl, got 'fancy'"},
    {"log file in a folder that is not there", {"sim", "--log-out", "{tmp}/none/log.txt"},
     "nightward sim: --log-out '{tmp}/none/log.txt' cannot be written: there is no folder '{tmp}/none'"},
    {"log file that is a folder", {"sim", "--log-out", "{tmp}"}, "nightward sim: --log-out '{tmp}' is a folder, not a file"},
    {"snapshot file that is a folder", {"sim", "--snapshot", "1", "--snapshot-out", "{tmp}"},
     "nightward sim: --snapshot-out '{tmp}' is a folder, not a file"},
    {"input that is a folder", {"sim", "--input", "{tmp}"}, "nightward sim: --input '{tmp}' is a folder, not a file"},
    {"input that is a device", {"sim", "--input", "/dev/null"}, "nightward sim: --input '/dev/null' is a device, not a file"},
    {"input that is missing", {"sim", "--input", "{tmp}/gone.json"}, "nightward sim: --input file '{tmp}/gone.json' does not exist"},
    {"store in a folder that is not there", {"sim", "--store", "{tmp}/none/progress.db"},
     "nightward sim: --store '{tmp}/none/progress.db' cannot be opened or created"},
    {"store that is a folder", {"sim", "--store", "{tmp}"}, "nightward sim: --store '{tmp}' cannot be opened or created: "},
    {"schema file that is a folder", {"schema", "--out", "{tmp}"}, "nightward schema: --out '{tmp}' is a folder, not a file"},
};

// Takes the text by value, so the constant rows keep their placeholder and only the copy is
// changed.
std::string with_tmp(std::string text, const std::string& tmp) {
    // The search resumes after the inserted path, so a folder name that itself held the
    // placeholder could not loop forever. With "/a/b" as the folder, "{tmp}/none" becomes
    // "/a/b/none" and the search goes on from index 4.
    for (size_t at = text.find("{tmp}"); at != std::string::npos; at = text.find("{tmp}", at + tmp.size()))
        text.replace(at, 5, tmp);
    return text;
}

// All rows share one folder, so no row may create "none" or "gone.json" in it: other rows count on
// their absence.
TEST_F(Cli, RefusedArgumentsAreOneLineInOurWordsWithTheOptionFirst) {
    for (const Refused& row : refused) {
        // Adds the row's name to any failure inside this turn of the loop, as the checks below are
        // the same for every row.
        SCOPED_TRACE(row.what);
        std::vector<std::string> args;
        for (const std::string& a : row.args) args.push_back(with_tmp(a, tmp.string()));
        // Every sim row runs on the small content, so only the argument under test is wrong.
        if (!args.empty() && args[0] == "sim") args.insert(args.begin() + 1, {"--content", good});
        // A row of sim, --frames and an empty value arrives here as sim, --content, the good
        // content, --frames and the empty value. The first row arrives as an empty list, which is
        // why its first element is read only after the empty check.
        Outcome r = run(args);
        EXPECT_EQ(r.exit_code, row.exit_code);
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> lines = lines_of(r.err);
        // Must be an ASSERT, since lines[0] is read below. It leaves the whole test, so the rows
        // after a failing one are not run.
        ASSERT_EQ(lines.size(), 1u) << r.err;
        // Messages quote the path they were given, so the expected text needs the same replacement
        // as the arguments.
        const std::string says = with_tmp(row.says, tmp.string());
        if (says.starts_with("nightward"))
            EXPECT_TRUE(lines[0].starts_with(says)) << lines[0];
        else
            EXPECT_NE(lines[0].find(says), std::string::npos) << lines[0];
    }
    // Checked once for the whole table, so a failure here does not say which row left the file.
    EXPECT_FALSE(fs::exists(tmp / "unexpected-store.db")) << "a refused run opens no store";
}

TEST_F(Cli, VersionPrintsTheCommandAndItsVersion) {
    Outcome r = run({"--version"});
    EXPECT_EQ(r.exit_code, 0);
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_TRUE(lines[0].starts_with("nightward ")) << lines[0];
    // Any digit will do, so a new version number does not break the test.
    EXPECT_NE(lines[0].find_first_of("0123456789"), std::string::npos) << lines[0];
}

TEST_F(Cli, ThePlayersOwnStoreThatCannotBeOpenedLetsTheRunGoOnWithoutSaving) {
    // Only a store named on the command line is a bad argument; the default one is the
    // player's, and the game goes on in memory with one error line.
    std::ofstream(tmp / "file") << "not a folder";
    // The parent of p.db is a regular file, so the store can be neither opened nor created. With
    // no --store given, the path comes from NIGHTWARD_STORE, and the run must end with 0 where a
    // bad --store ends with 2.
    Outcome r = run({"sim", "--content", good, "--frames", "1"}, {{"NIGHTWARD_STORE", (tmp / "file" / "p.db").string()}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const auto lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("cannot be opened"), std::string::npos) << lines[0];
}

TEST_F(Cli, NumbersInRangeAreTakenAsGiven) {
    // The edges of each range are allowed, and a repeated snapshot frame is taken once.
    const fs::path out = tmp / "s.json";
    // The seed is the largest one allowed, one below the value the table refuses.
    Outcome r = run({"sim", "--content", good, "--store", ":memory:", "--frames", "0", "--seed", "18446744073709551615",
                     "--fps", "0.5", "--snapshot", "0,0", "--snapshot-out", out.string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // "0,0" names frame 0 twice and must give one entry, not two.
    EXPECT_EQ(read_json(out)["snapshots"].size(), 1u);
    // A separate run, because --frames and --seconds are refused together. It also shows that
    // --fps takes exponent form: 1e1 is 10, while 0x10 is refused.
    Outcome seconds = run({"sim", "--content", good, "--store", ":memory:", "--seconds", "0", "--fps", "1e1"});
    EXPECT_EQ(seconds.exit_code, 0) << seconds.err;
}

}  // namespace
