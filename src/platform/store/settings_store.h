#pragma once
// The persistent settings store: integers under string keys, kept in an SQLite file.
// Reads come from a cache loaded fully at open; writes update the cache at once and are
// queued until commit(), which the engine calls at the end of every frame, so a crash loses at
// most the frame in progress and never part of one. One thread uses a store at a time.
//
// The store never harms a file it did not make: it opens regular files only, inspects an existing
// file without writing to it before it decides anything, moves a damaged one aside byte for byte,
// and opens a store it may not write (read-only file or folder, or a newer schema) read-only.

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
    // How the opened store keeps what is written to it.
    enum class Access {
        ReadWrite,  // commits reach the file
        ReadOnly,   // the file's values are read; writes last until the process ends
        Unsaved,    // no file could be used: the store runs in memory (or was asked to)
    };

    // The schema this build writes, kept in the file's user_version. A file without one is from
    // before versioning and is migrated; a newer one is opened read-only and never overwritten.
    static constexpr int schema_version = 1;

    // Opens or creates the store. ":memory:" keeps it in memory (tests). A corrupt file is moved
    // aside untouched to "<path>.corrupt-<unix time>" (never deleted, its -wal and -shm with it)
    // with one error line naming both paths, and the store starts empty at `path`. Anything that
    // is not a regular file is refused and left alone. Whenever no file can be used, the store
    // runs in memory and says so in one line: the game goes on without saving.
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
    Access access() const { return access_; }
    // Every key and its value, pending writes included, in key order.
    std::vector<std::pair<std::string, int>> entries() const;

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

    // What a look at an existing file, made without writing to it, found.
    struct Inspection {
        OpenFailure failure = OpenFailure::None;
        std::string reason;
        int version = 0;
    };

    void open_file();
    Inspection inspect() const;
    bool may_write(std::string& reason) const;
    OpenFailure open_database(const std::string& target, std::string& reason);
    OpenFailure open_read_only(std::string& reason);
    OpenFailure connect(const std::string& target, bool in_memory, std::string& reason);
    OpenFailure configure(bool in_memory, std::string& reason);
    OpenFailure migrate(std::string& reason);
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
    Access access_ = Access::ReadWrite;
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
