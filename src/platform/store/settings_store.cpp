#include "platform/store/settings_store.h"

#include <algorithm>

#include "platform/core/log.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace nw {

namespace {

constexpr const char* memory_path = ":memory:";
// Long enough to ride out another process's checkpoint or short write.
constexpr int busy_timeout_ms = 2000;

// The umask is process-wide, so it is narrowed only while SQLite opens the database and creates
// its -wal and -shm files: none of them may be readable by other users.
class OwnerOnlyUmask {
public:
    OwnerOnlyUmask() : saved_(::umask(077)) {}
    ~OwnerOnlyUmask() { ::umask(saved_); }
    OwnerOnlyUmask(const OwnerOnlyUmask&) = delete;
    OwnerOnlyUmask& operator=(const OwnerOnlyUmask&) = delete;

private:
    mode_t saved_;
};

bool file_exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// What a path that is not a regular file is, for the message that refuses it.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Store messages are one line each, whatever SQLite or the integrity check put into a reason.
std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// SQLite's message for the last failure; after a call that did not fail, its message is "not an
// error", so the code's own text is used instead.
std::string failure_text(sqlite3* db, int rc) {
    if (db && sqlite3_errcode(db) != SQLITE_OK) return one_line(sqlite3_errmsg(db));
    return sqlite3_errstr(rc == SQLITE_OK ? SQLITE_ERROR : rc);
}

// A URI for SQLite that names `path` whatever characters it holds.
std::string file_uri(const std::string& path, const char* parameters) {
    std::string uri = "file:";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);  // the byte, for the range checks and %XX
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) uri += fmt::format("%{:02X}", c);
        else uri += ch;
    }
    return uri + "?" + parameters;
}

// Failures that say nothing about the file itself: moving it aside would not help.
bool is_transient(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

// Runs `sql` to the end; `first` receives the first column of the first row, if any.
int query(sqlite3* db, const char* sql, std::string* first = nullptr) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first_row = true;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        if (first_row && first && text) *first = reinterpret_cast<const char*>(text);
        first_row = false;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void create_parent_folders(const std::string& file) {
    for (auto slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
        // An existing folder is fine; any other failure shows when the file itself is opened.
        ::mkdir(file.substr(0, slash).c_str(), 0700);
    }
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

void SettingsStore::DatabaseCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SettingsStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
    if (path_ == memory_path) {
        open_in_memory();
        return;
    }
    open_file();
}

void SettingsStore::open_file() {
    struct stat info {};
    const bool exists = ::stat(path_.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        log::errorf("Settings store {} is {}, not a regular file; it is left alone and progress is not saved this "
                    "session",
                    path_, kind_of(info.st_mode));
        open_in_memory();
        return;
    }

    Inspection found;
    if (exists && info.st_size > 0) found = inspect();
    if (found.failure == OpenFailure::Damaged) {
        if (!move_aside(found.reason)) {
            open_in_memory();
            return;
        }
        found = {};
    }
    std::string reason = found.reason;
    OpenFailure failure = found.failure;
    if (failure == OpenFailure::None) {
        std::string why_read_only;
        if (found.version > schema_version) {
            why_read_only = fmt::format("it was written by a newer version of the game (schema {}, this build knows {})",
                                        found.version, schema_version);
        } else if (!may_write(why_read_only)) {
            why_read_only = "it cannot be written (" + why_read_only + ")";
        }
        if (!why_read_only.empty()) {
            failure = open_read_only(reason);
            if (failure == OpenFailure::None) {
                access_ = Access::ReadOnly;
                log::warningf("Settings store {} is opened read-only because {}; progress will not be saved", path_,
                              why_read_only);
                return;
            }
        } else {
            failure = open_database(path_, reason);
        }
    }
    if (failure != OpenFailure::None) {
        log::errorf("Settings store {} cannot be opened ({}); progress is not saved this session", path_,
                    one_line(reason));
        open_in_memory();
    }
}

SettingsStore::Inspection SettingsStore::inspect() const {
    // immutable=1: SQLite takes no lock and writes nothing, not even a -shm or a folded-in -wal,
    // so a damaged file can still be moved aside exactly as it was found.
    Inspection result;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file_uri(path_, "immutable=1").c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    const std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    const auto fail = [&](int code) {
        result.reason = failure_text(db.get(), code);
        result.failure = is_transient(code) ? OpenFailure::Unavailable : OpenFailure::Damaged;
        if ((code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_PERM) result.failure = OpenFailure::Unavailable;
        return result;
    };
    if (rc != SQLITE_OK) return fail(rc);
    std::string check;
    if (rc = query(db.get(), "PRAGMA quick_check", &check); rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        result.reason = one_line("integrity check: " + check);
        result.failure = OpenFailure::Damaged;
        return result;
    }
    std::string version;
    if (rc = query(db.get(), "PRAGMA user_version", &version); rc != SQLITE_OK) return fail(rc);
    result.version = std::atoi(version.c_str());
    return result;
}

bool SettingsStore::may_write(std::string& reason) const {
    // The file and its folder (where the -wal and -shm files live) must both be writable.
    for (const std::string& target : {path_, folder_of(path_)}) {
        if (::access(target.c_str(), W_OK) != 0 && errno != ENOENT) {
            reason = fmt::format("{}: {}", target, std::strerror(errno));
            return false;
        }
    }
    return true;
}

SettingsStore::OpenFailure SettingsStore::open_read_only(std::string& reason) {
    // mode=ro reads a store another process may still be writing; when even that needs a write
    // (the -shm of a store in a read-only folder), the file is read as it stands.
    for (const char* parameters : {"mode=ro", "immutable=1"}) {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(file_uri(path_, parameters).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                       nullptr);
        db_.reset(db);
        if (rc != SQLITE_OK) {
            reason = failure_text(db, rc);
            continue;
        }
        sqlite3_busy_timeout(db, busy_timeout_ms);
        const Statement table = prepare("SELECT 1 FROM sqlite_schema WHERE name = 'ints'");
        if (table && sqlite3_step(table.get()) != SQLITE_ROW) {
            cache_.clear();  // a valid file without our table holds no values yet
            return OpenFailure::None;
        }
        if (table && load_cache(reason) == OpenFailure::None) return OpenFailure::None;
        if (!table) reason = failure_text(db, SQLITE_ERROR);
    }
    close_database();
    return OpenFailure::Unavailable;
}

SettingsStore::~SettingsStore() { commit(); }

std::vector<std::pair<std::string, int>> SettingsStore::entries() const {
    std::vector<std::pair<std::string, int>> out(cache_.begin(), cache_.end());
    std::sort(out.begin(), out.end());
    return out;
}

int SettingsStore::get_int(std::string_view key, int default_value) const {
    const auto found = cache_.find(key);
    return found == cache_.end() ? default_value : found->second;
}

bool SettingsStore::has_key(std::string_view key) const { return cache_.contains(key); }

void SettingsStore::set_int(std::string_view key, int value) {
    const auto found = cache_.find(key);
    if (found == cache_.end()) {
        cache_.emplace(std::string(key), value);
    } else if (found->second == value) {
        // Games rewrite unchanged values every frame; such a frame should cost no transaction.
        return;
    } else {
        found->second = value;
    }
    pending_.push_back({PendingWrite::Kind::Set, std::string(key), value});
}

void SettingsStore::delete_key(std::string_view key) {
    if (const auto found = cache_.find(key); found != cache_.end()) cache_.erase(found);
    // Queued even for keys not in the cache: a row with an unusable value is in the file only.
    pending_.push_back({PendingWrite::Kind::Delete, std::string(key), 0});
}

void SettingsStore::delete_all() {
    cache_.clear();
    // Whatever was queued before is wiped by this anyway; what follows still applies after it.
    pending_.clear();
    pending_.push_back({PendingWrite::Kind::DeleteAll, {}, 0});
}

void SettingsStore::commit() {
    if (pending_.empty()) return;
    if (!db_ || access_ != Access::ReadWrite) {
        pending_.clear();  // running without a writable database: there is nowhere to write
        return;
    }
    std::string reason;
    if (write_pending(reason)) {
        pending_.clear();
        return;
    }
    log::errorf("Settings store {}: commit failed ({}); {} writes are kept for the next commit", path_, reason,
                pending_.size());
}

std::string SettingsStore::default_path() {
    std::string path = environment("NIGHTWARD_STORE");
    if (path.empty()) {
        // A relative data folder is invalid by the desktop conventions and is ignored.
        const std::string data_home = environment("XDG_DATA_HOME");
        const std::string home = environment("HOME");
        if (!data_home.empty() && data_home.front() == '/') {
            path = data_home + "/nightward/progress.db";
        } else if (!home.empty()) {
            path = home + "/.local/share/nightward/progress.db";
        } else {
            log::error("Neither NIGHTWARD_STORE, XDG_DATA_HOME nor HOME is set; progress is not saved this session");
            return memory_path;
        }
    }
    create_parent_folders(path);
    return path;
}

SettingsStore::OpenFailure SettingsStore::open_database(const std::string& target, std::string& reason) {
    const bool in_memory = target == memory_path;
    const OwnerOnlyUmask owner_only;
    OpenFailure failure = connect(target, in_memory, reason);
    if (failure == OpenFailure::None) failure = configure(in_memory, reason);
    if (failure == OpenFailure::None) failure = load_cache(reason);
    if (failure == OpenFailure::None && !prepare_statements(reason)) failure = OpenFailure::Damaged;
    if (failure != OpenFailure::None) close_database();  // the file must be closed before it is moved
    return failure;
}

SettingsStore::OpenFailure SettingsStore::connect(const std::string& target, bool in_memory, std::string& reason) {
    if (!in_memory) {
        // Creating the file ourselves gives it mode 0600 whatever SQLite's default; opening it for
        // writing also catches a file we may not use before SQLite gets to it.
        // O_NONBLOCK: should a FIFO have taken the checked file's place, opening it does not hang.
        const int fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
        if (fd < 0) {
            reason = std::strerror(errno);
            return OpenFailure::Unavailable;
        }
        struct stat info {};
        const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        // A file the store adopts (an empty one made by someone else, an older store) becomes the
        // owner's alone, like the files it creates.
        if (regular && (info.st_mode & 077) != 0 && info.st_uid == ::geteuid()) ::fchmod(fd, 0600);
        ::close(fd);
        if (!regular) {
            reason = "not a regular file";
            return OpenFailure::Unavailable;
        }
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);  // SQLite hands out a handle even when opening fails; it must be closed too
    if (rc != SQLITE_OK) {
        reason = failure_text(db, rc);
        return is_transient(rc) ? OpenFailure::Unavailable : OpenFailure::Damaged;
    }
    sqlite3_busy_timeout(db, busy_timeout_ms);
    return OpenFailure::None;
}

SettingsStore::OpenFailure SettingsStore::configure(bool in_memory, std::string& reason) {
    sqlite3* db = db_.get();
    const auto failed = [&](int rc) {
        reason = failure_text(db, rc);
        return is_transient(rc) ? OpenFailure::Unavailable : OpenFailure::Damaged;
    };
    // WAL keeps a commit cheap, and with synchronous=NORMAL a killed process loses nothing
    // committed; only a power cut can lose the last frames, never corrupt the file.
    std::string journal_mode;
    if (int rc = query(db, "PRAGMA journal_mode=WAL", &journal_mode); rc != SQLITE_OK) return failed(rc);
    if (!in_memory && journal_mode != "wal")
        log::warningf("Settings store {}: journal mode is '{}' instead of 'wal'", path_, journal_mode);
    if (int rc = query(db, "PRAGMA synchronous=NORMAL"); rc != SQLITE_OK) return failed(rc);
    std::string check;
    if (int rc = query(db, "PRAGMA quick_check", &check); rc != SQLITE_OK) return failed(rc);
    if (check != "ok") {
        reason = one_line("integrity check: " + check);
        return OpenFailure::Damaged;
    }
    return migrate(reason);
}

SettingsStore::OpenFailure SettingsStore::migrate(std::string& reason) {
    sqlite3* db = db_.get();
    std::string version;
    if (int rc = query(db, "PRAGMA user_version", &version); rc != SQLITE_OK) {
        reason = failure_text(db, rc);
        return OpenFailure::Damaged;
    }
    if (std::atoi(version.c_str()) == schema_version) return OpenFailure::None;
    // A new file and a store from before versioning hold the same table; the version is stamped
    // in the same transaction that makes sure of it, so a kill leaves the old or the new form.
    const std::string steps = fmt::format(
        "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS ints(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT "
        "ROWID; PRAGMA user_version = {}; COMMIT;",
        schema_version);
    if (const int rc = sqlite3_exec(db, steps.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        reason = failure_text(db, rc);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return is_transient(rc) ? OpenFailure::Unavailable : OpenFailure::Damaged;
    }
    return OpenFailure::None;
}

SettingsStore::OpenFailure SettingsStore::load_cache(std::string& reason) {
    cache_.clear();
    const Statement select = prepare("SELECT key, value FROM ints");
    if (!select) {
        reason = failure_text(db_.get(), SQLITE_ERROR);
        return OpenFailure::Damaged;
    }
    sqlite3_stmt* row = select.get();
    int rc;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        if (!text) continue;
        std::string key(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        const sqlite3_int64 value = sqlite3_column_int64(row, 1);
        const bool is_int = sqlite3_column_type(row, 1) == SQLITE_INTEGER && value >= INT_MIN && value <= INT_MAX;
        if (is_int) {
            cache_.emplace(std::move(key), static_cast<int>(value));
        } else {
            // Only a hand-edited file gets here; the row stays until the game writes the key again.
            const std::string shown = sqlite3_column_type(row, 1) == SQLITE_INTEGER ? std::to_string(value)
                                                                                    : std::string("a non-integer value");
            log::warningf("Settings store {}: key '{}' holds {}, which is not a 32-bit integer; it reads as the default",
                          path_, key, shown);
        }
    }
    if (rc != SQLITE_DONE) {
        reason = failure_text(db_.get(), SQLITE_ERROR);
        cache_.clear();
        return is_transient(rc) ? OpenFailure::Unavailable : OpenFailure::Damaged;
    }
    return OpenFailure::None;
}

bool SettingsStore::prepare_statements(std::string& reason) {
    begin_ = prepare("BEGIN IMMEDIATE");  // takes the write lock up front, so the busy timeout applies
    commit_ = prepare("COMMIT");
    rollback_ = prepare("ROLLBACK");
    upsert_ = prepare("INSERT INTO ints(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    delete_ = prepare("DELETE FROM ints WHERE key = ?1");
    delete_all_ = prepare("DELETE FROM ints");
    const bool ok = begin_ && commit_ && rollback_ && upsert_ && delete_ && delete_all_;
    if (!ok) reason = failure_text(db_.get(), SQLITE_ERROR);
    return ok;
}

void SettingsStore::close_database() {
    for (Statement* statement : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &delete_all_}) statement->reset();
    db_.reset();
}

void SettingsStore::open_in_memory() {
    access_ = Access::Unsaved;
    cache_.clear();
    std::string ignored;
    open_database(memory_path, ignored);
}

bool SettingsStore::move_aside(std::string_view reason) {
    const std::string base = fmt::format("{}.corrupt-{}", path_, static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    for (int n = 2; file_exists(aside); ++n) aside = fmt::format("{}-{}", base, n);  // never overwrite an older one
    if (::rename(path_.c_str(), aside.c_str()) != 0) {
        log::errorf("Settings store {} is unreadable or corrupt ({}) and cannot be moved to {} ({}); progress is not "
                    "saved this session",
                    path_, one_line(std::string(reason)), aside, std::strerror(errno));
        return false;
    }
    // The -wal and -shm files belong to the damaged file: left in place, SQLite would replay the old
    // log into the new, empty database.
    for (const char* suffix : {"-wal", "-shm"}) ::rename((path_ + suffix).c_str(), (aside + suffix).c_str());
    log::errorf("Settings store {} is unreadable or corrupt ({}); moved it to {} and started empty", path_,
                one_line(std::string(reason)), aside);
    return true;
}

bool SettingsStore::write_pending(std::string& reason) {
    sqlite3* db = db_.get();
    bool ok = run(begin_.get());
    for (auto write = pending_.begin(); ok && write != pending_.end(); ++write) ok = run_write(*write);
    if (ok) ok = run(commit_.get());
    if (!ok) {
        reason = failure_text(db, SQLITE_ERROR);
        if (!sqlite3_get_autocommit(db)) run(rollback_.get());  // a failed COMMIT leaves the transaction open
    }
    return ok;
}

bool SettingsStore::run_write(const PendingWrite& write) {
    const auto bind_key = [&](sqlite3_stmt* statement) {
        sqlite3_bind_text(statement, 1, write.key.data(), static_cast<int>(write.key.size()), SQLITE_STATIC);
        return statement;
    };
    switch (write.kind) {
        case PendingWrite::Kind::Set: {
            sqlite3_stmt* statement = bind_key(upsert_.get());
            sqlite3_bind_int(statement, 2, write.value);
            return run(statement);
        }
        case PendingWrite::Kind::Delete: return run(bind_key(delete_.get()));
        case PendingWrite::Kind::DeleteAll: return run(delete_all_.get());
    }
    return false;
}

bool SettingsStore::run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    // Keys are bound without a copy; the binding must not outlive the queued write it points into.
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

SettingsStore::Statement SettingsStore::prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    return Statement(statement);
}

}  // namespace nw
