// Settings store costs: a read served from the cache, and a frame of 100 writes with its commit
// on a file (WAL, synchronous=NORMAL).

#include "platform/store/settings_store.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A store file in a fresh folder under /tmp, removed afterwards.
class TempStoreFile {
public:
    TempStoreFile() {
        std::string pattern = "/tmp/nw-store-bench-XXXXXX";
        if (::mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~TempStoreFile() {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    std::string path() const { return dir_ + "/progress.db"; }

private:
    std::string dir_;
};

std::vector<std::string> make_keys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("progress.chapter." + std::to_string(i));
    return keys;
}

void BM_CachedRead(benchmark::State& state) {
    TempStoreFile file;
    nw::SettingsStore store(file.path());
    const std::vector<std::string> keys = make_keys(1000);
    for (std::size_t i = 0; i < keys.size(); ++i) store.set_int(keys[i], static_cast<int>(i));
    store.commit();
    const std::string_view key = keys[517];
    for (auto _ : state) benchmark::DoNotOptimize(store.get_int(key));
}
BENCHMARK(BM_CachedRead);

void BM_FrameOf100WritesAndCommit(benchmark::State& state) {
    TempStoreFile file;
    nw::SettingsStore store(file.path());
    const std::vector<std::string> keys = make_keys(100);
    int frame = 0;
    for (auto _ : state) {
        ++frame;  // new values every frame, so no write is skipped as unchanged
        for (const std::string& key : keys) store.set_int(key, frame);
        store.commit();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_FrameOf100WritesAndCommit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
