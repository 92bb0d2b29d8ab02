#pragma once
// The persistent settings store: integers under string keys, kept in an SQLite file.
// Reads come from a cache loaded fully at open; writes update the cache at once and are
// queued until commit(), which the engine calls at the end of every frame, so a crash loses at
// most the frame in progress and never part of one. One thread uses a store at a time.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace nw {

class SettingsStore {
public:
    // Opens or creates the store. ":memory:" keeps it in memory (tests). An unreadable or
    // corrupt file is moved aside to "<path>.corrupt-<unix time>" (never deleted) with one error
    // line naming both paths, and the store starts empty at `path`. If even that fails, the store
    // runs in memory and says so in the log: the game goes on without saving.
    explicit SettingsStore(std::string path);
    // Commits pending writes.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int get_int(std::string_view key, int default_value = 0) const;
    void set_int(std::string_view key, int value);
    bool has_key(std::string_view key) const;
    void delete_key(std::string_view key);
    void delete_all();

    // Writes since the last commit become one transaction. If the file stays locked by another
    // process past the busy timeout, logs one error line and keeps the writes for the next commit.
    void commit();
    bool has_pending_writes() const { return !pending_.empty(); }
    const std::string& path() const { return path_; }

    // $NIGHTWARD_STORE if set, else $XDG_DATA_HOME/nightward/progress.db, else
    // $HOME/.local/share/nightward/progress.db; missing folders are created with mode 0700.
    static std::string default_path();

private:
    // Hashes std::string and std::string_view alike, so a lookup by view builds no string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Cache = std::unordered_map<std::string, int, KeyHash, std::equal_to<>>;

    struct PendingWrite {
        enum class Kind { Set, Delete, DeleteAll };
        Kind kind;
        std::string key;
        int value = 0;
    };

    // Damaged: the file itself is unusable and is moved aside. Unavailable: the file may be fine
    // (locked, out of memory, folder missing) and is left alone.
    enum class OpenFailure { None, Damaged, Unavailable };

    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    OpenFailure open_database(const std::string& target, std::string& reason);
    OpenFailure connect(const std::string& target, bool in_memory, std::string& reason);
    OpenFailure configure(bool in_memory, std::string& reason);
    OpenFailure load_cache(std::string& reason);
    bool prepare_statements(std::string& reason);
    void close_database();
    void open_in_memory();
    bool move_aside(std::string_view reason);

    bool write_pending(std::string& reason);
    bool run_write(const PendingWrite& write);
    bool run(sqlite3_stmt* statement);
    Statement prepare(const char* sql);

    std::string path_;
    Cache cache_;
    std::vector<PendingWrite> pending_;
    // Declared before the statements so it is closed after they are finalized.
    std::unique_ptr<sqlite3, DatabaseCloser> db_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement upsert_;
    Statement delete_;
    Statement delete_all_;
};

}  // namespace nw
