// The golden run: the Archive demo, played by its scripted input with a fixed seed on a fresh
// store, must give exactly the log and the final snapshot it gave before. Their hashes are in
// tests/data/golden/archive.txt. A change that alters them on purpose (a new log line, a
// mended behaviour) updates that file with the two hashes this test prints, and its commit
// says why the run changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "run_hash.h"
#include "sim_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// "name hash" lines.
std::map<std::string, std::string> read_hashes(const fs::path& path) {
    std::map<std::string, std::string> hashes;
    std::ifstream in(path);
    for (std::string name, hash; in >> name >> hash;) hashes[name] = hash;
    return hashes;
}

TEST(GoldenRun, TheArchiveDemoGivesTheSameLogAndFinalSnapshot) {
    const nw::test::TempDir dir;
    const fs::path& tmp = dir.path();
    const fs::path content = NW_CONTENT_DIR;
    const nw::test::SimRun r = nw::test::run_sim({"--scene", "Archive", "--input",
                                                  (content / "input" / "archive.json").string(), "--frames", "1020",
                                                  "--seed", "7", "--store", (tmp / "store.db").string(), "--snapshot",
                                                  "1020", "--snapshot-out", (tmp / "snapshot.json").string()},
                                                 tmp);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string log = r.out + r.err;
    const std::string snapshot = nw::test::read_text(tmp / "snapshot.json");
    ASSERT_FALSE(log.empty());
    ASSERT_FALSE(snapshot.empty());

    const std::map<std::string, std::string> now = {{"log", fnv1a(log)}, {"snapshot", fnv1a(snapshot)}};
    const fs::path golden = fs::path(NW_TEST_DATA_DIR) / "golden" / "archive.txt";
    EXPECT_EQ(read_hashes(golden), now) << "The Archive run changed. If that is meant, put these lines in "
                                        << golden.string() << " and say why in the commit:\nlog "
                                        << now.at("log") << "\nsnapshot " << now.at("snapshot") << "\n--- log\n"
                                        << log;
}

}  // namespace
